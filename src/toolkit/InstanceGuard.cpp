#include "InstanceGuard.h"

#include "SessionPaths.h"

#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

namespace kvx {
namespace {
const QByteArray Activate = "activate\n";
const QByteArray Done = "ok\n";
constexpr int ReachMs = 3000;
constexpr int RetryMs = 100;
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
    // Waits in an event loop rather than in blocking calls, so that the running instance
    // answers even when it shares this thread. The first instance may hold the lock a
    // moment before it listens, so a refused connection is tried again until the deadline.
    QEventLoop loop;
    QLocalSocket socket;
    QTimer retry;
    retry.setSingleShot(true);
    bool reached = false;
    bool answered = false;
    const auto connectToFirst = [&socket] { socket.connectToServer(SessionPaths::instanceSocket()); };
    const auto readAnswer = [&] {
        if (socket.canReadLine()) {
            answered = socket.readLine(64) == Done;
            loop.quit();
        }
    };
    connect(&retry, &QTimer::timeout, &loop, connectToFirst);
    connect(&socket, &QLocalSocket::connected, &loop, [&] {
        reached = true;
        socket.write(Activate);
    });
    connect(&socket, &QLocalSocket::readyRead, &loop, readAnswer);
    connect(&socket, &QLocalSocket::errorOccurred, &loop, [&] {
        if (!reached) {
            retry.start(RetryMs);
            return;
        }
        readAnswer();
        loop.quit();   // reached, but it went away without an answer
    });
    QTimer::singleShot(ReachMs, &loop, &QEventLoop::quit);
    connectToFirst();
    loop.exec();
    return answered;
}

} // namespace kvx
