#include "HostFixture.h"
#include "HostProcess.h"
#include "IdleClients.h"
#include "ProcessProbe.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/HostSession.h"
#include "toolkit/LocalSocket.h"
#include "toolkit/OfficeProfile.h"
#include "toolkit/SessionPaths.h"
#include "StaleSocket.h"
#include "TestEnvironment.h"
#include "Timeouts.h"
#include "Transcript.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <grp.h>
#include <optional>
#include <unistd.h>
#include <sys/stat.h>
#include <memory>
#include <vector>

using namespace kvx;

namespace {
const int WaitMs = kvx::test::scaled(20000);
constexpr uid_t Nobody = 65534;

// Runs `process` as the user nobody (which needs root).
void asNobody(QProcess& process)
{
    process.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            ::_exit(127);
    });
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

// Reads the program's standard output until it holds `text`; all it read.
QString outputUpTo(QProcess& process, const QString& text)
{
    QString output;
    while (!output.contains(text) && process.waitForReadyRead(WaitMs))
        output += QString::fromUtf8(process.readAllStandardOutput());
    return output;
}
} // namespace

// The kvx-host program itself, started as a process in the test's runtime folder.
class TestKvxHost : public QObject {
    Q_OBJECT
    QTemporaryDir m_files;   // files that stand where a log is asked for

    static QString program() { return QCoreApplication::applicationDirPath() + QStringLiteral("/kvx-host"); }

    // Reads the program's output up to the line telling where it listens.
    static QString listeningLine(QProcess& process)
    {
        QByteArray output;
        while (!output.contains('\n') && process.waitForReadyRead(WaitMs))
            output += process.readAllStandardOutput();
        return QString::fromUtf8(output).trimmed();
    }

private Q_SLOTS:
    void cleanup() { QFile::remove(SessionPaths::sessionSocket()); }

