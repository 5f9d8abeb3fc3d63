// The tmux and 3270-emulator drivers against kvx-host --console in the real terminal
// programs: what the window asks of a session (the office, a fare, a look-up) comes back
// whole through each, and every way the terminal can fail is told apart.
#include "HostLogic.h"
#include "TerminalHost.h"
#include "TestEnvironment.h"
#include "Timeouts.h"
#include "toolkit/CityLookup.h"
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/HostSession.h"
#include "toolkit/OfficeProfile.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>

#include <memory>

using namespace kvx;
using test::TerminalHost;
// Lets the kind of terminal be a column of the test tables.
Q_DECLARE_METATYPE(TerminalHost::Kind)

namespace {

// kvx-host's answer, which the terminal's console gives back line for line.
QString hostAnswer(const QString& command) { return HostLogic(QStringLiteral("OSLKV0100")).answer(command).answer; }

// Turns a text such as tmux:desk into a session setup and leaves the rest at its defaults. Called
// inside failure, it lets errors from parsing the text be caught along with those from connecting.
SessionSetup setupFor(const QString& spec)
{
    SessionSetup setup;
    setup.choice = SessionChoice::parse(spec);
    return setup;
}

// Runs the call and gives the description of the ComponentError it throws. If nothing is thrown,
// the placeholder text makes the caller's contains check fail with a readable message. Exceptions
// of other types pass through to the test framework.
template <typename F> QString failure(F call)
{
    try {
        call();
    } catch (const ComponentError& error) {
        return error.description;
    }
    return QStringLiteral("<no failure>");
}

// Shared by the tests that must behave the same in both terminals; each of them runs once per row.
void addBothTerminals()
{
    QTest::addColumn<TerminalHost::Kind>("kind");
    QTest::newRow("tmux pane") << TerminalHost::Kind::Tmux;
    QTest::newRow("3270 emulator") << TerminalHost::Kind::X3270;
}

} // namespace

