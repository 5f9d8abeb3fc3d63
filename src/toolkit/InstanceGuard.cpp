#include "InstanceGuard.h"

#include "SessionPaths.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

namespace kvx {
namespace {
const QByteArray Activate = "activate\n";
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
    const QString path = SessionPaths::instanceSocket();
    QLocalServer::removeServer(path);   // we hold the lock, so a socket file there is stale
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(path);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
                if (!peer->canReadLine())
                    return;
                if (peer->readLine(64) == Activate) {
                    Q_EMIT activationRequested();
                    peer->write(Done);
                }
                peer->disconnectFromServer();
            });
        }
    });
}

bool InstanceGuard::askOtherToActivate()
{
    // The first instance may hold the lock a moment before it listens.
    const QDeadlineTimer deadline(ReachMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(SessionPaths::instanceSocket());
        if (socket.waitForConnected(500)) {
            socket.write(Activate);
            socket.waitForBytesWritten(500);
            while (!socket.canReadLine() && socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
                ;
            return socket.readLine(64) == Done;
        }
        QThread::msleep(100);
    }
    return false;
}

} // namespace kvx
