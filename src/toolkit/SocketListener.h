#pragma once
// Listens on a Unix-domain socket inside the event loop and hands each connection it
// accepts to its owner. It never gives up its socket: when the process runs out of file
// descriptors it closes the connections that wait, says so once, and accepts again a
// moment later, instead of failing or spinning; beyond its client limit it closes each new
// connection at once.
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace kvx {

class SocketListener {
public:
    struct Owner {
        std::function<void(int descriptor)> accepted;   // the owner holds the descriptor from then on
        std::function<std::size_t()> clientCount;       // how many clients it holds now
        std::function<void(const QString& text)> notice;   // one line for whoever watches
    };

    SocketListener(Owner owner, std::size_t maxClients);
    ~SocketListener();   // stops listening and removes the socket file
    SocketListener(const SocketListener&) = delete;
    SocketListener& operator=(const SocketListener&) = delete;

    // Listens at `path`, replacing whatever socket file is there (the caller knows it is
    // stale); the file is for this user only. False, with errorString(), when that fails.
    [[nodiscard]] bool listen(const QString& path, int backlog);
    [[nodiscard]] QString errorString() const { return m_error; }

    static constexpr int RetryMs = 250;   // the pause after running out of descriptors

private:
    void acceptWaiting();
    void take(int descriptor);
    void shedWaiting(int code);

    Owner m_owner;
    std::size_t m_maxClients;
    QString m_path;
    QString m_error;
    int m_fd = -1;
    int m_spare = -1;   // held back, so that there is one to accept and close with at the limit
    bool m_outOfDescriptors = false;   // each shortage and each full house is told once
    bool m_full = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QTimer> m_retry;
};

} // namespace kvx
