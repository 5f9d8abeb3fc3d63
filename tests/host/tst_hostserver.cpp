#include "AirportDirectory.h"
#include "toolkit/CityLookup.h"
#include "toolkit/CommandGrammar.h"
#include "FareDisplay.h"
#include "HostFixture.h"
#include "HostLogic.h"
#include "HostServer.h"
#include "toolkit/HostProfile.h"
#include "toolkit/HostSession.h"
#include "toolkit/LocalSocket.h"
#include "toolkit/OfficeProfile.h"
#include "RawClient.h"
#include "toolkit/SessionPaths.h"
#include "toolkit/SessionProvider.h"
#include "ServerThread.h"
#include "StaleSocket.h"
#include "TestEnvironment.h"
#include "Timeouts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <vector>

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

QString answerTo(const QString& command) { return HostLogic(QStringLiteral("OSLKV0100")).answer(command).answer; }

// A server with limits of its own, in a thread of its own, keeping its notices.
class LimitedServer {
public:
    explicit LimitedServer(const HostServer::ClientLimits& limits)
    {
        m_thread.run([&] {
            m_server = new HostServer(QStringLiteral("OSLKV0100"));
            m_server->setClientLimits(limits);
            QObject::connect(m_server, &HostServer::notice, m_server, [this](const QString& text) {
                const QMutexLocker lock(&m_mutex);
                m_notices.append(text);
            });
            listening = m_server->listen(SessionPaths::sessionSocket());
        });
    }
    ~LimitedServer() { m_thread.run([this] { delete m_server; }); }

    [[nodiscard]] qint64 waitingAnswers()
    {
        qint64 waiting = 0;
        m_thread.run([&] { waiting = m_server->waitingAnswers(); });
        return waiting;
    }

    [[nodiscard]] QStringList notices() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_notices;
    }

    bool listening = false;

private:
    test::ServerThread m_thread;
    HostServer* m_server = nullptr;   // lives in m_thread
    mutable QMutex m_mutex;
    QStringList m_notices;
};

// A client that writes commands as fast as the session takes them and reads answers only
// when told to, on a plain non-blocking socket.
class Flooder {
public:
    explicit Flooder(const QString& path) { connected = m_socket.connectTo(path, QDeadlineTimer(test::scaled(10000))); }

    bool connected = false;

    // The session has closed the connection; what it sent before stays unread.
    [[nodiscard]] bool closedBySession() const
    {
        pollfd p{m_socket.descriptor(), POLLIN, 0};
        return ::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR));
    }

    // Writes frames until all of `frames` went out or the session has taken nothing for
    // `stallMs`; returns how many bytes went out.
    qsizetype writeUntilStalled(const QByteArray& frames, int stallMs)
    {
        const int fd = m_socket.descriptor();
        while (m_written < frames.size()) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, stallMs) != 1)
                break;
            const ssize_t n = ::send(fd, frames.constData() + m_written, std::size_t(frames.size() - m_written),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                break;
            m_written += std::max<ssize_t>(n, 0);
        }
        return m_written;
    }

    // Sends the rest of `frames` while reading answers, until `count` have come.
    QStringList finish(const QByteArray& frames, int count)
    {
        const int fd = m_socket.descriptor();
        FrameDecoder decoder;
        QStringList answers;
        while (answers.size() < count) {
            pollfd p{fd, short(POLLIN | (m_written < frames.size() ? POLLOUT : 0)), 0};
            if (::poll(&p, 1, test::scaled(10000)) != 1)
                break;
            if (p.revents & POLLOUT) {
                const ssize_t n = ::send(fd, frames.constData() + m_written, std::size_t(frames.size() - m_written),
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
                m_written += std::max<ssize_t>(n, 0);
            }
            if (p.revents & (POLLIN | POLLHUP)) {
                char buffer[64 * 1024];
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n == 0)
                    break;
                decoder.feed(QByteArrayView(buffer, std::max<ssize_t>(n, 0)));
                while (std::optional<QString> answer = decoder.takeFrame())
                    answers.append(*answer);
            }
        }
        return answers;
    }

