#include "HostFixture.h"
#include "HostLogic.h"
#include "HostProcess.h"
#include "TestEnvironment.h"
#include "Timeouts.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/HostSession.h"
#include "toolkit/OfficeProfile.h"
#include "toolkit/SessionPaths.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <utility>

using namespace kvx;

namespace {
const int WaitMs = kvx::test::scaled(20000);

QString program() { return QCoreApplication::applicationDirPath() + QStringLiteral("/kvx-host"); }

QByteArray banner(const char* officeId)
{
    return QByteArrayLiteral("KVX-HOST CONSOLE - OFFICE ") + officeId + "\n\n> ";
}

const QByteArray OfficeAnswer = QByteArrayLiteral("OFFICE PROFILE\n"
                                                  "OFFICE ID: OSLKV0100\n"
                                                  "AGENCY: KVX STAND-IN AGENCY\n"
                                                  "CITY: OSL\n"
                                                  "TERMINAL: KVX-HOST\n"
                                                  "\n"
                                                  "> ");

// What the console shows for HELLO, a command the session does not know: its answer, a
// blank line and the prompt.
QByteArray helloShown()
{
    return kvx::HostLogic(QStringLiteral("OSLKV0100")).answer(QStringLiteral("HELLO")).answer.toUtf8() + "\n\n> ";
}

QByteArray fileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// kvx-host --console over pipes: what a terminal driver types, and the output stream it
// reads back.
class Console {
public:
    explicit Console(const QStringList& arguments = {}, const QProcessEnvironment& environment = {})
    {
        if (!environment.isEmpty())
            m_process.setProcessEnvironment(environment);
        m_process.start(program(), QStringList{QStringLiteral("--console")} + arguments);
    }
    ~Console()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(WaitMs))
            m_process.kill();
        m_process.waitForFinished(WaitMs);
    }
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    QProcess& process() { return m_process; }
    void type(const QByteArray& bytes) { m_process.write(bytes); }

    // The output not taken yet, once it holds at least `size` bytes (or the wait ran out).
    QByteArray take(qsizetype size)
    {
        while (m_output.size() < size && m_process.waitForReadyRead(WaitMs))
            m_output += m_process.readAllStandardOutput();
        return std::exchange(m_output, {}) + m_process.readAllStandardOutput();
    }
    // The output not taken yet, once the program has ended.
    QByteArray takeRest()
    {
        m_process.waitForFinished(WaitMs);
        return std::exchange(m_output, {}) + m_process.readAllStandardOutput();
    }
    bool endedWithZero()
    {
        return m_process.waitForFinished(WaitMs) && m_process.exitStatus() == QProcess::NormalExit
            && m_process.exitCode() == 0;
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

// A tmux server of the test's own: its socket has a name of its own in a folder of its own,
// and the server is killed at the end, whatever became of the test.
class Tmux {
public:
    Tmux() : m_name(QStringLiteral("kvx-console-test-%1").arg(QCoreApplication::applicationPid())) {}
    ~Tmux() { run({QStringLiteral("kill-server")}); }
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    QString run(const QStringList& arguments) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMUX_TMPDIR"), m_folder.path());
        environment.remove(QStringLiteral("TMUX"));
        QProcess tmux;
        tmux.setProcessEnvironment(environment);
        tmux.start(QStringLiteral("tmux"), QStringList{"-L", m_name, "-f", "/dev/null"} + arguments);
        tmux.waitForFinished(WaitMs);
        return QString::fromUtf8(tmux.readAllStandardOutput());
    }
    // The pane's rows as they show, without the empty rows below the last written one.
    QStringList screen() const
    {
        QStringList rows = run({QStringLiteral("capture-pane"), QStringLiteral("-p"), QStringLiteral("-t"), Session})
                               .split(u'\n');
        while (!rows.isEmpty() && rows.last().isEmpty())
            rows.removeLast();
        return rows;
    }
    void typeLine(const QString& text) const
    {
        run({QStringLiteral("send-keys"), QStringLiteral("-t"), Session, QStringLiteral("-l"), text});
        run({QStringLiteral("send-keys"), QStringLiteral("-t"), Session, QStringLiteral("Enter")});
    }

    static inline const QString Session = QStringLiteral("desk");

private:
    QTemporaryDir m_folder;
    QString m_name;
};

