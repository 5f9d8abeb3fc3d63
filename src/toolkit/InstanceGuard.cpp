/*
 * Lets one instance run at a time and has a later start hand over to it. acquire() tries for the
 * lock file; the winner listens on a local socket, and a loser asks the owner there to come
 * forward. The reply decides whether this start ends, waits or tries for the lock again. Waiting
 * runs an event loop, so other events of this thread are handled during acquire(). m_unreachable
 * keeps the reason for a failed attempt.
 */
#include "toolkit/InstanceGuard.h"

#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/LocalListener.h"
#include "toolkit/LocalSocket.h"
#include "toolkit/SessionPaths.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLockFile>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>

namespace kvx {
namespace {
// The request is compared without its line end, which is added on writing. The replies include
// theirs, because the asking side compares the whole reply.
const QByteArray Activate = "activate";
const QByteArray Done = "ok\n";
const QByteArray Starting = "starting\n";
constexpr int ReachMs = 3000;
constexpr int RetryMs = 100;

// Runs `loop` until something quits it or the deadline passes.
void waitInEventLoop(QEventLoop& loop, const QDeadlineTimer& deadline)
{
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(int(std::max<qint64>(deadline.remainingTime(), 0)));
    loop.exec();
}

void pause(int ms)
{
    QEventLoop loop;
    waitInEventLoop(loop, QDeadlineTimer(ms));
}
} // namespace

InstanceGuard::InstanceGuard(QObject* parent) : QObject(parent) {}
InstanceGuard::~InstanceGuard() = default;

InstanceGuard::Result InstanceGuard::acquire()
{
    const QString socket = SessionPaths::instanceSocket();
    // Checked before the lock object exists, so a bad lock file is reported and not touched.
    if (const QString problem = SessionPaths::lockFileProblem(SessionPaths::instanceLock()); !problem.isEmpty()) {
        m_unreachable = problem;
        return Result::OtherUnreachable;
    }
    // A lock whose owner process is gone counts as stale and is taken over.
    m_lock = std::make_unique<QLockFile>(SessionPaths::instanceLock());
    // Zero also turns off staleness by age, so an instance that has run for hours keeps its lock.
    m_lock->setStaleLockTime(0);
    const QDeadlineTimer startWait(StartWaitMs);
    // Only a Starting reply leads to another round; every other answer returns.
    for (;;) {
        if (takeLock(socket))
            return Result::First;
        switch (askOtherToActivate(socket)) {
        case Answer::LockTaken:
            return Result::First;
        case Answer::Activated:
            m_lock.reset();
            return Result::OtherActivated;
        case Answer::Ending:
            // The owner's socket can close before its lock is released, so the lock is tried
            // repeatedly for up to 3 s.
            if (takeLockWithin(socket, ReachMs))
                return Result::First;
            m_lock.reset();
            return Result::OtherUnreachable;
        case Answer::Unreachable:
            // One last try, in case the owner went away while it was being asked.
            if (takeLock(socket))
                return Result::First;
            m_lock.reset();
            return Result::OtherUnreachable;
        case Answer::Starting:
            // Tested only after a reply, and one round of asking can take up to 3 s, so the whole
            // wait may run past StartWaitMs.
            if (startWait.hasExpired()) {
                m_unreachable = QStringLiteral("The instance at %1 was still starting after %2 s.")
                                    .arg(socket).arg(StartWaitMs / 1000);
                m_lock.reset();
                return Result::OtherUnreachable;
            }
            pause(RetryMs);
        }
    }
}

bool InstanceGuard::takeLock(const QString& socket)
{
    // Does not wait for the lock. Whoever gets it listens at once, since other starts look for the
    // socket; if listening fails, the exception leaves acquire().
    if (!m_lock->tryLock(0))
        return false;
    listen(socket);
    return true;
}

bool InstanceGuard::takeLockWithin(const QString& socket, int ms)
{
    const QDeadlineTimer deadline(ms);
    // The lock is tried before the deadline is looked at, so there is at least one attempt.
    while (!takeLock(socket)) {
        if (deadline.hasExpired())
            return false;
        pause(RetryMs);
    }
    return true;
}

void InstanceGuard::listen(const QString& path)
{
    // We hold the lock, so a socket file there is stale.
    m_listener = std::make_unique<LocalListener>([this](const QByteArray& line) {
        if (line != Activate)
            return QByteArray();
        // Until m_ready is set, the asker is told to come back and no activation is signalled.
        if (!m_ready)
            return Starting;
        // Emitted before the reply, so directly connected slots have run by the time the other
        // start reads "ok".
        Q_EMIT activationRequested();
        return Done;
    });
    if (!m_listener->listen(path))
        throw ComponentError(err::SessionFailure, m_listener->errorString());
}

InstanceGuard::Answer InstanceGuard::askOtherToActivate(const QString& path)
{
    // Waits in an event loop rather than in blocking calls, so that the running instance
    // answers even when it shares this thread. The first instance may hold the lock a
    // moment before it listens, so a refused connection is tried again until the deadline;
    // one that ends meanwhile leaves its lock to this start.
    const QDeadlineTimer deadline(ReachMs);
    LocalSocket socket;
    while (!socket.connectTo(path, QDeadlineTimer(0))) {
        if (takeLock(path))
            return Answer::LockTaken;
        // Gives up when less than a full pause is left, keeping the wait within ReachMs.
        if (deadline.remainingTime() < RetryMs) {
            m_unreachable = QStringLiteral("No instance answered at %1 within %2 ms: %3.")
                                .arg(path).arg(ReachMs).arg(socket.errorString());
            return Answer::Unreachable;
        }
        pause(RetryMs);
    }
    if (!socket.write(Activate + '\n', deadline)) {
        m_unreachable = QStringLiteral("The instance at %1 did not take the request: %2.").arg(path, socket.errorString());
        // A closed connection suggests the owner is ending and its lock will come free; other
        // write errors give no such hope.
        return socket.error() == LocalSocket::Error::Closed ? Answer::Ending : Answer::Unreachable;
    }

    QByteArray reply;
    QEventLoop loop;
    QSocketNotifier readable(socket.descriptor(), QSocketNotifier::Read);
    QObject::connect(&readable, &QSocketNotifier::activated, &loop, [&] {
        // Stops on a read failure or a complete line; a partial reply keeps the loop waiting until
        // the deadline.
        if (!socket.read(reply, QDeadlineTimer(0)) || reply.contains('\n'))
            loop.quit();
    });
    waitInEventLoop(loop, deadline);
    // The reply is judged before the socket's error, so a confirmation followed by a close still
    // counts.
    if (reply == Done)
        return Answer::Activated;
    if (reply == Starting)
        return Answer::Starting;
    if (socket.error() == LocalSocket::Error::Closed) {
        m_unreachable = QStringLiteral("The instance at %1 closed the connection without confirming the request.").arg(path);
        return Answer::Ending;
    }
    if (!reply.isEmpty())
        m_unreachable = QStringLiteral("The instance at %1 answered something other than its confirmation.").arg(path);
    else
        m_unreachable = QStringLiteral("The instance at %1 took the request but did not answer within %2 ms.").arg(path).arg(ReachMs);
    return Answer::Unreachable;
}

} // namespace kvx
