#pragma once
// Listens on a Unix-domain socket inside the event loop and serves one-line requests:
// each peer sends one line and gets one reply, then the connection closes. The window's
// first instance answers later starts through this, without QtNetwork (see LocalSocket.h).
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>

class QSocketNotifier;

namespace kvx {

class LocalListener {
public:
    // The line without its line feed in, the reply (empty: none) out.
    using Handler = std::function<QByteArray(const QByteArray& line)>;

    explicit LocalListener(Handler handler);
    ~LocalListener();   // drops the peers and removes the socket file
    LocalListener(const LocalListener&) = delete;
    LocalListener& operator=(const LocalListener&) = delete;

    // Listens at `path`, replacing whatever is there (the caller knows it is stale); the
    // socket file is for this user only. False when that fails.
    [[nodiscard]] bool listen(const QString& path);

    static constexpr qsizetype MaxLine = 64;

private:
    struct Peer;
    void accept();
    void serve(int fd);
    void drop(int fd);

    Handler m_handler;
    QString m_path;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unordered_map<int, std::unique_ptr<Peer>> m_peers;
};

} // namespace kvx
