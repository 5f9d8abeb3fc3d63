#pragma once
// One connected Unix-domain (or loopback TCP) stream socket, used synchronously with deadlines; each wait
// goes through SocketWait.h. The window talks to the session and to its own first
// instance through this rather than through QtNetwork, whose libraries cost the start-up a
// tenth of its time and 2.5 MB.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

struct sockaddr;

namespace kvx {

class LocalSocket {
public:
    enum class Error { None, NotFound, Refused, Denied, Timeout, Closed, Other };   // Denied: by permissions

    LocalSocket() = default;
    explicit LocalSocket(int descriptor) : m_fd(descriptor) {}   // adopts a connected socket
    ~LocalSocket();
    LocalSocket(const LocalSocket&) = delete;
    LocalSocket& operator=(const LocalSocket&) = delete;

    // Connects to the socket at `path`; false with error() set when that fails in time.
    [[nodiscard]] bool connectTo(const QString& path, QDeadlineTimer deadline);
    // The same for a TCP port on this machine's loopback address (127.0.0.1 or ::1).
    [[nodiscard]] bool connectToLoopback(bool ipv6, quint16 port, QDeadlineTimer deadline);
    [[nodiscard]] bool isOpen() const { return m_fd >= 0; }
    [[nodiscard]] int descriptor() const { return m_fd; }
    // Sends all of `data`; false when the peer is gone or does not take it in time.
    [[nodiscard]] bool write(const QByteArray& data, QDeadlineTimer deadline);
    // Waits for bytes and appends all that arrived to `out`. False, with nothing appended,
    // when the peer closed (Closed), the deadline passed (Timeout) or reading failed.
    [[nodiscard]] bool read(QByteArray& out, QDeadlineTimer deadline);
    // True when nothing arrived, not even a close, since the last read.
    [[nodiscard]] bool isQuiet() const;
    void close();

    [[nodiscard]] Error error() const { return m_error; }
    [[nodiscard]] QString errorString() const { return m_errorString; }

private:
    bool failWith(Error error, int code);
    bool connectAddress(const ::sockaddr* address, unsigned size, QDeadlineTimer deadline);
    // Waits for `events` on the socket; false with Timeout or Other set.
    bool waitFor(short events, QDeadlineTimer deadline);

    int m_fd = -1;
    bool m_peerClosed = false;
    bool m_tcp = false;
    Error m_error = Error::None;
    QString m_errorString;
};

} // namespace kvx