class TestTerminalDrivers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // tmux and s3270 come with scripts/install-deps test; KVX builds and runs without them.
    void initTestCase()
    {
        for (const char* program : {"tmux", "s3270"}) {
            // A skip in initTestCase skips the whole test class, so one missing program is enough
            // to leave out the tests for both terminals.
            if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(program))));
        }
    }

    // Runs before each test row. The timeouts are shared by all sessions, so values shortened by
    // one test, even one that failed halfway, are reset here for the next.
    void init() { HostSession::setTimeouts(test::scaled(2000), test::scaled(10000)); }

    void officeFareAndLookUpComeBackWhole_data() { addBothTerminals(); }
    void officeFareAndLookUpComeBackWhole()
    {
        QFETCH(TerminalHost::Kind, kind);
        // The office differs from the one hostAnswer uses, so finding it in the answer shows that
        // the host started here has replied.
        TerminalHost host(kind, {QStringLiteral("--office"), QStringLiteral("BGOKV0200")});
        QVERIFY(host.isReady());
        const auto session = HostSession::Create(setupFor(host.sessionSpec()));

        const OfficeProfile office(session->profile());
        const QString answer = session->SendCommand(office.BuildQuery(ProfileRecord()));
        QCOMPARE(office.ParseResponse(answer).Item(OfficeIdKey).toString(), QStringLiteral("BGOKV0200"));

        const QString fare = session->SendCommand(QStringLiteral("FQIOSL-LON01SEP/ALH"));
        QVERIFY2(fare.contains(QStringLiteral("OSL")) && fare.contains(QStringLiteral("LON")), qPrintable(fare));
        // The screen still holds the office profile when the fare arrives. The driver has to cut
        // out the text that belongs to the latest command.
        QVERIFY2(!fare.contains(QStringLiteral("OFFICE PROFILE")), "an earlier answer was taken for this one");
        QVERIFY2(!fare.contains(QStringLiteral("> ")), "the prompt or the echo was taken into the answer");

        // Fifty entries: more lines than the pane (30) or the emulator's screen (43) shows.
        const QList<LookupEntry> many =
            parseLookupAnswer(session->SendCommand(buildLookupQuery(QStringLiteral("A"), session->profile())),
                              session->profile());
        // The full count shows that lines which scrolled off the screen were collected too, with
        // none lost or read twice.
        QCOMPARE(many.size(), 50);
        const QList<LookupEntry> oslo =
            parseLookupAnswer(session->SendCommand(buildLookupQuery(QStringLiteral("oslo"), session->profile())),
                              session->profile());
        QVERIFY(!oslo.isEmpty());
        QCOMPARE(oslo.first().code, QStringLiteral("OSL"));
        // What the host received, in order and once each. The look-up puts DAC in front of the
        // text and sends it in capitals, so oslo arrives as DACOSLO.
        QCOMPARE(host.commands(), (QStringList{QStringLiteral("JD*OFFICE"), QStringLiteral("FQIOSL-LON01SEP/ALH"),
                                               QStringLiteral("DACA"), QStringLiteral("DACOSLO")}));
    }

    // Quotes, dollars, backslashes, braces and a leading dash reach the host as typed:
    // nothing on the way is a shell, a key name or a format.
    void theLineIsTypedLiterally_data() { addBothTerminals(); }
    void theLineIsTypedLiterally()
    {
        QFETCH(TerminalHost::Kind, kind);
        TerminalHost host(kind);
        QVERIFY(host.isReady());
        const auto session = HostSession::Create(setupFor(host.sessionSpec()));
        // The text reaches the terminal with a backslash followed by n, not a line break. The
        // #{pane_id} is a tmux format, the semicolon separates tmux commands, Enter is a key name,
        // and the last two letters are outside ASCII.
        const QString line = QStringLiteral("-X \"$HOME\" 'a' \\n #{pane_id} ~ ; Enter ÅØ");
        // The expected answer is worked out in this process by HostLogic, so it has not passed
        // through a terminal and shows any change made on the way.
        QCOMPARE(session->SendCommand(line), hostAnswer(line));
        QCOMPARE(host.commands(), QStringList{line});
    }

    // What the agent began to type at the host's prompt would run into the command.
    void aHalfTypedLineIsNeverRunInto_data() { addBothTerminals(); }
    void aHalfTypedLineIsNeverRunInto()
    {
        QFETCH(TerminalHost::Kind, kind);
        TerminalHost host(kind);
        QVERIFY(host.isReady());
        const auto session = HostSession::Create(setupFor(host.sessionSpec()));
        host.typeWithoutEnter(QStringLiteral("FQIBGO"));
        const QString why = failure([&] { (void)session->SendCommand(QStringLiteral("JD*OFFICE")); });
        // The message quotes the cursor line, so the agent can see what is in the way, and states
        // that nothing was sent. That tells this failure apart from those where the command may
        // have taken effect.
        QVERIFY2(why.contains(QStringLiteral("does not wait at the host's prompt: its cursor line is \"> FQIBGO\""))
                     && why.endsWith(QStringLiteral("Nothing was sent.")),
                 qPrintable(why));
        // Neither the half-typed text nor the command may have been entered at the host.
        QVERIFY(host.commands().isEmpty());
    }

    // Scrolled back to read an earlier fare, the pane would take the typed keys as copy-mode
    // commands: it is brought back to its program first.
    void aPaneScrolledBackGetsTheCommandAllTheSame()
    {
        // Runs with tmux alone, as copy mode is a feature of tmux.
        TerminalHost host(TerminalHost::Kind::Tmux);
        QVERIFY(host.isReady());
        const auto session = HostSession::Create(setupFor(host.sessionSpec()));
        (void)TerminalHost::tmux({QStringLiteral("copy-mode"), QStringLiteral("-t"), QStringLiteral("desk")});
        QCOMPARE(session->SendCommand(QStringLiteral("XYZ")), hostAnswer(QStringLiteral("XYZ")));
        QCOMPARE(host.commands(), QStringList{QStringLiteral("XYZ")});
    }

    void aFrozenHostEndsInTheTimeoutThatSaysTheCommandWasSent_data() { addBothTerminals(); }
    void aFrozenHostEndsInTheTimeoutThatSaysTheCommandWasSent()
    {
        QFETCH(TerminalHost::Kind, kind);
        TerminalHost host(kind);
        QVERIFY(host.isReady());
        const auto session = HostSession::Create(setupFor(host.sessionSpec()));
        // Frozen after the session is made, so that connecting succeeds and the failure falls on
        // the command.
        host.freezeHost();
        // The second value limits the wait for an answer. It is cut to 500 because this test has
        // to sit through it in full.
        HostSession::setTimeouts(test::scaled(2000), test::scaled(500));
        const QString why = failure([&] { (void)session->SendCommand(QStringLiteral("JD*OFFICE")); });
        // The command had already been typed when the time ran out, so the message must say it was
        // sent; otherwise the agent might enter it a second time.
        QVERIFY2(why.contains(QStringLiteral("within")) && why.contains(commandSentNote()), qPrintable(why));
        // Thawed, the session answers the next command with its own answer only.
        host.thawHost();
        HostSession::setTimeouts(test::scaled(2000), test::scaled(10000));
        // The thawed host first works off the old command. Waiting until it is recorded makes sure
        // its late answer is produced around the next command, which is the case the comparison
        // below is about.
        QTRY_VERIFY_WITH_TIMEOUT(host.commands().size() == 1, test::scaled(5000));
        QCOMPARE(session->SendCommand(QStringLiteral("XYZ")), hostAnswer(QStringLiteral("XYZ")));
    }

    void theTerminalGoingAwayMidAnswerIsAClearError_data() { addBothTerminals(); }
    void theTerminalGoingAwayMidAnswerIsAClearError()
    {
        QFETCH(TerminalHost::Kind, kind);
        TerminalHost host(kind);
        QVERIFY(host.isReady());
        const auto session = HostSession::Create(setupFor(host.sessionSpec()));
        host.freezeHost();
        // Arranged before sending, because SendCommand blocks until it has an answer or fails. The
        // frozen host cannot answer first, so the terminal goes away while the driver is waiting.
        host.killTerminalOnceShown(QStringLiteral("JD*OFFICE"));
        const QString why = failure([&] { (void)session->SendCommand(QStringLiteral("JD*OFFICE")); });
        // The word belongs to the timeout message. Its absence shows that the driver noticed the
        // loss itself instead of waiting for the time to run out.
        QVERIFY2(!why.contains(QStringLiteral("within")), qPrintable(why));
        QVERIFY2(why.contains(commandSentNote()), qPrintable(why));
    }

    void anUnreachableTerminalSaysWhichAndWhy_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no such pane") << "tmux:nowhere" << "The tmux pane nowhere cannot be reached: ";
        // The %1 is filled with the closed port when the test runs; the other rows contain no
        // placeholder and stay as they are.
        QTest::newRow("emulator not listening") << "x3270:127.0.0.1:%1" << "is not listening";
        QTest::newRow("a port off this machine") << "x3270:192.0.2.1:4711" << "on this machine";
        QTest::newRow("no such socket") << "x3270:/nonexistent/x3sck" << "does not exist";
        QTest::newRow("no driver") << "telnet:host" << "names no driver";
        QTest::newRow("no pane named") << "tmux:" << "names no pane";
    }
    void anUnreachableTerminalSaysWhichAndWhy()
    {
        QFETCH(QString, spec);
        QFETCH(QString, reason);
        QTcpServer closed;   // a port known to be free, then closed
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        // Parsing and connecting both happen inside the call, since some rows fail on the text
        // itself and others on reaching the terminal.
        const QString why = failure([&] { (void)HostSession::Create(setupFor(QString(spec).replace("%1", QString::number(port)))); });
        QVERIFY2(why.contains(reason), qPrintable(why));
    }

    void aPaneThatDoesNotExistOnARunningServerIsNamed()
    {
        TerminalHost host(TerminalHost::Kind::Tmux);
        QVERIFY(host.isReady());
        // The session desk is running, but it has no window 7 with a pane 3. Just the first colon
        // separates the driver from its target, so the message has to name desk:7.3 in full.
        const QString why = failure([] { (void)HostSession::Create(setupFor(QStringLiteral("tmux:desk:7.3"))); });
        QVERIFY2(why.startsWith(QStringLiteral("The tmux pane desk:7.3 cannot be reached: ")), qPrintable(why));
    }

    void anEmulatorWithoutAHostIsRefused()
    {
        QTcpServer free;
        QVERIFY(free.listen(QHostAddress::LocalHost));
        const quint16 port = free.serverPort();
        free.close();
        QProcess emulator;
        // Started with a script port but without a host to connect to: the emulator can be
        // reached, yet there is no session behind it.
        emulator.start(QStringLiteral("s3270"), {QStringLiteral("-scriptport"), QStringLiteral("127.0.0.1:%1").arg(port)});
        QString why;
        // Until the emulator listens, the attempt fails with a different message. Each retry
        // stores the latest one in why, and the loop ends when the expected reason appears.
        QTRY_VERIFY_WITH_TIMEOUT(
            (why = failure([&] { (void)HostSession::Create(setupFor(QStringLiteral("x3270:%1").arg(port))); }))
                .contains(QStringLiteral("not connected to a host")),
            test::scaled(10000));
        emulator.kill();
        // Waits for the end of the process, so that it is not still running when the QProcess is
        // destroyed.
        emulator.waitForFinished();
    }

    // The pane keeps its size: the driver's client never counts as one the size follows.
    void attachingLeavesThePaneItsSize()
    {
        TerminalHost host(TerminalHost::Kind::Tmux);
        QVERIFY(host.isReady());
        const auto session = HostSession::Create(setupFor(host.sessionSpec()));
        (void)session->SendCommand(QStringLiteral("JD*OFFICE"));
        // Asked after a command has gone through, when the driver's client has been at work on the
        // pane. The output of tmux ends in a line break, which trimmed removes before the
        // comparison.
        QCOMPARE(TerminalHost::tmux({QStringLiteral("display-message"), QStringLiteral("-p"), QStringLiteral("-t"),
                                     QStringLiteral("desk"), QStringLiteral("#{pane_width}x#{pane_height}")})
                     .trimmed(),
                 QStringLiteral("100x30"));
    }
};

KVX_TEST_MAIN(TestTerminalDrivers)
#include "tst_terminaldrivers.moc"
