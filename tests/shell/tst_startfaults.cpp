#include "HostFixture.h"
#include "HostProcess.h"
#include "IdleClients.h"
#include "InstanceAnswer.h"
#include "ProcessProbe.h"
#include "toolkit/SessionPaths.h"
#include "toolkit/SettingsFile.h"
#include "TestEnvironment.h"
#include "Timeouts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace kvx;

namespace {

// Generous waits for processes starting on a busy machine; nothing here measures speed.
const int StartWaitMs = kvx::test::scaled(60000);

// The real program, set up to start as an agent starts it, with the test's own folders
// and session.
std::unique_ptr<QProcess> kvxProcess()
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process->setProcessEnvironment(env);
    process->setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/kvx"));
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    return process;
}

std::unique_ptr<QProcess> startKvx()
{
    auto process = kvxProcess();
    process->start();
    return process;
}

// A start beside a running window: it hands over and ends well.
bool handsOver()
{
    auto later = startKvx();
    return later->waitForFinished(StartWaitMs) && later->exitStatus() == QProcess::NormalExit && later->exitCode() == 0;
}

// The agent's home folder as the user database gives it.
QByteArray homeOfThisUser()
{
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? QByteArray(entry->pw_dir) : QByteArray();
}

// True once an instance answers on the instance socket.
bool instanceListens()
{
    QLocalSocket socket;
    socket.connectToServer(SessionPaths::instanceSocket());
    return socket.waitForConnected(200);
}

// True once the instance's window is loaded: it confirms the request to come to the front
// (while loading, it answers that it is still starting).
bool instanceLoaded() { return test::instanceAnswer("activate\n") == "ok\n"; }

int running(const std::vector<std::unique_ptr<QProcess>>& processes)
{
    int count = 0;
    for (const auto& p : processes)
        count += p->state() != QProcess::NotRunning;
    return count;
}

void terminate(QProcess& process)
{
    ::kill(pid_t(process.processId()), SIGTERM);
    process.waitForFinished(StartWaitMs);
}

} // namespace

class TestStartFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(QFileInfo(QCoreApplication::applicationDirPath() + "/kvx").isExecutable()); }

    // An instance killed outright leaves its lock file and socket behind; the next start
    // takes them over and is the window a later start brings to the front.
    void lockOfAKilledInstanceIsTakenOver()
    {
        test::HostFixture host;
        auto killed = startKvx();
        QTRY_VERIFY_WITH_TIMEOUT(instanceListens(), StartWaitMs);
        ::kill(pid_t(killed->processId()), SIGKILL);
        QVERIFY(killed->waitForFinished(StartWaitMs));
        QVERIFY(QFileInfo::exists(SessionPaths::instanceLock()));

        auto next = startKvx();
        QTRY_VERIFY_WITH_TIMEOUT(instanceListens(), StartWaitMs);
        auto later = startKvx();
        QVERIFY(later->waitForFinished(StartWaitMs));
        QCOMPARE(later->exitStatus(), QProcess::NormalExit);
        QCOMPARE(later->exitCode(), 0);
        QCOMPARE(next->state(), QProcess::Running);
        terminate(*next);
    }

    // Ten starts at once: one window stays, the nine others hand over to it and end.
    void tenStartsAtOnceLeaveOneWindow()
    {
        test::HostFixture host;
        std::vector<std::unique_ptr<QProcess>> starts;
        for (int i = 0; i < 10; ++i)
            starts.push_back(startKvx());
        QTRY_COMPARE_WITH_TIMEOUT(running(starts), 1, StartWaitMs);
        for (const auto& p : starts) {
            if (p->state() != QProcess::NotRunning)
                continue;
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
        }
        QVERIFY(instanceLoaded());
        for (const auto& p : starts)
            if (p->state() != QProcess::NotRunning)
                terminate(*p);
        QCOMPARE(running(starts), 0);
    }
    // A window waiting for a frozen session keeps serving its instance socket: a later
    // start waits for it to load instead of giving up, and hands over once the session,
    // thawed, has answered the command the window sent.
    void windowWaitingForAFrozenSessionStillHandsOver()
    {
        test::HostProcess host;
        QVERIFY(host.isListening());
        host.freeze();
        auto first = startKvx();   // an empty store: it asks the session for the office
        QTRY_VERIFY_WITH_TIMEOUT(instanceListens(), StartWaitMs);
        auto later = startKvx();
        // Longer than a start gives an instance that does not answer, shorter than the
        // window's wait for the session.
        QVERIFY(!later->waitForFinished(4000));
        host.thaw();
        QVERIFY(later->waitForFinished(StartWaitMs));
        QCOMPARE(later->exitCode(), 0);
        QCOMPARE(first->state(), QProcess::Running);
        QTRY_COMPARE_WITH_TIMEOUT(host.commands(), QStringList{"JD*OFFICE"}, StartWaitMs);
        terminate(*first);
    }

    // A store that is a named pipe is never opened: the window starts (with a message about
    // the store) and a later start hands over to it. The pipe stays as it was.
    void storeThatIsAPipeHoldsUpNoStart()
    {
        test::HostFixture host;
        const QString file = SettingsFile(QStringLiteral("kvx")).path();
        const QByteArray store = QFile::encodeName(file);
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QCOMPARE(::mkfifo(store.constData(), 0600), 0);
        auto first = startKvx();
        QTRY_VERIFY_WITH_TIMEOUT(instanceLoaded(), StartWaitMs);
        QVERIFY(handsOver());
        // Nobody has the pipe open for reading: opening it to write finds no reader.
        QCOMPARE(::open(store.constData(), O_WRONLY | O_NONBLOCK), -1);
        QCOMPARE(errno, ENXIO);
        struct stat info {};
        QVERIFY(::lstat(store.constData(), &info) == 0 && S_ISFIFO(info.st_mode));
        terminate(*first);
        QVERIFY(QFile::remove(file));
    }

    // Hundreds of idle connections to the instance socket while descriptors are short:
    // the window does not spin, drops the peers that say nothing, and a later start still
    // hands over to it.
    void instanceSocketAtTheDescriptorLimit()
    {
        test::HostFixture host;
        auto first = startKvx();
        QTRY_VERIFY_WITH_TIMEOUT(instanceLoaded(), StartWaitMs);
        const qint64 pid = first->processId();
        QVERIFY(test::limitDescriptors(pid, test::openDescriptors(pid) + 4));
        test::IdleClients idle(SessionPaths::instanceSocket(), 300);
        QVERIFY(idle.connected() > 0);

        const qint64 before = test::processorMs(pid);
        QTest::qWait(2000);
        QVERIFY2(test::processorMs(pid) - before < 200, "the window spins while out of descriptors");
        QTRY_COMPARE_WITH_TIMEOUT(idle.closedByPeer(), idle.connected(), test::scaled(10000));
        idle.closeAll();
        QVERIFY(handsOver());
        QCOMPARE(first->state(), QProcess::Running);
        terminate(*first);
    }

    // Without HOME (nor XDG_CONFIG_HOME) the store is in the home folder the user database
    // gives. That folder is replaced, for the window alone, by a temporary one holding a
    // stored request: its point of sale comes back, so no office query is sent.
    void withoutHomeTheStoreIsInTheUsersHome()
    {
        constexpr int NoPrivateMounts = 77;
        const QByteArray home = homeOfThisUser();
        QTemporaryDir fakeHome;
        const QByteArray fake = QFile::encodeName(fakeHome.path());
        QVERIFY(!home.isEmpty());
        {
            QSettings store(fakeHome.filePath(".config/kvx/kvx.conf"), QSettings::IniFormat);
            store.setValue("Settings/Origin", "OSL");
            store.setValue("Settings/Sales", "BGO");
        }
        test::HostFixture host;
        auto kvx = kvxProcess();
        QProcessEnvironment env = kvx->processEnvironment();
        env.remove(QStringLiteral("HOME"));
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        kvx->setProcessEnvironment(env);
        kvx->setArguments({QStringLiteral("--quit-when-ready")});
        kvx->setChildProcessModifier([&] {
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || ::mount(fake.constData(), home.constData(), nullptr, MS_BIND, nullptr) != 0)
                ::_exit(NoPrivateMounts);
        });
        kvx->start();
        QVERIFY(kvx->waitForFinished(StartWaitMs));
        if (kvx->exitCode() == NoPrivateMounts)
            QSKIP("a private mount of the home folder needs root and mount namespaces");
        QCOMPARE(kvx->exitCode(), 0);
        QCOMPARE(host.entries(QStringLiteral("profile")).size(), 0);
    }
};

KVX_TEST_MAIN(TestStartFaults)
#include "tst_startfaults.moc"
