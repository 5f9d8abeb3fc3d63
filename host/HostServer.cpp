#include "HostServer.h"

#include "SessionProbe.h"
#include "toolkit/SessionPaths.h"
#include "toolkit/SocketListener.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include <cerrno>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace kvx {
namespace {

constexpr int ProbeTimeoutMs = 2000;
constexpr int TrimDelayMs = 1000;
constexpr int Backlog = 64;
// What Qt reads ahead of the decoder for one client: a whole frame of the largest size.
constexpr qint64 ReadAhead = MaxFrameBody + FrameHeaderSize;
const QString AnswerTooLong = QStringLiteral("INVALID FORMAT - ANSWER TOO LONG");

// The uid of the process at the other end, or -1 when the system does not tell.
qint64 peerUid(int descriptor)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return -1;
    return credentials.uid;
}

} // namespace

HostServer::HostServer(const QString& officeId, QObject* parent)
    : QObject(parent), m_host(officeId), m_trim(new QTimer(this))
{
    // Hundreds of clients' buffers leave the heap's freed pages with the process: once
    // clients have stopped leaving for a moment, they go back to the system.
    m_trim->setSingleShot(true);
    m_trim->setInterval(TrimDelayMs);
#ifdef __GLIBC__
    connect(m_trim, &QTimer::timeout, this, [] { ::malloc_trim(0); });
#endif
}

HostServer::~HostServer() { close(); }

bool HostServer::setLogFile(const QString& path) { return m_host.openLog(path, m_error); }

bool HostServer::failListen(const QString& reason)
{
    m_lock.reset();
    m_error = reason;
    return false;
}

bool HostServer::takeLock(const QString& path)
{
    // Two sessions started at the same instant would both find nobody listening and both
    // bind; the lock lets only one of them past. A lock whose process ended is stale.
    if (const QString problem = SessionPaths::lockFileProblem(path + QStringLiteral(".lock")); !problem.isEmpty())
        return failListen(problem);
    auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return true;
    }
    const QString lockPath = path + QStringLiteral(".lock");
    if (lock->error() != QLockFile::LockFailedError)
        return failListen(QStringLiteral("Cannot take the lock %1 beside the socket.").arg(lockPath));
    // A session starting this very instant may not have written its process id yet.
    qint64 pid = 0;
    QString hostName, application;
    const QString holder = lock->getLockInfo(&pid, &hostName, &application)
                               ? QStringLiteral("process %1 holds %2").arg(pid).arg(lockPath)
                               : QStringLiteral("another process holds %1").arg(lockPath);
    return failListen(QStringLiteral("A session is already listening at %1 or starting there (%2); it is left running.")
                          .arg(path, holder));
}

bool HostServer::listen(const QString& path)
{
    close();
    if (const QString problem = SessionPaths::socketPathProblem(path); !problem.isEmpty())
        return failListen(problem);
    if (!takeLock(path))
        return false;
    if (const QString problem = SessionPaths::socketFileProblem(path); !problem.isEmpty())
        return failListen(problem);
    if (QFileInfo::exists(path)) {
        if (sessionListens(path))
            return failListen(QStringLiteral("A session is already listening at %1; it is left running.").arg(path));
        if (!QLocalServer::removeServer(path))
            return failListen(QStringLiteral("Cannot remove the stale socket %1.").arg(path));
    }

    auto listener = std::make_unique<SocketListener>(
        SocketListener::Owner{[this](int descriptor) { takeClient(descriptor); }, [this] { return m_clients.size(); },
                              [this](const QString& text) { Q_EMIT notice(text); }},
        m_limits.maxClients);
    if (!listener->listen(path, Backlog))
        return failListen(listener->errorString());
    m_listener = std::move(listener);
    m_path = path;
    m_error.clear();
    return true;
}

bool HostServer::isListening() const { return m_listener != nullptr; }

bool HostServer::sessionListens(const QString& path)
{
    return SessionProbe::of(path, ProbeTimeoutMs).finding != SessionProbe::Finding::Nothing;
}

void HostServer::close()
{
    for (auto& [socket, client] : m_clients) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    m_clients.clear();
    m_listener.reset();   // removes the socket file
    m_lock.reset();
}

