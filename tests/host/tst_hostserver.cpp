#include "AirportDirectory.h"
#include "toolkit/CityLookup.h"
#include "toolkit/CommandGrammar.h"
#include "FareDisplay.h"
#include "HostFixture.h"
#include "HostServer.h"
#include "toolkit/HostSession.h"
#include "toolkit/OfficeProfile.h"
#include "RawClient.h"
#include "toolkit/SessionPaths.h"
#include "toolkit/SessionProvider.h"
#include "StaleSocket.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>

using namespace kvx;

namespace {

QString officeOf(const QString& answer)
{
    return ProfileGlobals::instance().FieldText(OfficeProfile().ParseResponse(answer).Item(QVariant(OfficeIdKey)));
}

QByteArray header(quint32 length)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(length, bytes.data());
    return bytes;
}

const QString ProfileQuery = QStringLiteral("JD*OFFICE");

} // namespace

class TestHostServer : public QObject {
    Q_OBJECT
    QString path() const { return SessionPaths::sessionSocket(); }

private Q_SLOTS:
    void cleanup() { QFile::remove(path()); }

    // The log entry shows the request as the host understood it.
    void pricingCommandIsAnsweredAndLogged_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("fields");
        QTest::newRow("one leg with options")
            << "FQIOSL-LON/01SEP/ALH/CC/SOSL/TCPH/DCH"
            << QByteArray(R"({"origin":"OSL","segments":[{"dest":"LON","ind":"","date":"01SEP","air":"LH","class":"C","gr":""}],)"
                          R"("sales":"OSL","ticket":"CPH","discount":"CH","mirror":false})");
        QTest::newRow("indicators, routing and a Korvales discount")
            << "FQIOSL-LON.1B/01SEP/ASK-PAR.2/04SEP/GEH/D,U"
            << QByteArray(R"({"origin":"OSL","segments":[{"dest":"LON","ind":"1B","date":"01SEP","air":"SK","class":"","gr":""},)"
                          R"({"dest":"PAR","ind":"2","date":"04SEP","air":"","class":"","gr":"EH"}],)"
                          R"("sales":"","ticket":"","discount":",U","mirror":false})");
        QTest::newRow("mirror return")
            << "FQIOSL-LON/01SEP/ALH/CC/R-OSL/ALH/CC"
            << QByteArray(R"({"origin":"OSL","segments":[{"dest":"LON","ind":"","date":"01SEP","air":"LH","class":"C","gr":""},)"
                          R"({"dest":"OSL","ind":"","date":"","air":"LH","class":"C","gr":""}],)"
                          R"("sales":"","ticket":"","discount":"","mirror":true})");
    }
    void pricingCommandIsAnsweredAndLogged()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, fields);
        test::HostFixture host;
        const QString answer = HostSession::Create()->SendCommand(command);
        QCOMPARE(answer, renderFareDisplay(*parseCommand(command), AirportDirectory::builtIn()));

        const QList<QJsonObject> entries = host.entries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0]["kind"].toString(), QStringLiteral("pricing"));
        QCOMPARE(entries[0]["command"].toString(), command);
        QCOMPARE(entries[0]["answer"].toString(), answer);
        QCOMPARE(entries[0]["fields"].toObject(), QJsonDocument::fromJson(fields).object());
    }

    void brokenPricingCommandGetsItsReason()
    {
        test::HostFixture host;
        const QString command = QStringLiteral("FQIOSL-LON/1SEP");
        QString reason;
        QVERIFY(!parseCommand(command, &reason));
        QCOMPARE(HostSession::Create()->SendCommand(command), "INVALID FORMAT - " + reason);
        const QJsonObject entry = host.entries().value(0);
        QCOMPARE(entry["kind"].toString(), QStringLiteral("pricing"));
        QCOMPARE(entry["error"].toString(), reason);
        QVERIFY(!entry.contains("fields"));
    }

    void lookupIsAnsweredFromTheDirectory_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("firstLine");   // empty: no match
        QTest::newRow("city name") << "oslo" << "OSL  Oslo Airport, Gardermoen, Oslo, NO";
        QTest::newRow("code") << "BGO" << "BGO  Bergen Airport, Flesland, Bergen, NO";
        QTest::newRow("no match") << "QQQQXZ" << "";
    }
    void lookupIsAnsweredFromTheDirectory()
    {
        QFETCH(QString, text);
        QFETCH(QString, firstLine);
        test::HostFixture host;
        const QList<LookupEntry> entries =
            parseLookupAnswer(SessionProvider().GetSession()->SendCommand(buildLookupQuery(text)));
        QCOMPARE(entries.isEmpty(), firstLine.isEmpty());
        if (!entries.isEmpty())
            QCOMPARE(entries.first().line(), firstLine);
        QCOMPARE(entries.size(), AirportDirectory::builtIn().search(text, 50).size());

        const QJsonObject entry = host.entries().value(0);
        QCOMPARE(entry["kind"].toString(), QStringLiteral("encode"));
        QCOMPARE(entry["fields"].toObject()["text"].toString(), text.toUpper());
    }

    void unknownCommandGetsAHostErrorLine()
    {
        test::HostFixture host;
        const auto session = HostSession::Create();
        QCOMPARE(session->SendCommand(QStringLiteral("XYZ OSL")), QStringLiteral("INVALID FORMAT"));
        const QJsonObject entry = host.entries().value(0);
        QCOMPARE(entry["kind"].toString(), QStringLiteral("unknown"));
        QCOMPARE(entry["command"].toString(), QStringLiteral("XYZ OSL"));
        QCOMPARE(entry["answer"].toString(), QStringLiteral("INVALID FORMAT"));
        QVERIFY(!entry.contains("fields"));
    }

    void socketIsForThisUserOnlyAndGoesWithTheServer()
    {
        test::HostFixture host;
        struct stat info {};
        QCOMPARE(::lstat(QFile::encodeName(path()).constData(), &info), 0);
        QVERIFY(S_ISSOCK(info.st_mode));
        QCOMPARE(info.st_mode & 077, 0u);
        host.stop();
        QVERIFY(!QFile::exists(path()));
    }

    void staleSocketIsReplaced()
    {
        test::leaveStaleSocket(path());
        test::HostFixture host(QStringLiteral("BGOKV0200"));
        QCOMPARE(officeOf(HostSession::Create()->SendCommand(ProfileQuery)), QStringLiteral("BGOKV0200"));
    }

    void liveSessionIsNotTakenOver()
    {
        test::HostFixture host(QStringLiteral("BGOKV0200"));
        HostServer second(QStringLiteral("TRDKV0300"));
        QVERIFY(!second.listen(path()));
        QVERIFY2(second.errorString().contains("already listening"), qPrintable(second.errorString()));
        QCOMPARE(officeOf(HostSession::Create()->SendCommand(ProfileQuery)), QStringLiteral("BGOKV0200"));
    }

    void fileThatIsNoSocketIsLeftAlone()
    {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("notes");
        file.close();
        HostServer server(QStringLiteral("OSLKV0100"));
        QVERIFY(!server.listen(path()));
        QVERIFY2(server.errorString().contains("not a socket"), qPrintable(server.errorString()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("notes"));
    }

    // A client stuck halfway through a frame holds up nobody else.
    void clientsAreServedIndependently()
    {
        test::HostFixture host;
        test::RawClient slow(path());
        const QByteArray frame = *encodeFrame(QStringLiteral("XYZ"));
        slow.send(frame.left(5));

        QCOMPARE(officeOf(HostSession::Create()->SendCommand(ProfileQuery)), QStringLiteral("OSLKV0100"));
        slow.send(frame.mid(5));
        QCOMPARE(slow.readFrame(), std::optional<QString>(QStringLiteral("INVALID FORMAT")));
        QCOMPARE(host.commands(), (QStringList{ProfileQuery, QStringLiteral("XYZ")}));
    }

    void commandsSentTogetherAreAnsweredInOrder()
    {
        test::HostFixture host;
        test::RawClient client(path());
        client.send(*encodeFrame(ProfileQuery) + *encodeFrame(QStringLiteral("XYZ")));
        QCOMPARE(officeOf(client.readFrame().value_or(QString())), QStringLiteral("OSLKV0100"));
        QCOMPARE(client.readFrame(), std::optional<QString>(QStringLiteral("INVALID FORMAT")));
    }

    void brokenFrameClosesOnlyThatClient_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("oversized length") << header(1u << 24);
        QTest::newRow("invalid UTF-8") << header(3) + "\xFF\xFE!";
    }
    void brokenFrameClosesOnlyThatClient()
    {
        QFETCH(QByteArray, bytes);
        test::HostFixture host;
        const auto session = HostSession::Create();
        test::RawClient broken(path());
        broken.send(bytes);
        QVERIFY(broken.waitForClosed());
        QCOMPARE(officeOf(session->SendCommand(ProfileQuery)), QStringLiteral("OSLKV0100"));
        QCOMPARE(host.commands(), QStringList{ProfileQuery});
    }
};

KVX_TEST_MAIN(TestHostServer)
#include "tst_hostserver.moc"