QString shellQuoted(QString text)
{
    return u'\'' + text.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

QString officeAnswered()
{
    try {
        const QString answer = HostSession::Create()->SendCommand(OfficeProfile().BuildQuery(ProfileRecord()));
        return OfficeProfile().ParseResponse(answer).Item(QVariant(OfficeIdKey)).toString();
    } catch (const ComponentError& error) {
        return error.description;
    }
}

} // namespace

// kvx-host --console: the line-mode session KVX drives through a terminal. Its output is
// what KVX reads back, so every test holds it byte for byte.
class TestHostConsole : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        QFile::remove(SessionPaths::sessionSocket());
        QFile::remove(SessionPaths::sessionSocket() + QStringLiteral(".lock"));
    }

    // It needs no display, and opens neither the session socket nor its lock.
    void startsWithBannerAndPrompt_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("default office") << QStringList{} << banner("OSLKV0100");
        QTest::newRow("--office") << QStringList{"--office", "BGOKV0200"} << banner("BGOKV0200");
    }
    void startsWithBannerAndPrompt()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, output);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        Console console(arguments, environment);
        QCOMPARE(console.take(output.size()), output);
        QVERIFY(!QFile::exists(SessionPaths::sessionSocket()));
        QVERIFY(!QFile::exists(SessionPaths::sessionSocket() + QStringLiteral(".lock")));
        QCOMPARE(console.process().readAllStandardError(), QByteArray());
    }

    // Each command is answered as a socket client's is; the answer's lines, a blank line,
    // the prompt. The command itself is not echoed: the terminal does that.
    void answersEachCommand_data()
    {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QByteArray>("shown");
        const QByteArray pricing = "FQIOSL-LON01SEP/ALH";
        QTest::newRow("office profile") << QByteArray("JD*OFFICE\n") << OfficeAnswer;
        QTest::newRow("carriage return before the line feed") << QByteArray("JD*OFFICE\r\n") << OfficeAnswer;
        QTest::newRow("pricing") << pricing + '\n'
                                 << HostLogic(QStringLiteral("OSLKV0100")).answer(QString::fromLatin1(pricing)).answer.toUtf8()
                                        + "\n\n> ";
        QTest::newRow("pricing that does not parse") << QByteArray("FQIOSL\n")
                                                     << QByteArray("INVALID FORMAT - no destination\n\n> ");
        // A screen turns a tab into blanks, and the fields would run together.
        QTest::newRow("look-up, fields apart")
            << QByteArray("DACOSLO\n")
            << QByteArray("ENTRIES: 2\n"
                          "OSL | Oslo Airport, Gardermoen | Oslo | NO\n"
                          "RYG | Moss Airport, Rygge | Oslo | NO\n"
                          "\n> ");
        QTest::newRow("UTF-8 both ways") << QByteArray("DACTROMS\xc3\x98\n")
                                         << QByteArray("ENTRIES: 1\nTOS | Troms\xc3\xb8 Airport, Langnes | Troms\xc3\xb8 | NO\n\n> ");
        QTest::newRow("unknown command") << QByteArray("HELLO\n") << helloShown();
        QTest::newRow("blanks around a command, as from a client") << QByteArray(" JD*OFFICE  \n") << OfficeAnswer;
        QTest::newRow("two lines at once") << QByteArray("JD*OFFICE\nHELLO\n") << OfficeAnswer + helloShown();
    }
    void answersEachCommand()
    {
        QFETCH(QByteArray, typed);
        QFETCH(QByteArray, shown);
        Console console;
        QCOMPARE(console.take(banner("OSLKV0100").size()), banner("OSLKV0100"));
        console.type(typed);
        QCOMPARE(console.take(shown.size()), shown);
        QVERIFY(console.process().state() == QProcess::Running);
    }

    // A line that is not run says why, and loses nothing: the next command is answered, and
    // only that one is logged.
    void linesNotRunAreTold_data()
    {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QByteArray>("shown");
        const auto refused = [](const char* reason) {
            return QByteArray("kvx-host: ") + reason + "; nothing was run.\n\n> ";
        };
        QTest::newRow("empty line") << QByteArray("\n") << QByteArray("> ");
        QTest::newRow("blanks only") << QByteArray("   \r\n") << QByteArray("> ");
        QTest::newRow("escape sequence") << QByteArray("\x1b[2JJD*OFFICE\n")
                                         << refused("The command holds the control character U+001B");
        QTest::newRow("tab") << QByteArray("DAC\tOSLO\n") << refused("The command holds the control character U+0009");
        QTest::newRow("tab alone is no blank") << QByteArray("\t\n")
                                               << refused("The command holds the control character U+0009");
        QTest::newRow("NUL") << QByteArray("JD*\0OFFICE\n", 11) << refused("The command holds the control character U+0000");
        QTest::newRow("carriage return inside") << QByteArray("JD*\rOFFICE\n")
                                                << refused("The command holds the control character U+000D");
        QTest::newRow("line separator") << QByteArray("JD*\xe2\x80\xa8OFFICE\n")
                                        << refused("The command holds the control character U+2028");
        QTest::newRow("not UTF-8") << QByteArray("DAC\xff\xfeOSLO\n") << refused("The command is not valid UTF-8");
        QTest::newRow("UTF-8 cut short") << QByteArray("DACTROMS\xc3\n") << refused("The command is not valid UTF-8");
        QTest::newRow("longer than a frame") << QByteArray(200'000, 'A') + '\n'
                                             << refused("The command is longer than 65536 bytes");
    }
    void linesNotRunAreTold()
    {
        QFETCH(QByteArray, typed);
        QFETCH(QByteArray, shown);
        QTemporaryDir folder;
        const QString log = folder.filePath(QStringLiteral("requests.jsonl"));
        Console console({QStringLiteral("--log"), log});
        QCOMPARE(console.take(banner("OSLKV0100").size()), banner("OSLKV0100"));
        console.type(typed);
        QCOMPARE(console.take(shown.size()), shown);
        console.type("JD*OFFICE\n");
        QCOMPARE(console.take(OfficeAnswer.size()), OfficeAnswer);
        const QList<QByteArray> entries = fileContents(log).split('\n');
        QCOMPARE(entries.size(), 2);   // one line, and nothing after its line feed
        QVERIFY2(entries[0].contains("\"command\":\"JD*OFFICE\""), entries[0].constData());
        QCOMPARE(console.process().readAllStandardError(), QByteArray());
    }

    // Each command goes into the log as the socket session writes it, byte for byte.
    void logsAsTheSocketSessionDoes()
    {
        const QStringList commands{"JD*OFFICE", "FQIOSL-LON01SEP.2/ASK-PAR04SEP/R", "FQIOSL", "DACBERGEN", "HELLO"};
        test::HostFixture session;
        for (const QString& command : commands)
            (void)HostSession::Create()->SendCommand(command);

        QTemporaryDir folder;
        const QString log = folder.filePath(QStringLiteral("requests.jsonl"));
        Console console({QStringLiteral("--log"), log});
        QCOMPARE(console.take(banner("OSLKV0100").size()), banner("OSLKV0100"));
        console.type((commands.join(u'\n') + u'\n').toUtf8());
        console.process().closeWriteChannel();
        QVERIFY(console.endedWithZero());
        QCOMPARE(fileContents(log), fileContents(session.logPath()));
        QCOMPARE(fileContents(log).count('\n'), commands.size());
    }

    // The end of the input ends it with status 0, after the last line, even one without its
    // line feed, has been answered, and a final line feed.
    void endOfInputEnds_data()
    {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("at the prompt") << QByteArray() << QByteArray("\n");
        QTest::newRow("after a command") << QByteArray("HELLO\n") << helloShown() + '\n';
        QTest::newRow("last line without its line feed") << QByteArray("JD*OFFICE") << OfficeAnswer + '\n';
        QTest::newRow("overlong last line") << QByteArray(70'000, 'A')
                                            << QByteArray("kvx-host: The command is longer than 65536 bytes; "
                                                          "nothing was run.\n\n> \n");
    }
    void endOfInputEnds()
    {
        QFETCH(QByteArray, typed);
        QFETCH(QByteArray, shown);
        Console console;
        QCOMPARE(console.take(banner("OSLKV0100").size()), banner("OSLKV0100"));
        console.type(typed);
        console.process().closeWriteChannel();
        QVERIFY(console.endedWithZero());
        QCOMPARE(console.takeRest(), shown);
    }

    // Waiting for a line does not keep a signal from ending it cleanly.
    void signalEndsItWhileItWaits_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP, the terminal gone") << SIGHUP;
    }
    void signalEndsItWhileItWaits()
    {
        QFETCH(int, signalNumber);
        Console console;
        QCOMPARE(console.take(banner("OSLKV0100").size()), banner("OSLKV0100"));
        console.type("JD*OF");   // part of a line waiting for the rest
        QCOMPARE(::kill(pid_t(console.process().processId()), signalNumber), 0);
        QVERIFY(console.endedWithZero());
        QCOMPARE(console.takeRest(), QByteArray("\n"));
    }

    // A reader that has gone away is told on standard error and ends it with status 1,
    // rather than a signal killing it without a word.
    void outputThatCannotBeWrittenEndsIt_data()
    {
        QTest::addColumn<bool>("goneBeforeTheBanner");
        QTest::newRow("reader gone before the banner") << true;
        QTest::newRow("reader gone while it runs") << false;
    }
    void outputThatCannotBeWrittenEndsIt()
    {
        QFETCH(bool, goneBeforeTheBanner);
        // Its standard output is a pipe whose reading end the test alone holds, and closes.
        int ends[2];
        QCOMPARE(::pipe2(ends, O_CLOEXEC), 0);
        int reader = ends[0];
        const int writer = ends[1];
        if (goneBeforeTheBanner)
            ::close(std::exchange(reader, -1));
        QProcess console;
        console.setChildProcessModifier([writer] { ::dup2(writer, STDOUT_FILENO); });
        console.start(program(), {QStringLiteral("--console")});
        const bool started = console.waitForStarted(WaitMs);
        ::close(writer);
        QVERIFY(started);
        if (reader >= 0) {
            QByteArray output;
            pollfd ready{reader, POLLIN, 0};
            while (output.size() < banner("OSLKV0100").size() && ::poll(&ready, 1, WaitMs) == 1) {
                char buffer[256];
                const ssize_t count = ::read(reader, buffer, sizeof buffer);
                if (count <= 0)
                    break;
                output.append(buffer, count);
            }
            ::close(reader);
            QCOMPARE(output, banner("OSLKV0100"));
            console.write("JD*OFFICE\n");
        }
        QVERIFY(console.waitForFinished(WaitMs));
        QCOMPARE(console.exitStatus(), QProcess::NormalExit);
        QCOMPARE(console.exitCode(), 1);
        const QByteArray errors = console.readAllStandardError();
        QVERIFY2(errors.startsWith("kvx-host: cannot write to standard output: "), errors.constData());
    }

    void refusesToStart_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("closedStream");   // -1 for none
        QTest::addColumn<QString>("message");
        const QString unshared = QStringLiteral("--console cannot be combined with ");
        QTest::newRow("--window") << QStringList{"--window"} << -1 << unshared + "--window: ";
        QTest::newRow("--socket") << QStringList{"--socket", "/tmp/kvx-console.sock"} << -1
                                  << unshared + "--socket: the console opens no socket.";
        QTest::newRow("--ping") << QStringList{"--ping"} << -1 << unshared + "--ping: ";
        QTest::newRow("--quiet") << QStringList{"--quiet"} << -1 << unshared + "--quiet: ";
        QTest::newRow("office in lower case") << QStringList{"--office", "oslkv0100"} << -1 << "as KVX takes it";
        QTest::newRow("log in a missing folder") << QStringList{"--log", "/nonexistent-kvx-folder/log.jsonl"} << -1
                                                 << "Cannot open the log /nonexistent-kvx-folder/log.jsonl";
        QTest::newRow("standard input closed") << QStringList{} << STDIN_FILENO << "standard input is closed.";
        QTest::newRow("standard output closed") << QStringList{} << STDOUT_FILENO << "standard output is closed.";
    }
    void refusesToStart()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, closedStream);
        QFETCH(QString, message);
        QProcess console;
        if (closedStream >= 0)
            console.setChildProcessModifier([closedStream] { ::close(closedStream); });
        console.start(program(), QStringList{QStringLiteral("--console")} + arguments);
        QVERIFY(console.waitForFinished(WaitMs));
        QCOMPARE(console.exitStatus(), QProcess::NormalExit);
        QCOMPARE(console.exitCode(), 1);
        const QString errors = QString::fromUtf8(console.readAllStandardError());
        QVERIFY2(errors.startsWith(QStringLiteral("kvx-host: ")) && errors.contains(message), qPrintable(errors));
        QCOMPARE(console.readAllStandardOutput(), QByteArray());
        QVERIFY(!QFile::exists(SessionPaths::sessionSocket()));
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/kvx-console.sock")));
    }

    // Consoles share nothing with the socket session or with each other: any number of
    // them run beside it, and it keeps serving its socket.
    void consolesRunBesideTheSocketSession()
    {
        test::HostProcess session;
        QVERIFY(session.isListening());
        Console first({QStringLiteral("--office"), QStringLiteral("BGOKV0200")});
        Console second;
        QCOMPARE(first.take(banner("BGOKV0200").size()), banner("BGOKV0200"));
        QCOMPARE(second.take(banner("OSLKV0100").size()), banner("OSLKV0100"));
        second.type("JD*OFFICE\n");
        QCOMPARE(second.take(OfficeAnswer.size()), OfficeAnswer);
        first.type("HELLO\n");
        QCOMPARE(first.take(helloShown().size()), helloShown());
        QCOMPARE(officeAnswered(), QStringLiteral("OSLKV0100"));
        QCOMPARE(session.commands(), QStringList{"JD*OFFICE"});
        QVERIFY(session.isRunning());
    }

    // In a real terminal, a tmux pane: the terminal echoes the command after the prompt,
    // the answer follows on the next row, and the keys that end a terminal session end it
    // with status 0.
    void worksInATerminal_data()
    {
        QTest::addColumn<QString>("endingKey");
        QTest::newRow("Ctrl+D, end of input") << "C-d";
        QTest::newRow("Ctrl+C, SIGINT") << "C-c";
    }
    void worksInATerminal()
    {
        QFETCH(QString, endingKey);
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("tmux")).isEmpty(),
                 "tmux is needed here; scripts/install-deps test installs it");
        // The shell writes down how the console ended: tmux itself sometimes misses a pane's
        // exit status. It outlives a Ctrl+C, which reaches every process of the pane.
        QTemporaryDir folder;
        const QString status = folder.filePath(QStringLiteral("status"));
        Tmux tmux;
        tmux.run({"new-session", "-d", "-s", Tmux::Session, "-x", "80", "-y", "24",
                  "trap : INT; " + shellQuoted(program()) + " --console; echo $? >" + shellQuoted(status)});

        QStringList rows{"KVX-HOST CONSOLE - OFFICE OSLKV0100", "", ">"};
        QTRY_COMPARE_WITH_TIMEOUT(tmux.screen(), rows, WaitMs);
        tmux.typeLine(QStringLiteral("JD*OFFICE"));
        rows.removeLast();
        rows << "> JD*OFFICE"
             << "OFFICE PROFILE"
             << "OFFICE ID: OSLKV0100"
             << "AGENCY: KVX STAND-IN AGENCY"
             << "CITY: OSL"
             << "TERMINAL: KVX-HOST"
             << ""
             << ">";
        QTRY_COMPARE_WITH_TIMEOUT(tmux.screen(), rows, WaitMs);
        tmux.typeLine(QStringLiteral("DACBERGEN"));
        rows.removeLast();
        rows << "> DACBERGEN"
             << "ENTRIES: 2"
             << "BGO | Bergen Airport, Flesland | Bergen | NO"
             << "WOE | Woensdrecht Air Base | Bergen Op Zoom | NL"
             << ""
             << ">";
        QTRY_COMPARE_WITH_TIMEOUT(tmux.screen(), rows, WaitMs);

        tmux.run({QStringLiteral("send-keys"), QStringLiteral("-t"), Tmux::Session, endingKey});
        QTRY_COMPARE_WITH_TIMEOUT(fileContents(status), QByteArray("0\n"), WaitMs);
    }
};

KVX_TEST_MAIN(TestHostConsole)
#include "tst_hostconsole.moc"