private:
    LocalSocket m_socket;
    qsizetype m_written = 0;
};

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
            << "FQIOSL-LON01SEP+LHC/SOSL/TCPH/DCH"
            << QByteArray(R"({"origin":"OSL","segments":[{"dest":"LON","ind":"","date":"01SEP","air":"LH","class":"C","gr":""}],)"
                          R"("sales":"OSL","ticket":"CPH","discount":"CH","mirror":false})");
        QTest::newRow("indicators, routing and a Korvales discount")
            << "FQIOSL-LON01SEP:1B/ASK-PAR04SEP.2/GEH/D,U"
            << QByteArray(R"({"origin":"OSL","segments":[{"dest":"LON","ind":"1B","date":"01SEP","air":"SK","class":"","gr":""},)"
                          R"({"dest":"PAR","ind":"2","date":"04SEP","air":"","class":"","gr":"EH"}],)"
                          R"("sales":"","ticket":"","discount":",U","mirror":false})");
        QTest::newRow("mirror return")
            << "FQIOSL-LON01SEP+LHC/R"
            << QByteArray(R"({"origin":"OSL","segments":[{"dest":"LON","ind":"","date":"01SEP","air":"LH","class":"C","gr":""},)"
                          R"({"dest":"OSL","ind":"","date":"","air":"LH","class":"C","gr":"","surface":false}],)"
                          R"("sales":"","ticket":"","discount":"","mirror":true})");
        QTest::newRow("mirrored surface leg")
            << "FQIOSL-LON01SEP.2/ASK=PAR/R"
            << QByteArray(R"({"origin":"OSL","segments":[{"dest":"LON","ind":"2","date":"01SEP","air":"SK","class":"","gr":""},)"
                          R"({"dest":"PAR","ind":"","date":"","air":"","class":"","gr":""},)"
                          R"({"dest":"LON","ind":"","date":"","air":"","class":"","gr":"","surface":true},)"
                          R"({"dest":"OSL","ind":"","date":"","air":"SK","class":"","gr":"","surface":false}],)"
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
        const QString command = QStringLiteral("FQIOSL-LON1SEP");
        QString reason;
        QVERIFY(!parseCommand(command, &reason));
        QCOMPARE(HostSession::Create()->SendCommand(command), "INVALID FORMAT - " + reason);
        const QJsonObject entry = host.entries().value(0);
        QCOMPARE(entry["kind"].toString(), QStringLiteral("pricing"));
        QCOMPARE(entry["error"].toString(), reason);
        QVERIFY(!entry.contains("fields"));
    }

    // The window refuses these at OK; the session refuses them too, naming the field, and
    // logs the reason.
    void refusesWhatTheWindowRefuses_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("answer");   // how it begins
        QTest::newRow("no such month") << "FQIOSL-LON99XYZ" << "INVALID FORMAT - bad date '99XYZ' in segment 1";
        QTest::newRow("no such day") << "FQIOSL-LON01SEP-FRA31FEB" << "INVALID FORMAT - bad date '31FEB' in segment 2";
        QTest::newRow("break and turnaround") << "FQIOSL-LON01SEP:BT" << "INVALID FORMAT - bad indicator 'BT' in segment 1";
        QTest::newRow("two stops") << "FQIOSL-LON01SEP:11" << "INVALID FORMAT - bad indicator '11' in segment 1";
        QTest::newRow("two surfaces") << "FQIOSL-LON01SEP.22" << "INVALID FORMAT - bad indicator '22' in segment 1";
        QTest::newRow("letter first") << "FQIOSL-LON01SEP:B1" << "INVALID FORMAT - bad indicator 'B1' in segment 1";
        QTest::newRow("star alone") << "FQIOSL-LON01SEP/D*" << "INVALID FORMAT - bad discount '*'";
        QTest::newRow("two stars") << "FQIOSL-LON01SEP/D**" << "INVALID FORMAT - bad discount '**'";
        QTest::newRow("surface leg with date, airline and class")
            << "FQIOSL-LON01SEP.2-PAR02SEP+AFY"
            << "INVALID FORMAT - the surface leg to PAR carries date 02SEP, airline AF, class Y (after indicator 2 at LON";
        QTest::newRow("airline without its class")
            << "FQIOSL-LON01SEP+LH"
            << "INVALID FORMAT - airline 'LH' in segment 1 without a class: '+' takes an airline and a class, as in "
               "+LHC; an airline alone goes behind /A, as in /ALH";
        QTest::newRow("discount before an option")
            << "FQIOSL-LON01SEP/DCH/TCPH" << "INVALID FORMAT - the discount must come last: '/TCPH' follows the discount 'CH'";
    }
    void refusesWhatTheWindowRefuses()
    {
        QFETCH(QString, command);
        QFETCH(QString, answer);
        test::HostFixture host;
        const QString given = HostSession::Create()->SendCommand(command);
        QVERIFY2(given.startsWith(answer), qPrintable(given));
        const QJsonObject entry = host.entries().value(0);
        QCOMPARE(entry["kind"].toString(), QStringLiteral("pricing"));
        QCOMPARE(InvalidFormatAnswer + " - " + entry["error"].toString(), given);
    }

    // Letters typed in lower case are read as capitals; the log keeps what was received.
    void lowerCaseIsReadAsCapitals_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("kind");
        QTest::newRow("pricing") << "fqiosl-lon01sep+lhc/r/scph/dch*in" << "pricing";
        QTest::newRow("mixed case") << "FQIosl-Lon01sep" << "pricing";
        QTest::newRow("broken pricing") << "fqiosl-lon31feb" << "pricing";
        QTest::newRow("look-up") << "dacbergen" << "encode";
        QTest::newRow("office profile") << "jd*office" << "profile";
    }
    void lowerCaseIsReadAsCapitals()
    {
        QFETCH(QString, command);
        QFETCH(QString, kind);
        test::HostFixture host;
        const auto session = HostSession::Create();
        const QString answer = session->SendCommand(command);
        QCOMPARE(answer, session->SendCommand(command.toUpper()));
        QCOMPARE(answer.startsWith(InvalidFormatAnswer), command.contains("31feb"));
        const QJsonObject entry = host.entries().value(0);
        QCOMPARE(entry["kind"].toString(), kind);
        QCOMPARE(entry["command"].toString(), command);
    }

    void lookupIsAnsweredFromTheDirectory_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("firstLine");   // empty: no match
        QTest::newRow("city name") << "oslo" << "OSL  Oslo Airport, Gardermoen, Oslo, NO";
        QTest::newRow("code") << "BGO" << "BGO  Bergen Airport, Flesland, Bergen, NO";
        QTest::newRow("no match") << "QQQQXZ" << "";
        QTest::newRow("more than are shown") << "INTERNATIONAL" << "";
    }
    // At most 50 entries; when more match, the count line says how many, in a form the
    // window's profile reads.
    void lookupIsAnsweredFromTheDirectory()
    {
        QFETCH(QString, text);
        QFETCH(QString, firstLine);
        test::HostFixture host;
        const QString answer = SessionProvider().GetSession()->SendCommand(buildLookupQuery(text));
        const QList<LookupEntry> entries = parseLookupAnswer(answer);
        if (!firstLine.isEmpty())
            QCOMPARE(entries.value(0).line(), firstLine);
        const AirportDirectory& directory = AirportDirectory::builtIn();
        const QList<const Airport*> shown = directory.search(text, 50);
        QCOMPARE(entries.size(), shown.size());
        for (qsizetype i = 0; i < entries.size(); ++i)
            QCOMPARE(entries[i].code, shown[i]->code);
        const qsizetype found = directory.search(text, int(directory.size())).size();
        if (QByteArrayView(QTest::currentDataTag()) == "more than are shown")
            QVERIFY2(found > 50, qPrintable(QString::number(found)));
        QCOMPARE(answer.section('\n', 0, 0),
                 found > 50 ? QStringLiteral("ENTRIES: 50 OF %1 SHOWN").arg(found) : QStringLiteral("ENTRIES: %1").arg(found));

        const QJsonObject entry = host.entries().value(0);
        QCOMPARE(entry["kind"].toString(), QStringLiteral("encode"));
        QCOMPARE(entry["fields"].toObject()["text"].toString(), text.toUpper());
    }

    // A command of no kind the session knows is refused, quoted (without control
    // characters, which would steer the terminal showing it), with the commands it does
    // know, each with an example that it answers.
    void unknownCommandListsTheCommandsKnown_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("unknown") << "XYZ OSL" << "INVALID FORMAT - unknown command 'XYZ OSL'";
        QTest::newRow("long") << QString(30, 'X') << "INVALID FORMAT - unknown command 'XXXXXXXXXXXXXXXXXXXX...'";
        QTest::newRow("empty") << "" << "INVALID FORMAT - no command";
        QTest::newRow("control characters") << "\x1b[2J" << QStringLiteral("INVALID FORMAT - unknown command '\uFFFD[2J'");
    }
    void unknownCommandListsTheCommandsKnown()
    {
        QFETCH(QString, command);
        QFETCH(QString, firstLine);
        test::HostFixture host;
        test::RawClient client(path());
        client.sendFrame(command);
        const QString answer = client.readFrame().value_or(QString());
        QStringList lines = answer.split('\n');
        QCOMPARE(lines.takeFirst(), firstLine);
        QVERIFY(HostProfile::builtIn().refusalIn(answer));
        QCOMPARE(lines.takeFirst(), QStringLiteral("THE SESSION ANSWERS:"));
        QStringList families;
        for (const QString& line : std::as_const(lines)) {
            families << line.section(' ', 0, 0);
            const QString example = line.contains("E.G. ") ? line.section("E.G. ", 1) : line.section(' ', 0, 0);
            client.sendFrame(example);
            const QString answered = client.readFrame().value_or(QString());
            QVERIFY2(!answered.startsWith(InvalidFormatAnswer), qPrintable(example + ": " + answered));
        }
        QCOMPARE(families, (QStringList{"FQI...", "DAC...", "JD*OFFICE"}));

        const QJsonObject entry = host.entries().value(0);
        QCOMPARE(entry["kind"].toString(), QStringLiteral("unknown"));
        QCOMPARE(entry["command"].toString(), command);
        QCOMPARE(entry["answer"].toString(), answer);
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
        QCOMPARE(slow.readFrame(), std::optional<QString>(answerTo(QStringLiteral("XYZ"))));
        QCOMPARE(host.commands(), (QStringList{ProfileQuery, QStringLiteral("XYZ")}));
    }

    void commandsSentTogetherAreAnsweredInOrder()
    {
        test::HostFixture host;
        test::RawClient client(path());
        client.send(*encodeFrame(ProfileQuery) + *encodeFrame(QStringLiteral("XYZ")));
        QCOMPARE(officeOf(client.readFrame().value_or(QString())), QStringLiteral("OSLKV0100"));
        QCOMPARE(client.readFrame(), std::optional<QString>(answerTo(QStringLiteral("XYZ"))));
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
    // A client that sends nothing, or only part of a frame, for the silent time is closed;
    // one that keeps sending commands is not. The window's session, closed while it sat
    // idle, connects again for its next command without a word.
    void silentClientsAreClosed()
    {
        const int silentMs = test::scaled(400);
        LimitedServer server({256, silentMs, 256 * 1024});
        QVERIFY(server.listening);
        const auto session = HostSession::Create();
        QCOMPARE(officeOf(session->SendCommand(ProfileQuery)), QStringLiteral("OSLKV0100"));
        test::RawClient silent(path());
        test::RawClient halfway(path());
        halfway.send(encodeFrame(ProfileQuery)->left(6));
        test::RawClient busy(path());
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < 3 * silentMs) {
            busy.sendFrame(ProfileQuery);
            QVERIFY(busy.readFrame());
            QTest::qWait(silentMs / 4);
        }
        QVERIFY(silent.waitForClosed());
        QVERIFY(halfway.waitForClosed());
        busy.sendFrame(ProfileQuery);
        QCOMPARE(officeOf(busy.readFrame().value_or(QString())), QStringLiteral("OSLKV0100"));
        QCOMPARE(officeOf(session->SendCommand(ProfileQuery)), QStringLiteral("OSLKV0100"));
        QCOMPARE(server.notices().filter("only part of a frame").size(), 1);
    }

    // A client that sends commands and never reads the answers: the session stops reading
    // its commands while its answers pile up, so the client is held up instead of the
    // session's memory growing; once it reads, every command is answered, in order. Other
    // clients are served meanwhile.
    void clientThatDoesNotReadIsNotReadEither()
    {
        test::HostFixture host;
        constexpr int Count = 50000;
        QStringList commands;
        QByteArray frames;
        for (int n = 0; n < Count; ++n) {
            commands.append(QStringLiteral("FQIOSL-LON%1SEP+LHC").arg(n % 28 + 1, 2, 10, QLatin1Char('0')));
            frames += *encodeFrame(commands.last());
        }
        const auto logged = [&host] {
            QFile log(host.logPath());
            return log.open(QIODevice::ReadOnly) ? int(log.readAll().count('\n')) : -1;
        };
        Flooder flooder(path());
        QVERIFY(flooder.connected);
        QVERIFY2(flooder.writeUntilStalled(frames, test::scaled(1000)) < frames.size(),
                 "the session read every command although no answer was read");
        const int answeredWhileStalled = logged();
        QVERIFY2(answeredWhileStalled < Count / 4, qPrintable(QString::number(answeredWhileStalled)));

        QCOMPARE(officeOf(HostSession::Create()->SendCommand(ProfileQuery)), QStringLiteral("OSLKV0100"));
        host.clearLog();
        const QStringList answers = flooder.finish(frames, Count);
        QCOMPARE(answers.size(), Count);
        const HostLogic logic(QStringLiteral("OSLKV0100"));
        for (const int n : {0, answeredWhileStalled, Count - 1})
            QCOMPARE(answers[n], logic.answer(commands[n]).answer);
        QCOMPARE(logged(), Count - answeredWhileStalled);
    }

    // Clients that send commands and never read: the answers waiting for all of them
    // together stay within the cap, however many there are; each is closed once its
    // answers have made no progress for the limit of a silent client; a client that reads
    // is served all along.
    void clientsThatNeverReadAreCappedAndClosed()
    {
        const int silentMs = test::scaled(1500);
        constexpr qint64 Cap = 64 * 1024;
        LimitedServer server({256, silentMs, 256 * 1024, Cap});
        QVERIFY(server.listening);
        QByteArray frames;
        for (int n = 0; n < 200000; ++n)
            frames += *encodeFrame(QStringLiteral("DACA"));   // fifty entries each
        std::vector<std::unique_ptr<Flooder>> stalled;
        for (int n = 0; n < 4; ++n) {
            stalled.push_back(std::make_unique<Flooder>(path()));
            QVERIFY(stalled.back()->connected);
            QVERIFY(stalled.back()->writeUntilStalled(frames, test::scaled(300)) < frames.size());
        }
        // One answer may go out past the cap: it is looked at before each command.
        const qint64 waiting = server.waitingAnswers();
        QVERIFY2(waiting > 0 && waiting <= Cap + MaxFrameBody, qPrintable(QString::number(waiting)));
        QCOMPARE(officeOf(HostSession::Create()->SendCommand(ProfileQuery)), QStringLiteral("OSLKV0100"));

        const auto allClosed = [&] {
            return std::all_of(stalled.begin(), stalled.end(), [](const auto& flooder) { return flooder->closedBySession(); });
        };
        QTRY_VERIFY_WITH_TIMEOUT(allClosed(), 10 * silentMs);
        QCOMPARE(server.waitingAnswers(), 0);
        QCOMPARE(server.notices().filter("read none of its answers").size(), 4);
        QCOMPARE(officeOf(HostSession::Create()->SendCommand(ProfileQuery)), QStringLiteral("OSLKV0100"));
    }
};

KVX_TEST_MAIN(TestHostServer)
#include "tst_hostserver.moc"
