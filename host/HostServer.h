#pragma once
// kvx-host's server: listens on the session socket, serves any number of clients of this
// user at once (one frame decoder each) and answers every command through HostLogic.
#include "HostLogic.h"
#include "RequestLog.h"
#include "toolkit/SessionFrame.h"

#include <QObject>
#include <memory>
#include <unordered_map>

class QLocalServer;
class QLocalSocket;

namespace kvx {

class HostServer : public QObject {
    Q_OBJECT
public:
    explicit HostServer(const QString& officeId, QObject* parent = nullptr);
    ~HostServer() override;

    // Appends one JSON line per request to `path`.
    [[nodiscard]] bool setLogFile(const QString& path);
    // Listens at `path`. A socket left by a session that ended is replaced; a session that
    // still accepts connections there is left alone and listen() fails.
    [[nodiscard]] bool listen(const QString& path);
    // Drops every client and removes the socket.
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
    void acceptClients();
    void readClient(QLocalSocket* socket);
    void reply(QLocalSocket* socket, const QString& command);
    void dropClient(QLocalSocket* socket);
    [[nodiscard]] bool failListen(const QString& reason);

    HostLogic m_logic;
    std::unique_ptr<RequestLog> m_log;
    QLocalServer* m_server = nullptr;
    std::unordered_map<QLocalSocket*, FrameDecoder> m_clients;
    QString m_path;
    QString m_error;
};

} // namespace kvx
