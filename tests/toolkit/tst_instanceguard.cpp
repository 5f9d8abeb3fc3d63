#include "toolkit/InstanceGuard.h"
#include "toolkit/ErrorReporter.h"
#include "InstanceAnswer.h"
#include "toolkit/LocalListener.h"
#include "toolkit/LocalSocket.h"
#include "ServerThread.h"
#include "toolkit/SessionPaths.h"
#include "StaleSocket.h"
#include "TestEnvironment.h"
#include "Timeouts.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <sys/stat.h>
#include <memory>

using namespace kvx;
using Result = InstanceGuard::Result;

// The first instance runs in a thread of its own: the second one waits for its answer,
// which the first could never give from the same thread.
class FirstInstance {
public:
    enum class Loaded { Yes, No };

    explicit FirstInstance(Loaded loaded = Loaded::Yes)
    {
        m_thread.run([this, loaded] {
            m_guard = std::make_unique<InstanceGuard>();
            result = m_guard->acquire();
            QObject::connect(m_guard.get(), &InstanceGuard::activationRequested, m_guard.get(),
                             [this] { ++activations; });
            if (loaded == Loaded::Yes)
                m_guard->setReady();
        });
    }
    ~FirstInstance() { end(); }

    // After `ms`, in the first instance's own thread: its window is loaded, or it ends.
    void loadAfter(int ms)
    {
        m_thread.run([this, ms] { QTimer::singleShot(ms, m_guard.get(), [this] { m_guard->setReady(); }); });
    }
    void endAfter(int ms)
    {
        m_thread.run([this, ms] { QTimer::singleShot(ms, m_guard.get(), [this] { m_guard.reset(); }); });
    }
    void end()
    {
        m_thread.run([this] { m_guard.reset(); });
    }

    Result result = Result::OtherUnreachable;
    std::atomic<int> activations = 0;

private:
    kvx::test::ServerThread m_thread;
    std::unique_ptr<InstanceGuard> m_guard;
};

