#include "InstanceGuard.h"

#include "LocalListener.h"
#include "LocalSocket.h"
#include "SessionPaths.h"

#include <QDeadlineTimer>
#include <QLockFile>
#include <QThread>

namespace kvx {
namespace {
const QByteArray Activate = "activate";
const QByteArray Done = "ok\n";
constexpr int ReachMs = 3000;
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
    // The first instance may hold the lock a moment before it listens.
    const QDeadlineTimer deadline(ReachMs);
    while (!deadline.hasExpired()) {
        LocalSocket socket;
        if (socket.connectTo(SessionPaths::instanceSocket(), QDeadlineTimer(500))) {
            QByteArray reply;
            if (!socket.write(Activate + '\n', QDeadlineTimer(500)))
                return false;
            while (!reply.contains('\n') && socket.read(reply, deadline))
                ;
            return reply == Done;
        }
        QThread::msleep(100);
    }
    return false;
}

} // namespace kvx
