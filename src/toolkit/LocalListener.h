#pragma once
// Listens on a Unix-domain socket inside the event loop and serves one-line requests:
// each peer sends one line and gets one reply, then the connection closes. The window's
// first instance answers later starts through this, without QtNetwork (see LocalSocket.h).
// A peer that says nothing for SilentMs is dropped, and at most MaxPeers are served at once.
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>

namespace kvx {

class SocketListener;

class LocalListener {
public:
    // The line without its line feed in, the reply (empty: none) out.
    using Handler = std::function<QByteArray(const QByteArray& line)>;

    explicit LocalListener(Handler handler);
    ~LocalListener();   // drops the peers and removes the socket file
    LocalListener(const LocalListener&) = delete;
    LocalListener& operator=(const LocalListener&) = delete;

    // Listens at `path`, replacing whatever is there (the caller knows it is stale); the
    // socket file is for this user only. False, with errorString(), when that fails.
    [[nodiscard]] bool listen(const QString& path);
    [[nodiscard]] QString errorString() const;

    static constexpr qsizetype MaxLine = 64;
    static constexpr std::size_t MaxPeers = 16;
    // A later start sends its line as soon as it is connected and gives up after 3 s.
    static constexpr int SilentMs = 3000;

private:
    struct Peer;
    void take(int fd);
    void serve(int fd);
    void drop(int fd);

    Handler m_handler;
    std::unordered_map<int, std::unique_ptr<Peer>> m_peers;
    std::unique_ptr<SocketListener> m_listener;
};

} // namespace kvx
