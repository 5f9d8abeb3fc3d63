/*
 * Drives HostSession over the local session socket against two kinds of peer: a HostFixture that
 * answers properly and logs its exchanges, and a MisbehavingSession that fails in a chosen way.
 * Errors are turned into text by failure() and good answers into an office identifier by
 * officeOf(), so the tests mostly compare plain strings. A peer must be listening before
 * HostSession::Create() is called, because creation itself connects. The socket path and the
 * timeouts are shared by the whole process, so cleanup() resets both between tests.
 */
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "HostFixture.h"
#include "toolkit/HostSession.h"
#include "MisbehavingSession.h"
#include "toolkit/OfficeProfile.h"
#include "toolkit/SessionPaths.h"
#include "toolkit/SessionProvider.h"
#include "StaleSocket.h"
#include "TestEnvironment.h"
#include "Timeouts.h"

#include <QFile>
#include <QTest>

using namespace kvx;
using Behaviour = test::MisbehavingSession::Behaviour;

class TestHostSession : public QObject {
    Q_OBJECT

    // The description of the ComponentError `call` throws, after checking that it is the
    // session's number; empty when nothing is thrown.
    template <typename F> static QString failure(F call)
    {
        try {
            call();
        } catch (const ComponentError& error) {
            // A wrong number comes back as text because the QTest macros return without a value
            // and cannot stand in a function that returns a QString. The caller's contains() check
            // then fails and prints the number in hexadecimal.
            if (error.number != err::SessionFailure)
                return QStringLiteral("unexpected number 0x%1").arg(error.number, 0, 16);
            return error.description;
        }
        // The empty text contains none of the expected reasons, so a call that wrongly succeeds
        // still fails its test.
        return {};
    }

    static QString officeOf(const QString& answer)
    {
        // ParseResponse throws on an answer it refuses, so a bad answer ends the test with an
        // exception instead of giving an empty office.
        return ProfileGlobals::instance().FieldText(OfficeProfile().ParseResponse(answer).Item(QVariant(OfficeIdKey)));
    }

    static QString profileQuery() { return OfficeProfile().BuildQuery(ProfileRecord()); }

private Q_SLOTS:
    void cleanup()
    {
        // The timeouts are static: without this, the short wait of the "hung" row would carry over
        // to later tests if that row failed before restoring it. QTest calls cleanup() after each
        // data row, failed ones included.
        HostSession::setTimeouts(test::scaled(2000), test::scaled(10000));
        QFile::remove(SessionPaths::sessionSocket());
    }

