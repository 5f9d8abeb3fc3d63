/*
 * Drives one non-blocking stream socket as if it were blocking, with a deadline on each operation.
 * Both connect methods build an address and share connectAddress(); write() and read() try the
 * system call first or wait through waitFor() until the socket is ready. Failures pass through
 * failWith(), which records the error and returns false, so callers can return its result
 * directly. A socket must be connected before it is written to or read from.
 */
#include "toolkit/LocalSocket.h"

#include "toolkit/SocketWait.h"

#include <QFile>

#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kvx {

LocalSocket::~LocalSocket() { close(); }

// The recorded error is left as it is, so a failure can be noted before the socket is closed and
// still be read afterwards.
void LocalSocket::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_peerClosed = false;
    m_tcp = false;
}

bool LocalSocket::failWith(Error error, int code)
{
    m_error = error;
    m_errorString = error == Error::Timeout ? QStringLiteral("timed out")
                                            : QString::fromLocal8Bit(std::strerror(code));
    return false;
}

bool LocalSocket::waitFor(short events, QDeadlineTimer deadline)
{
    switch (SocketWait::wait(m_fd, events, deadline)) {
    case SocketWait::Result::Ready:
        return true;
    case SocketWait::Result::Timeout:
        return failWith(Error::Timeout, 0);
    case SocketWait::Result::Failed:
        break;
    }
    return failWith(Error::Other, errno);
}

bool LocalSocket::connectTo(const QString& path, QDeadlineTimer deadline)
{
    close();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // The path must leave room for its terminating zero, which the zero-filled address supplies.
    // On Linux sun_path has 108 bytes: a path of 107 bytes fits, one of 108 is refused here.
    if (native.size() >= qsizetype(sizeof address.sun_path))
        return failWith(Error::Other, ENAMETOOLONG);
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    return connectAddress(reinterpret_cast<const sockaddr*>(&address), sizeof address, deadline);
}

bool LocalSocket::connectToLoopback(bool ipv6, quint16 port, QDeadlineTimer deadline)
{
    close();
    bool connected = false;
    if (ipv6) {
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_port = htons(port);
        address.sin6_addr = in6addr_loopback;
        connected = connectAddress(reinterpret_cast<const sockaddr*>(&address), sizeof address, deadline);
    } else {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = connectAddress(reinterpret_cast<const sockaddr*>(&address), sizeof address, deadline);
    }
    if (!connected)
        return false;
    // Commands and answers are short lines: none may wait for another to fill a segment.
    const int on = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    m_tcp = true;
    return true;
}

bool LocalSocket::connectAddress(const sockaddr* address, socklen_t size, QDeadlineTimer deadline)
{
    m_fd = ::socket(address->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return failWith(Error::Other, errno);
    int code = 0;
    for (;;) {
        code = ::connect(m_fd, address, size) == 0 ? 0 : errno;
        if (code == EINTR)
            continue;
        // A listener whose backlog is full refuses with EAGAIN until it accepts someone.
        if (code == EAGAIN && !deadline.hasExpired()) {
            (void)SocketWait::wait(-1, 0, QDeadlineTimer(10));
            continue;
        }
        break;
    }
    // The connection is still being made. The socket turns writable when the attempt ends, well or
    // badly, and SO_ERROR then tells which; it replaces EINPROGRESS in `code`.
    if (code == EINPROGRESS) {
        if (!waitFor(POLLOUT, deadline)) {
            close();
            return false;
        }
        socklen_t length = sizeof code;
        ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &code, &length);
    }
    if (code == 0) {
        m_error = Error::None;
        return true;
    }
    close();
    // The backlog stayed full until the deadline, which to the caller is a timeout rather than a
    // refusal.
    if (code == EAGAIN)
        return failWith(Error::Timeout, 0);
    const Error error = code == ENOENT            ? Error::NotFound
                        : code == ECONNREFUSED    ? Error::Refused
                        : code == EACCES || code == EPERM ? Error::Denied
                                                  : Error::Other;
    return failWith(error, code);
}

bool LocalSocket::write(const QByteArray& data, QDeadlineTimer deadline)
{
    qsizetype sent = 0;
    while (sent < data.size()) {
        // The kernel may take only part of the data, so `sent` marks where to go on. MSG_NOSIGNAL
        // turns a vanished peer into EPIPE; without it SIGPIPE would end the process by default.
        const ssize_t n = ::send(m_fd, data.constData() + sent, std::size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n >= 0) {
            sent += n;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN) {
            // The same deadline serves each wait, so it bounds the whole write and not each piece.
            // After a timeout part of the data may already be sent.
            if (!waitFor(POLLOUT, deadline))
                return false;
            continue;
        }
        return failWith(errno == EPIPE || errno == ECONNRESET ? Error::Closed : Error::Other, errno);
    }
    return true;
}

bool LocalSocket::read(QByteArray& out, QDeadlineTimer deadline)
{
    if (m_peerClosed)
        return failWith(Error::Closed, ECONNRESET);
    if (!waitFor(POLLIN, deadline))
        return false;
    const qsizetype before = out.size();
    // A peer that writes one answer in several segments would otherwise wait for our
    // delayed acknowledgement between them.
    if (m_tcp) {
        // Set again at each read, because Linux does not keep this option on for good.
        const int on = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
    }
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            out.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return true;
        // An end of stream or a reset after some bytes still hands those bytes out first.
        m_peerClosed = true;
        // If the peer sends 3 bytes and closes, this call returns true with those 3; the next one
        // finds m_peerClosed set and fails with Closed without waiting.
        if (out.size() > before)
            return true;
        // An end of stream sets no errno, so ECONNRESET stands in to give the message a text.
        return failWith(n == 0 || errno == ECONNRESET ? Error::Closed : Error::Other, n == 0 ? ECONNRESET : errno);
    }
}

bool LocalSocket::isQuiet() const
{
    if (m_fd < 0 || m_peerClosed)
        return false;
    // A zero timeout only looks and never blocks. Unread bytes, a hang-up and a socket error all
    // make poll() return 1; the last two are reported without being asked for.
    pollfd p{m_fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 0;
}

} // namespace kvx
