#include "toolkit/InstanceGuard.h"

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
const QByteArray Activate = "activate";
const QByteArray Done = "ok\n";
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
} // namespace

InstanceGuard::InstanceGuard(QObject* parent) : QObject(parent) {}
InstanceGuard::~InstanceGuard() = default;

InstanceGuard::Result InstanceGuard::acquire()
{
    // A lock whose owner process is gone counts as stale and is taken over.
    m_lock = std::make_unique<QLockFile>(SessionPaths::instanceLock());
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        listen();
        return Result::First;
    }
    m_lock.reset();
    return askOtherToActivate() ? Result::OtherActivated : Result::OtherUnreachable;
}

void InstanceGuard::listen()
{
    // We hold the lock, so a socket file there is stale.
    m_listener = std::make_unique<LocalListener>([this](const QByteArray& line) {
        if (line != Activate)
            return QByteArray();
        Q_EMIT activationRequested();
        return Done;
    });
    (void)m_listener->listen(SessionPaths::instanceSocket());
}

bool InstanceGuard::askOtherToActivate()
{
    // Waits in an event loop rather than in blocking calls, so that the running instance
    // answers even when it shares this thread. The first instance may hold the lock a
    // moment before it listens, so a refused connection is tried again until the deadline.
    const QDeadlineTimer deadline(ReachMs);
    LocalSocket socket;
    while (!socket.connectTo(SessionPaths::instanceSocket(), QDeadlineTimer(0))) {
        if (deadline.remainingTime() < RetryMs)
            return false;
        QEventLoop pause;
        waitInEventLoop(pause, QDeadlineTimer(RetryMs));
    }
    if (!socket.write(Activate + '\n', deadline))
        return false;

    QByteArray reply;
    QEventLoop loop;
    QSocketNotifier readable(socket.descriptor(), QSocketNotifier::Read);
    QObject::connect(&readable, &QSocketNotifier::activated, &loop, [&] {
        if (!socket.read(reply, QDeadlineTimer(0)) || reply.contains('\n'))
            loop.quit();
    });
    waitInEventLoop(loop, deadline);
    return reply == Done;
}

} // namespace kvx