    void profileQueryIsAnsweredWithTheSessionsOffice()
    {
        // The identifier differs from the fixture's default, OSLKV0100, so a match shows that the
        // answer follows this host's setting.
        test::HostFixture host(QStringLiteral("BGOKV0200"));
        const auto session = HostSession::Create();
        const QString answer = session->SendCommand(profileQuery());
        QCOMPARE(officeOf(answer), QStringLiteral("BGOKV0200"));

        const QList<QJsonObject> entries = host.entries();
        // Exactly one entry also shows that connecting in Create() is not logged as a command.
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0]["kind"].toString(), QStringLiteral("profile"));
        QCOMPARE(entries[0]["command"].toString(), QStringLiteral("JD*OFFICE"));
        // The logged answer and the received one must match in full, so nothing may be trimmed or
        // added on the way.
        QCOMPARE(entries[0]["answer"].toString(), answer);
    }

    void withoutSessionCreationFailsOutsideTheComponentRange_data()
    {
        QTest::addColumn<bool>("staleSocket");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no socket") << false << "does not exist";
        // Here the socket file exists but nobody listens on it, so the connection fails with
        // another reason than a missing file.
        QTest::newRow("socket left by a crash") << true << "refused";
    }
    void withoutSessionCreationFailsOutsideTheComponentRange()
    {
        QFETCH(bool, staleSocket);
        QFETCH(QString, reason);
        const QString path = SessionPaths::sessionSocket();
        if (staleSocket)
            test::leaveStaleSocket(path);

        try {
            (void)HostSession::Create();
            QFAIL("a session was created");
        } catch (const ComponentError& error) {
            // Create() reports the bare connection failure with a number outside the component
            // range; the provider call below must report the same reason as err::SessionFailure,
            // which failure() checks.
            QVERIFY(!err::isComponentNumber(error.number));
            QVERIFY2(error.description.contains(path), qPrintable(error.description));
            QVERIFY2(error.description.contains(reason), qPrintable(error.description));
        }
        const QString viaProvider = failure([] { (void)SessionProvider().GetSession(); });
        QVERIFY2(viaProvider.contains(reason), qPrintable(viaProvider));
    }

    void providerHandsOutAConnectedSession()
    {
        test::HostFixture host;
        const std::shared_ptr<HostSession> session = SessionProvider().GetSession();
        QCOMPARE(officeOf(session->SendCommand(profileQuery())), QStringLiteral("OSLKV0100"));
    }

    // Each way a session can fail has its own words, and the next command starts afresh.
    void failingSessionGivesItsOwnErrorAndTheNextCommandReconnects_data()
    {
        QTest::addColumn<Behaviour>("behaviour");
        QTest::addColumn<QString>("reason");
        // The expected text repeats the scaled 300 ms that the test sets as its second timeout;
        // change the two together.
        QTest::newRow("hung") << Behaviour::Silent << QString("did not answer within %1 ms").arg(test::scaled(300));
        QTest::newRow("killed on the command") << Behaviour::CloseOnCommand << "closed the connection before answering";
        QTest::newRow("killed mid-answer") << Behaviour::CloseMidAnswer << "closed the connection before answering";
        QTest::newRow("garbage answer") << Behaviour::InvalidUtf8 << "not valid UTF-8";
        // 16777216 is 256 times the limit of 65536, and the message must quote both numbers.
        QTest::newRow("oversized answer") << Behaviour::OversizedLength << "16777216 bytes, more than the 65536 allowed";
    }
    void failingSessionGivesItsOwnErrorAndTheNextCommandReconnects()
    {
        QFETCH(Behaviour, behaviour);
        QFETCH(QString, reason);
        // Only the hung session needs a short wait; the others fail on their own.
        if (behaviour == Behaviour::Silent)
            HostSession::setTimeouts(test::scaled(2000), test::scaled(300));

        auto broken = std::make_unique<test::MisbehavingSession>(behaviour);
        const auto session = HostSession::Create();
        const QString description = failure([&] { (void)session->SendCommand(profileQuery()); });
        QVERIFY2(description.contains(reason), qPrintable(description));
        QVERIFY2(description.contains(SessionPaths::sessionSocket()), qPrintable(description));

        HostSession::setTimeouts(test::scaled(2000), test::scaled(10000));
        // The broken peer must be gone before the fixture starts, since both serve the same socket
        // path.
        broken.reset();
        test::HostFixture host;
        // The session object is the one whose command just failed: it must drop the failed
        // connection and open a new one by itself.
        QCOMPARE(officeOf(session->SendCommand(profileQuery())), QStringLiteral("OSLKV0100"));
    }

    void refusedCommandSendsNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("reason");
        const QString query = QStringLiteral("JD*OFFICE");
        QTest::newRow("line feed") << query + "\nJD*OFFICE" << "U+000A";
        QTest::newRow("carriage return") << query + "\r" << "U+000D";
        QTest::newRow("tab") << "JD*\tOFFICE" << "U+0009";
        // The hexadecimal escape ends before the J, which is no hexadecimal digit, so the command
        // starts with U+001B.
        QTest::newRow("escape") << "\x1bJD*OFFICE" << "U+001B";
        QTest::newRow("delete") << query + "\x7f" << "U+007F";
        QTest::newRow("next line") << query + QChar(0x85) << "U+0085";
        QTest::newRow("line separator") << query + QChar(0x2028) << "U+2028";
        // Three letters and 160 more make 163 characters, one over the limit of 162.
        QTest::newRow("longer than a host command") << "DAC" + QString(160, u'A') << "longer than 162 characters";
        // This command breaks both limits, 162 characters and 65536 bytes; the row expects the
        // message about the bytes.
        QTest::newRow("longer than a frame") << QString(70000, u'A') << "longer than 65536 bytes";
    }
    void refusedCommandSendsNothing()
    {
        QFETCH(QString, command);
        QFETCH(QString, reason);
        test::HostFixture host;
        const auto session = HostSession::Create();

        const QString description = failure([&] { (void)session->SendCommand(command); });
        QVERIFY2(description.contains(reason), qPrintable(description));
        QVERIFY2(description.contains("nothing was sent"), qPrintable(description));
        // Had any byte gone out, the host would have logged it or mixed it into this frame.
        QCOMPARE(officeOf(session->SendCommand(profileQuery())), QStringLiteral("OSLKV0100"));
        // The log holds the valid query alone, so the refused command never arrived as a command
        // of its own.
        QCOMPARE(host.commands(), QStringList{profileQuery()});
    }

    void restartedSessionIsReachedAgain()
    {
        test::HostFixture host;
        const auto session = HostSession::Create();
        QCOMPARE(officeOf(session->SendCommand(profileQuery())), QStringLiteral("OSLKV0100"));

        host.stop();
        const QString whileDown = failure([&] { (void)session->SendCommand(profileQuery()); });
        // A stopped host leaves no socket file behind, hence "does not exist" and not "refused".
        QVERIFY2(whileDown.contains("does not exist"), qPrintable(whileDown));

        // A new office identifier proves that the next answer comes from the restarted host.
        host.setOfficeId(QStringLiteral("TRDKV0300"));
        host.start();
        QCOMPARE(officeOf(session->SendCommand(profileQuery())), QStringLiteral("TRDKV0300"));

        // Restarted between two commands: the first command after it already gets through.
        host.stop();
        host.start();
        // No failing command came in between this time, so the session still holds the connection
        // to the stopped host and must replace it within this one call.
        QCOMPARE(officeOf(session->SendCommand(profileQuery())), QStringLiteral("TRDKV0300"));
    }
};

KVX_TEST_MAIN(TestHostSession)
#include "tst_hostsession.moc"