class TestInstanceGuard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void secondStartBringsTheFirstToTheFront()
    {
        FirstInstance first;
        QCOMPARE(first.result, Result::First);

        for (int start = 1; start <= 2; ++start) {
            InstanceGuard second;
            QCOMPARE(second.acquire(), Result::OtherActivated);
            QTRY_COMPARE(first.activations.load(), start);
        }
    }

    // Two windows of one process (as in the window tests): the second start waits for the
    // answer in an event loop, in which the first one answers.
    void firstInstanceInTheSameThreadAnswersToo()
    {
        InstanceGuard first;
        QCOMPARE(first.acquire(), Result::First);
        first.setReady();
        int activations = 0;
        connect(&first, &InstanceGuard::activationRequested, this, [&] { ++activations; });
        InstanceGuard second;
        QCOMPARE(second.acquire(), Result::OtherActivated);
        QCOMPARE(activations, 1);
    }

    // A start made while the first is still loading waits: it is handed over once the
    // first is loaded, and takes over when the first ends instead (a failed start must
    // not swallow the start after it).
    void startWhileTheFirstLoadsWaitsForItsOutcome_data()
    {
        QTest::addColumn<bool>("firstLoads");
        QTest::newRow("first loads") << true;
        QTest::newRow("first fails") << false;
    }
    void startWhileTheFirstLoadsWaitsForItsOutcome()
    {
        QFETCH(bool, firstLoads);
        FirstInstance first(FirstInstance::Loaded::No);
        QCOMPARE(first.result, Result::First);
        QCOMPARE(test::instanceAnswer("activate\n"), QByteArray("starting\n"));
        QCOMPARE(first.activations.load(), 0);

        const int outcomeMs = test::scaled(500);
        firstLoads ? first.loadAfter(outcomeMs) : first.endAfter(outcomeMs);
        InstanceGuard second;
        QCOMPARE(second.acquire(), firstLoads ? Result::OtherActivated : Result::First);
        QTRY_COMPARE(first.activations.load(), firstLoads ? 1 : 0);
    }

    // An instance going away closes its connections a moment before its lock is free: a
    // start that meets the closed connection waits for the lock and becomes the first,
    // rather than reporting an unreachable instance.
    void startMeetingAnEndingInstanceTakesItsLock()
    {
        QLockFile lock(SessionPaths::instanceLock());
        QVERIFY(lock.tryLock(0));
        kvx::test::ServerThread thread;
        std::unique_ptr<LocalListener> ending;
        bool listening = false;
        thread.run([&] {
            ending = std::make_unique<LocalListener>([](const QByteArray&) { return QByteArray(); });
            listening = ending->listen(SessionPaths::instanceSocket());
        });
        QVERIFY(listening);
        QTimer::singleShot(test::scaled(300), [&] { lock.unlock(); });

        InstanceGuard second;
        QCOMPARE(second.acquire(), Result::First);
        thread.run([&] { ending.reset(); });
    }

    void firstInstanceIgnoresAnythingButItsRequest_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("hangUp");   // the client leaves without waiting for an answer
        QTest::newRow("other word") << QByteArray("quit\n") << false;
        QTest::newRow("request without its line feed") << QByteArray("activate") << true;
        QTest::newRow("longer than a request line") << QByteArray(200, 'a') << false;
        QTest::newRow("request with trailing text") << QByteArray("activate now\n") << false;
    }
    void firstInstanceIgnoresAnythingButItsRequest()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, hangUp);
        FirstInstance first;
        if (hangUp) {
            LocalSocket socket;
            QVERIFY(socket.connectTo(SessionPaths::instanceSocket(), QDeadlineTimer(test::scaled(2000))));
            QVERIFY(socket.write(line, QDeadlineTimer(test::scaled(2000))));
        } else {
            QCOMPARE(test::instanceAnswer(line), QByteArray());
        }
        // It still serves the real request afterwards, and only that one counts.
        for (int request = 1; request <= 2; ++request) {
            QCOMPARE(test::instanceAnswer("activate\n"), QByteArray("ok\n"));
            QTRY_COMPARE(first.activations.load(), request);
        }
    }

    void endedFirstInstanceLeavesTheNextStartFirst_data()
    {
        QTest::addColumn<bool>("crashed");
        QTest::newRow("closed") << false;
        QTest::newRow("crashed, leaving its socket") << true;
    }
    void endedFirstInstanceLeavesTheNextStartFirst()
    {
        QFETCH(bool, crashed);
        {
            FirstInstance first;
            QCOMPARE(first.result, Result::First);
        }
        QVERIFY(!QFile::exists(SessionPaths::instanceSocket()));
        if (crashed)
            test::leaveStaleSocket(SessionPaths::instanceSocket());

        FirstInstance next;
        QCOMPARE(next.result, Result::First);
        InstanceGuard second;
        QCOMPARE(second.acquire(), Result::OtherActivated);
        QTRY_COMPARE(next.activations.load(), 1);
    }

    // A lock is read to find its holder: one that is no small regular file of the agent's
    // (a link to a device, a pipe) is left alone and the start says why at once.
    void lockThatIsNoLockFileIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("link to /dev/zero") << "zero" << "is a link; it is left alone";
        QTest::newRow("link to /dev/null") << "null" << "is a link; it is left alone";
        QTest::newRow("named pipe") << "pipe" << "is not a regular file; it is left alone";
    }
    void lockThatIsNoLockFileIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString lock = SessionPaths::instanceLock();
        const QByteArray native = QFile::encodeName(lock);
        if (kind == u"pipe")
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/") + kind, lock));
        InstanceGuard guard;
        const Result result = guard.acquire();
        QFile::remove(lock);
        QCOMPARE(result, Result::OtherUnreachable);
        QVERIFY2(guard.unreachableReason().contains(reason), qPrintable(guard.unreachableReason()));
    }

    // Something else standing at the instance socket's path (a folder, a file) is the
    // agent's own: it is neither removed nor bound over, and the start says what it is.
    void socketPathThatIsNoSocketIsLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << "a folder";
        QTest::newRow("regular file") << "a file";
    }
    void socketPathThatIsNoSocketIsLeftAlone()
    {
        QFETCH(QString, kind);
        const QString socket = SessionPaths::instanceSocket();
        const QString file = kind == u"a folder" ? socket + QStringLiteral("/notes") : socket;
        QVERIFY(kind != u"a folder" || QDir().mkdir(socket));
        QFile notes(file);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("kept");
        notes.close();

        QString error;
        try {
            InstanceGuard guard;
            (void)guard.acquire();
        } catch (const ComponentError& e) {
            error = e.description;
        }
        QVERIFY(notes.open(QIODevice::ReadOnly));
        const QByteArray kept = notes.readAll();
        notes.close();
        QFile::remove(file);
        QDir().rmdir(socket);
        QCOMPARE(error, QStringLiteral("The socket path %1 is %2, not a socket; it is left alone.").arg(socket, kind));
        QCOMPARE(kept, QByteArray("kept"));
    }
};

KVX_TEST_MAIN(TestInstanceGuard)
#include "tst_instanceguard.moc"
