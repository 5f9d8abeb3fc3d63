#include "HostServer.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvx {
namespace {

constexpr int ProbeTimeoutMs = 2000;
const QString AnswerTooLong = QStringLiteral("INVALID FORMAT - ANSWER TOO LONG");

// The uid of the process at the other end, or -1 when the system does not tell.
qint64 peerUid(const QLocalSocket& socket)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return -1;
    return credentials.uid;
}

} // namespace

HostServer::HostServer(const QString& officeId, QObject* parent) : QObject(parent), m_logic(officeId) {}

HostServer::~HostServer() { close(); }

bool HostServer::setLogFile(const QString& path)
{
    auto log = std::make_unique<RequestLog>();
    if (!log->open(path)) {
        m_error = QStringLiteral("Cannot open the log %1: %2").arg(path, log->errorString());
        return false;
    }
    m_log = std::move(log);
    return true;
}

bool HostServer::failListen(const QString& reason)
{
    m_error = reason;
    return false;
}

bool HostServer::listen(const QString& path)
{
    close();
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode))
            return failListen(QStringLiteral("%1 exists and is not a socket; it is left alone.").arg(path));
        if (sessionListens(path))
            return failListen(QStringLiteral("A session is already listening at %1; it is left running.").arg(path));
        if (!QLocalServer::removeServer(path))
            return failListen(QStringLiteral("Cannot remove the stale socket %1.").arg(path));
    }

    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        const QString reason = server->errorString();
        delete server;
        return failListen(QStringLiteral("Cannot listen at %1: %2").arg(path, reason));
    }
    connect(server, &QLocalServer::newConnection, this, &HostServer::acceptClients);
    m_server = server;
    m_path = path;
    m_error.clear();
    return true;
}

bool HostServer::isListening() const { return m_server && m_server->isListening(); }

bool HostServer::sessionListens(const QString& path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(ProbeTimeoutMs)) {
        probe.abort();
        return true;
    }
    // A session that is merely slow to accept is still alive and must not be taken over.
    return probe.error() != QLocalSocket::ConnectionRefusedError && probe.error() != QLocalSocket::ServerNotFoundError;
}

void HostServer::close()
{
    for (auto& [socket, decoder] : m_clients) {
        socket->disconnect(this);
        socket->abort();
    }
    m_clients.clear();
    // Deleting the server closes it, which removes the socket file, and deletes the clients.
    delete m_server;
    m_server = nullptr;
}

void HostServer::acceptClients()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        const qint64 uid = peerUid(*socket);
        if (uid != qint64(::getuid())) {
            Q_EMIT notice(QStringLiteral("Refused a client of uid %1.").arg(uid));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_clients.emplace(socket, FrameDecoder());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readClient(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { dropClient(socket); });
    }
}

void HostServer::readClient(QLocalSocket* socket)
{
    const auto client = m_clients.find(socket);
    if (client == m_clients.end())
        return;
    FrameDecoder& decoder = client->second;
    decoder.feed(socket->readAll());
    while (const std::optional<QString> command = decoder.takeFrame())
        reply(socket, *command);
    if (decoder.error() != FrameDecoder::Error::None) {
        Q_EMIT notice(QStringLiteral("Closed a client that sent %1.").arg(decoder.errorString()));
        dropClient(socket);
    }
}

QString HostServer::serve(const QString& command)
{
    const HostReply reply = m_logic.answer(command);
    if (m_log && !m_log->write(command, reply))
        Q_EMIT notice(QStringLiteral("Cannot write the log %1: %2").arg(m_log->path(), m_log->errorString()));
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
    if (m_clients.erase(socket) == 0)
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

} // namespace kvx
