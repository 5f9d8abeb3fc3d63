#pragma once
// kvx-host's server: listens on the session socket, serves the clients of this user at
// once (one frame decoder each) and answers every command through HostLogic. No client can
// wear it down: their number is capped, a silent one is closed, one that does not read its
// answers is not read either until it does, and running out of descriptors costs no more
// than the connections that arrive meanwhile.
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
        // A client that sends no whole command for this long, nothing or only part of a
        // frame, is closed.
        int silentMs = 30000;
        // While more answer bytes than this wait for a client, its commands are not read.
        qint64 maxPendingAnswers = 256 * 1024;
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
    // True when a session accepts connections at `path` (or is too busy to say no):
    // only a refused or missing socket counts as no session.
    [[nodiscard]] static bool sessionListens(const QString& path);
    [[nodiscard]] QString socketPath() const { return m_path; }
    [[nodiscard]] QString errorString() const { return m_error; }

Q_SIGNALS:
    // Something worth telling the operator: a refused peer, a bad frame, a log failure.
    void notice(const QString& text);
    // Every command answered, from a client or serve(), once it is logged.
    void exchanged(const QString& command, const QString& answer);

private:
    struct Client {
        FrameDecoder decoder;
        QTimer* silence;       // the socket's child
        bool paused = false;   // its answers wait unread
    };

    [[nodiscard]] bool takeLock(const QString& path);
    void takeClient(int descriptor);
    void readClient(QLocalSocket* socket);
    void resumeWhenDrained(QLocalSocket* socket);
    void closeIfSilent(QLocalSocket* socket);
    void reply(QLocalSocket* socket, const QString& command);
    void dropClient(QLocalSocket* socket);
    [[nodiscard]] bool failListen(const QString& reason);

    LoggingHost m_host;
    ClientLimits m_limits;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<SocketListener> m_listener;
    std::unordered_map<QLocalSocket*, Client> m_clients;
    QString m_path;
    QString m_error;
};

} // namespace kvx