void HostServer::takeClient(int descriptor)
{
    const qint64 uid = peerUid(descriptor);
    if (uid != qint64(::getuid())) {
        Q_EMIT notice(QStringLiteral("Refused a client of uid %1.").arg(uid));
        ::close(descriptor);
        return;
    }
    auto* socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        ::close(descriptor);
        delete socket;
        return;
    }
    // Qt would otherwise go on reading from a client whose commands are not being taken.
    socket->setReadBufferSize(ReadAhead);
    auto* silence = new QTimer(socket);
    silence->setSingleShot(true);
    m_clients.emplace(socket, Client{FrameDecoder(), silence});
    connect(silence, &QTimer::timeout, this, [this, socket] { closeIfSilent(socket); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readClient(socket); });
    connect(socket, &QLocalSocket::bytesWritten, this, [this, socket] { answersRead(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { dropClient(socket); });
    silence->start(m_limits.silentMs);
}

void HostServer::readClient(QLocalSocket* socket)
{
    for (;;) {
        // Looked up afresh each time: answering may have dropped the client.
        const auto found = m_clients.find(socket);
        if (found == m_clients.end() || found->second.paused)
            return;
        Client& client = found->second;
        if (!mayRead(socket)) {
            // Its further commands stay in the socket, where the system holds them up
            // once its buffer is full, until the answers drain.
            client.paused = true;
            return;
        }
        if (const std::optional<QString> command = client.decoder.takeFrame()) {
            client.silence->start(m_limits.silentMs);
            reply(socket, *command);
            continue;
        }
        if (client.decoder.error() != FrameDecoder::Error::None) {
            Q_EMIT notice(QStringLiteral("Closed a client that sent %1.").arg(client.decoder.errorString()));
            dropClient(socket);
            return;
        }
        const QByteArray bytes = socket->readAll();
        if (bytes.isEmpty())
            return;
        client.decoder.feed(bytes);
    }
}

bool HostServer::mayRead(QLocalSocket* socket) const
{
    const qint64 waiting = socket->bytesToWrite();
    if (waiting == 0)
        return true;
    return waiting <= m_limits.maxPendingAnswers && waitingAnswers() <= m_limits.maxWaitingAnswers;
}

qint64 HostServer::waitingAnswers() const
{
    qint64 all = 0;
    for (const auto& [socket, client] : m_clients)
        all += socket->bytesToWrite();
    return all;
}

void HostServer::answersRead(QLocalSocket* socket)
{
    const auto found = m_clients.find(socket);
    if (found == m_clients.end())
        return;
    found->second.silence->start(m_limits.silentMs);   // the client reads: it makes progress
    if (!found->second.paused || socket->bytesToWrite() > 0)
        return;
    found->second.paused = false;
    readClient(socket);
}

void HostServer::closeIfSilent(QLocalSocket* socket)
{
    readClient(socket);   // a command that came in the same moment still counts
    const auto found = m_clients.find(socket);
    if (found == m_clients.end() || found->second.silence->isActive())
        return;
    const double seconds = m_limits.silentMs / 1000.0;
    if (socket->bytesToWrite() > 0)
        Q_EMIT notice(QStringLiteral("Closed a client that read none of its answers in %1 s.").arg(seconds));
    else if (found->second.decoder.hasPendingData())
        Q_EMIT notice(QStringLiteral("Closed a client that sent only part of a frame in %1 s.").arg(seconds));
    dropClient(socket);
}

QString HostServer::serve(const QString& command)
{
    QString logProblem;
    const HostReply reply = m_host.answer(command, logProblem);
    if (!logProblem.isEmpty())
        Q_EMIT notice(logProblem);
    Q_EMIT exchanged(command, reply.answer);
    return reply.answer;
}

void HostServer::reply(QLocalSocket* socket, const QString& command)
{
    const std::optional<QByteArray> frame = encodeFrame(serve(command));
    socket->write(frame ? *frame : *encodeFrame(AnswerTooLong));
}

void HostServer::dropClient(QLocalSocket* socket)
{
    const auto found = m_clients.find(socket);
    if (found == m_clients.end())
        return;
    found->second.silence->stop();
    m_clients.erase(found);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    m_trim->start();
}

} // namespace kvx
