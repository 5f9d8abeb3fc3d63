#include "HostFixture.h"
#include "toolkit/SessionPaths.h"
#include "TestEnvironment.h"
#include "Timeouts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <memory>
#include <vector>

using namespace kvx;

namespace {

// Generous waits for processes starting on a busy machine; nothing here measures speed.
const int StartWaitMs = kvx::test::scaled(60000);

// The real program, started as an agent starts it, with the test's own folders and session.
std::unique_ptr<QProcess> startKvx()
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process->setProcessEnvironment(env);
    process->setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/kvx"));
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start();
    return process;
}

// True once an instance answers on the instance socket.
bool instanceListens()
{
    QLocalSocket socket;
    socket.connectToServer(SessionPaths::instanceSocket());
    return socket.waitForConnected(200);
}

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
        QVERIFY(instanceListens());
        for (const auto& p : starts)
            if (p->state() != QProcess::NotRunning)
                terminate(*p);
        QCOMPARE(running(starts), 0);
    }
};

KVX_TEST_MAIN(TestStartFaults)
#include "tst_startfaults.moc"
