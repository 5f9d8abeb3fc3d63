#pragma once
// kvx-host's server: listens on the session socket, serves the clients of this user at
// once (one frame decoder each) and answers every command through HostLogic. No client can
// wear it down: their number is capped, a silent one is closed, one that does not read its
// answers is not read either until it does, and closed when it never does; the answers
// waiting for all clients together are capped too, and running out of descriptors costs no
// more than the connections that arrive meanwhile.
#include "LoggingHost.h"
#include "toolkit/SessionFrame.h"

#include <QObject>
#include <memory>
#include <unordered_map>

class QLocalSocket;
class QLockFile;
class QTimer;

namespace kvx {

class SocketListener;

class HostServer : public QObject {
    Q_OBJECT
public:
    struct ClientLimits {
        std::size_t maxClients = 256;
        // A client that makes no progress for this long is closed: one that sends no whole
        // command (nothing, or only part of a frame), or whose waiting answers it does not read.
        int silentMs = 30000;
        // While more answer bytes than this wait for a client, its commands are not read.
        qint64 maxPendingAnswers = 256 * 1024;
        // While more answer bytes than this wait for all clients together, no client with
        // answers waiting is read; one that reads its answers is served on.
        qint64 maxWaitingAnswers = 8 * 1024 * 1024;
    };

    explicit HostServer(const QString& officeId, QObject* parent = nullptr);
    ~HostServer() override;

    // Applies from the next listen().
    void setClientLimits(const ClientLimits& limits) { m_limits = limits; }

    // Appends one JSON line per request to `path`.
    [[nodiscard]] bool setLogFile(const QString& path);
    // Listens at `path`, holding the lock file `path`.lock while it does. A socket left by a
    // session that ended is replaced; a session that still accepts connections there, or
    // holds the lock, is left alone and listen() fails, as it does for a path too long
    // for a socket address.
    [[nodiscard]] bool listen(const QString& path);
    // Drops every client, removes the socket and releases the lock.
    void close();
    // Answers and logs one command as if a client had sent it; emits exchanged().
    QString serve(const QString& command);

    [[nodiscard]] bool isListening() const;
    // True unless nothing listens at `path` (SessionProbe.h): a session too busy to accept,
    // or one that would not serve this user, is still a session and is not taken over.
    [[nodiscard]] static bool sessionListens(const QString& path);
    [[nodiscard]] QString socketPath() const { return m_path; }
    // The answer bytes waiting to be sent to all clients together.
    [[nodiscard]] qint64 waitingAnswers() const;
    [[nodiscard]] QString errorString() const { return m_error; }

Q_SIGNALS:
    // Something worth telling the operator: a refused peer, a bad frame, a log failure.
    void notice(const QString& text);
    // Every command answered, from a client or serve(), once it is logged.
    void exchanged(const QString& command, const QString& answer);

private:
    struct Client {
        FrameDecoder decoder;
        QTimer* silence;       // the socket's child; restarted by each command and each answer read
        bool paused = false;   // its answers wait unread
    };

    [[nodiscard]] bool takeLock(const QString& path);
    void takeClient(int descriptor);
    void readClient(QLocalSocket* socket);
    [[nodiscard]] bool mayRead(QLocalSocket* socket) const;
    void answersRead(QLocalSocket* socket);
    void closeIfSilent(QLocalSocket* socket);
    void reply(QLocalSocket* socket, const QString& command);
    void dropClient(QLocalSocket* socket);
    [[nodiscard]] bool failListen(const QString& reason);

    LoggingHost m_host;
    ClientLimits m_limits;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<SocketListener> m_listener;
    std::unordered_map<QLocalSocket*, Client> m_clients;
    QTimer* m_trim;   // gives the memory of clients gone back to the system
    QString m_path;
    QString m_error;
};

} // namespace kvx