    void servesUntilSignalledAndRemovesItsSocket_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void servesUntilSignalledAndRemovesItsSocket()
    {
        QFETCH(int, signalNumber);
        const QString socket = SessionPaths::sessionSocket();
        QTemporaryDir folder;
        const QString log = folder.filePath(QStringLiteral("requests.jsonl"));

        QProcess host;
        host.start(program(), {QStringLiteral("--office"), QStringLiteral("BGOKV0200"), QStringLiteral("--log"), log});
        QVERIFY(host.waitForStarted(WaitMs));
        const QString line = listeningLine(host);
        QVERIFY2(line.contains("listening on " + socket), qPrintable(line));

        const QString answer = HostSession::Create()->SendCommand(OfficeProfile().BuildQuery(ProfileRecord()));
        QCOMPARE(OfficeProfile().ParseResponse(answer).Item(QVariant(OfficeIdKey)).toString(), QStringLiteral("BGOKV0200"));
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject entry = QJsonDocument::fromJson(file.readLine()).object();
        QCOMPARE(entry["kind"].toString(), QStringLiteral("profile"));
        QCOMPARE(entry["answer"].toString(), answer);
        QCOMPARE(file.permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

        QCOMPARE(::kill(pid_t(host.processId()), signalNumber), 0);
        QVERIFY(host.waitForFinished(WaitMs));
        QCOMPARE(host.exitStatus(), QProcess::NormalExit);
        QCOMPARE(host.exitCode(), 0);
        QVERIFY(!QFile::exists(socket));
    }

    void socketOptionChoosesWhereToListen()
    {
        QTemporaryDir folder;
        const QString socket = folder.filePath(QStringLiteral("other.sock"));
        QProcess host;
        host.start(program(), {QStringLiteral("--socket"), socket});
        QVERIFY(host.waitForStarted(WaitMs));
        QVERIFY2(listeningLine(host).contains("listening on " + socket), qPrintable(socket));
        QVERIFY(QFile::exists(socket));
        QVERIFY(!QFile::exists(SessionPaths::sessionSocket()));
        host.terminate();
        QVERIFY(host.waitForFinished(WaitMs));
        QVERIFY(!QFile::exists(socket));
    }

    // Without a window each exchange is printed as the screen shows it, unless --quiet.
    void printsEachExchangeUnlessQuiet_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("printed");
        QTest::newRow("by default") << QStringList{} << true;
        QTest::newRow("--quiet") << QStringList{"--quiet"} << false;
    }
    void printsEachExchangeUnlessQuiet()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, printed);
        QProcess host;
        host.start(program(), arguments);
        QVERIFY(host.waitForStarted(WaitMs));
        QVERIFY(listeningLine(host).contains("listening on"));

        const QString command = QStringLiteral("FQIOSL-LON/01SEP/ALH/CC");
        const QString shown = exchangeLines(command, HostSession::Create()->SendCommand(command)).join(u'\n');
        QString output = printed ? outputUpTo(host, shown) : QString();
        host.terminate();
        QVERIFY(host.waitForFinished(WaitMs));
        output += QString::fromUtf8(host.readAllStandardOutput());
        QCOMPARE(output.contains(shown), printed);
        QVERIFY2(output.endsWith(" removed\n"), qPrintable(output));
    }

    void helpTellsWhereExchangesShow()
    {
        QProcess help;
        help.start(program(), {QStringLiteral("--help")});
        QVERIFY(help.waitForFinished(WaitMs));
        const QString text = QString::fromUtf8(help.readAllStandardOutput());
        for (const char* part : {"--window", "KVX Session - <office id>", "--quiet", "standard output"})
            QVERIFY2(text.contains(QLatin1String(part)), part);
    }

    void windowWithoutADisplayIsRefused()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        QProcess host;
        host.setProcessEnvironment(environment);
        host.start(program(), {QStringLiteral("--window")});
        QVERIFY(host.waitForFinished(WaitMs));
        QCOMPARE(host.exitStatus(), QProcess::NormalExit);
        QCOMPARE(host.exitCode(), 1);
        const QString errors = QString::fromUtf8(host.readAllStandardError());
        QVERIFY2(errors.contains("--window needs a display"), qPrintable(errors));
        QVERIFY(!QFile::exists(SessionPaths::sessionSocket()));
    }

    // A signal ends a session with a window as closing the window does: the socket goes,
    // and the window's place is kept in its own settings file.
    void windowSessionEndsOnASignal()
    {
        const QString settings = test::TestEnvironment::current().configHome() + QStringLiteral("/kvx/kvx-host.conf");
        QFile::remove(settings);
        QProcess host;
        host.start(program(), {QStringLiteral("--window")});   // offscreen, as every test
        QVERIFY(host.waitForStarted(WaitMs));
        QVERIFY(listeningLine(host).contains("listening on"));
        const QString answer = HostSession::Create()->SendCommand(OfficeProfile().BuildQuery(ProfileRecord()));
        QCOMPARE(OfficeProfile().ParseResponse(answer).Item(QVariant(OfficeIdKey)).toString(), QStringLiteral("OSLKV0100"));

        host.terminate();
        QVERIFY(host.waitForFinished(WaitMs));
        QCOMPARE(host.exitStatus(), QProcess::NormalExit);
        QCOMPARE(host.exitCode(), 0);
        QVERIFY(!QFile::exists(SessionPaths::sessionSocket()));
        QFile file(settings);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("Geometry="));
    }

    // A ping says whether a session there would serve this user: a live one, yes; a socket
    // left by a crash or none at all, no; and no as well, saying why, where the socket's
    // permissions keep this user out or the session runs as another user, who would
    // close the connection at once.
    void pingTellsWhetherASessionListens_data()
    {
        QTest::addColumn<QString>("socket");   // "live", "stale", "none" or "another user's"
        QTest::addColumn<bool>("pingAsAnother");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        QTest::newRow("live session") << "live" << false << 0 << "a session listens at";
        QTest::newRow("socket left by a crash") << "stale" << false << 1 << "No session listens at";
        QTest::newRow("no socket") << "none" << false << 1 << "No session listens at";
        QTest::newRow("another user's ping, kept out by the socket")
            << "live" << true << 1 << "refused this user (uid 65534): Permission denied.";
        QTest::newRow("a session of another user")
            << "another user's" << false << 1 << "runs as uid 65534 and serves no other user";
    }
    void pingTellsWhetherASessionListens()
    {
        QFETCH(QString, socket);
        QFETCH(bool, pingAsAnother);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        if ((pingAsAnother || socket == "another user's") && ::getuid() != 0)
            QSKIP("acting as another user needs root");
        QString path = SessionPaths::sessionSocket();
        std::optional<test::HostFixture> live;
        QTemporaryDir othersFolder;
        QProcess othersSession;
        if (socket == "live")
            live.emplace();
        if (socket == "stale")
            test::leaveStaleSocket(path);
        if (socket == "another user's") {
            QCOMPARE(::chown(QFile::encodeName(othersFolder.path()).constData(), Nobody, Nobody), 0);
            path = othersFolder.filePath(QStringLiteral("pellam.sock"));
            asNobody(othersSession);
            othersSession.start(program(), {QStringLiteral("--socket"), path});
            QVERIFY2(listeningLine(othersSession).contains("listening on"),
                     qPrintable(QString::fromUtf8(othersSession.readAllStandardError())));
        }

        QProcess ping;
        ping.setProcessChannelMode(QProcess::MergedChannels);
        if (pingAsAnother)
            asNobody(ping);
        ping.start(program(), {QStringLiteral("--ping"), QStringLiteral("--socket"), path});
        QVERIFY(ping.waitForFinished(WaitMs));
        const QString output = QString::fromUtf8(ping.readAll());
        QCOMPARE(ping.exitCode(), exitCode);
        QVERIFY2(output.contains(said), qPrintable(output));
        // A ping starts nothing and removes nothing.
        QCOMPARE(QFile::exists(path), socket != "none");
        if (live)
            QCOMPARE(live->commands(), QStringList{});
        if (othersSession.state() != QProcess::NotRunning) {
            othersSession.terminate();
            QVERIFY(othersSession.waitForFinished(WaitMs));
        }
    }

    void refusesToStart_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("liveSession");
        QTest::addColumn<QString>("message");
        QTest::newRow("a session already runs") << QStringList{} << true << "already listening";
        QTest::newRow("office with a blank") << QStringList{"--office", "OSL KV"} << false << "office identifier";
        QTest::newRow("empty office") << QStringList{"--office", ""} << false << "office identifier";
        // One the window would refuse at every start ("General Error").
        QTest::newRow("office in lower case") << QStringList{"--office", "oslkv0100"} << false << "as KVX takes it";
        QTest::newRow("office not starting with three letters")
            << QStringList{"--office", "OS1KV0100"} << false << "as KVX takes it";
        QTest::newRow("log in a missing folder")
            << QStringList{"--log", "/nonexistent-kvx-folder/log.jsonl"} << false << "Cannot open the log";
        // The log holds every itinerary: only a file no one else may read or write is taken.
        const QString shared = m_files.filePath(QStringLiteral("shared.jsonl"));
        QFile(shared).open(QIODevice::WriteOnly);
        QFile::setPermissions(shared, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        QTest::newRow("log others may read") << QStringList{"--log", shared} << false << "others may read or write it (mode 0644)";
        const QString link = m_files.filePath(QStringLiteral("link.jsonl"));
        QFile::link(m_files.filePath(QStringLiteral("elsewhere.jsonl")), link);
        QTest::newRow("log behind a link") << QStringList{"--log", link} << false << "it is a symbolic link";
        const QString fifo = m_files.filePath(QStringLiteral("fifo.jsonl"));
        ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
        QTest::newRow("log that is a pipe") << QStringList{"--log", fifo} << false << "Cannot open the log";
        // The lock beside the socket is read to find its holder: a link to a device would
        // hold the start up for good.
        const QString zero = m_files.filePath(QStringLiteral("zero.sock"));
        QFile::link(QStringLiteral("/dev/zero"), zero + QStringLiteral(".lock"));
        QTest::newRow("lock that is a link to /dev/zero")
            << QStringList{"--socket", zero} << false << "zero.sock.lock is a link; it is left alone";
        // What stands at the socket's path is the agent's own unless it is a socket.
        const QString folder = m_files.filePath(QStringLiteral("folder.sock"));
        QDir().mkdir(folder);
        QTest::newRow("socket path that is a folder")
            << QStringList{"--socket", folder} << false << folder + " is a folder, not a socket; it is left alone.";
        const QString file = m_files.filePath(QStringLiteral("file.sock"));
        QFile(file).open(QIODevice::WriteOnly);
        QTest::newRow("socket path that is a file")
            << QStringList{"--socket", file} << false << file + " is a file, not a socket; it is left alone.";
        QTest::newRow("socket path too long for a socket address")
            << QStringList{"--socket", "/tmp/" + QString(120, 'k') + ".sock"} << false
            << "is 130 bytes long; a Unix socket address holds at most 107.";
    }
    void refusesToStart()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, liveSession);
        QFETCH(QString, message);
        std::optional<test::HostFixture> live;
        if (liveSession)
            live.emplace(QStringLiteral("BGOKV0200"));

        QProcess host;
        host.start(program(), arguments);
        QVERIFY(host.waitForFinished(WaitMs));
        QCOMPARE(host.exitStatus(), QProcess::NormalExit);
        QCOMPARE(host.exitCode(), 1);
        const QString errors = QString::fromUtf8(host.readAllStandardError());
        QVERIFY2(errors.contains(message), qPrintable(errors));

        if (live) {
            const QString answer = HostSession::Create()->SendCommand(OfficeProfile().BuildQuery(ProfileRecord()));
            QCOMPARE(OfficeProfile().ParseResponse(answer).Item(QVariant(OfficeIdKey)).toString(), QStringLiteral("BGOKV0200"));
        }
    }
    // Many idle connections use up the descriptors: the session keeps its socket and keeps
    // listening, says so once, closes the connections that arrive meanwhile instead of
    // leaving them waiting, does not spin, and serves again once descriptors are free.
    void descriptorShortageKeepsTheSocket()
    {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
        // The sanitizer runtime opens a pipe of its own to check an object's type: out of
        // descriptors, it reports the server's own signal as a bad object and ends it.
        QSKIP("the sanitizer runtime itself needs descriptors; the plain build runs this");
#endif
#endif
        test::HostProcess host;
        QVERIFY(host.isListening());
        QVERIFY(test::limitDescriptors(host.pid(), test::openDescriptors(host.pid()) + 4));
        test::IdleClients idle(SessionPaths::sessionSocket(), 100);
        QTRY_VERIFY_WITH_TIMEOUT(host.errors().contains("Out of file descriptors"), WaitMs);

        LocalSocket late;
        QVERIFY(late.connectTo(SessionPaths::sessionSocket(), QDeadlineTimer(WaitMs)));
        QByteArray nothing;
        QVERIFY(!late.read(nothing, QDeadlineTimer(WaitMs)));
        QCOMPARE(late.error(), LocalSocket::Error::Closed);

        const qint64 before = test::processorMs(host.pid());
        QTest::qWait(2000);
        QVERIFY2(test::processorMs(host.pid()) - before < 200, "the session spins while out of descriptors");
        QVERIFY(host.isRunning());
        QVERIFY(QFile::exists(SessionPaths::sessionSocket()));

        idle.closeAll();
        QTRY_COMPARE_WITH_TIMEOUT(officeAnswered(), QStringLiteral("OSLKV0100"), WaitMs);
        QCOMPARE(host.errors().count("Out of file descriptors"), 1);
    }

    // Beyond 256 clients each new connection is closed at once, with one line to say so;
    // the session serves again as soon as a place is free.
    void clientsBeyondTheLimitAreClosed()
    {
        test::HostProcess host;
        QVERIFY(host.isListening());
        test::IdleClients idle(SessionPaths::sessionSocket(), 300);
        QVERIFY(idle.connected() > 256);
        QTRY_COMPARE_WITH_TIMEOUT(idle.closedByPeer(), idle.connected() - 256, WaitMs);
        // The line is printed by the main thread, after the server's thread has closed.
        QTRY_COMPARE_WITH_TIMEOUT(host.errors().count("Reached the limit of 256 clients"), 1, WaitMs);

        idle.closeAll();
        QTRY_COMPARE_WITH_TIMEOUT(officeAnswered(), QStringLiteral("OSLKV0100"), WaitMs);
        QVERIFY(host.isRunning());
        QCOMPARE(host.errors().count("Reached the limit of 256 clients"), 1);
    }

    // Sessions started at the same instant: one serves the socket, the others say so and end.
    void startsAtTheSameInstantLeaveOneSession()
    {
        std::vector<std::unique_ptr<QProcess>> hosts;
        for (int n = 0; n < 6; ++n) {
            hosts.push_back(std::make_unique<QProcess>());
            hosts.back()->start(program(), {});
        }
        const auto running = [&] {
            int count = 0;
            for (const auto& host : hosts)
                count += host->state() != QProcess::NotRunning;
            return count;
        };
        QTRY_COMPARE_WITH_TIMEOUT(running(), 1, WaitMs);
        for (const auto& host : hosts) {
            if (host->state() != QProcess::NotRunning)
                continue;
            QCOMPARE(host->exitCode(), 1);
            const QString errors = QString::fromUtf8(host->readAllStandardError());
            QVERIFY2(errors.contains("already listening"), qPrintable(errors));
        }
        QCOMPARE(officeAnswered(), QStringLiteral("OSLKV0100"));
        for (const auto& host : hosts) {
            if (host->state() == QProcess::NotRunning)
                continue;
            host->terminate();
            QVERIFY(host->waitForFinished(WaitMs));
        }
        QVERIFY(!QFile::exists(SessionPaths::sessionSocket()));
        QVERIFY(!QFile::exists(SessionPaths::sessionSocket() + ".lock"));
    }

    // The lock beside the socket: a session that holds it, even before it listens, keeps a
    // second one out; a killed session's lock and socket are taken over.
    void lockBesideTheSocket()
    {
        const QString socket = SessionPaths::sessionSocket();
        {
            QLockFile starting(socket + ".lock");
            QVERIFY(starting.tryLock(0));
            QProcess second;
            second.start(program(), {});
            QVERIFY(second.waitForFinished(WaitMs));
            QCOMPARE(second.exitCode(), 1);
            const QString errors = QString::fromUtf8(second.readAllStandardError());
            QVERIFY2(errors.contains(QStringLiteral("process %1 holds").arg(QCoreApplication::applicationPid())),
                     qPrintable(errors));
        }
        {
            test::HostProcess killed;
            QVERIFY(killed.isListening());
            killed.kill();
        }
        QVERIFY(QFile::exists(socket + ".lock"));
        test::HostProcess next;
        QVERIFY(next.isListening());
        QCOMPARE(officeAnswered(), QStringLiteral("OSLKV0100"));
    }
};

KVX_TEST_MAIN(TestKvxHost)
#include "tst_kvxhost.moc"
