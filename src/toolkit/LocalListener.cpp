#include "toolkit/LocalListener.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kvx {

struct LocalListener::Peer {
    QSocketNotifier* notifier;   // deleted later: it may be the one calling drop()
    QByteArray buffer;
};

LocalListener::LocalListener(Handler handler) : m_handler(std::move(handler)) {}

LocalListener::~LocalListener()
{
    while (!m_peers.empty())
        drop(m_peers.begin()->first);
    m_notifier.reset();
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(QFile::encodeName(m_path).constData());
    }
}

bool LocalListener::listen(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    if (m_fd >= 0 || native.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ::unlink(native.constData());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::chmod(native.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { accept(); });
    return true;
}

void LocalListener::accept()
{
    for (;;) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
        m_peers[fd] = std::make_unique<Peer>(Peer{notifier, {}});
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this, fd] { serve(fd); });
    }
}

void LocalListener::serve(int fd)
{
    Peer& peer = *m_peers.at(fd);
    char buffer[MaxLine];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            break;
        if (n <= 0) {
            drop(fd);   // gone before sending a whole line
            return;
        }
        peer.buffer.append(buffer, n);
        if (peer.buffer.contains('\n'))
            break;
    }
    const qsizetype end = peer.buffer.indexOf('\n');
    if (end < 0) {
        if (peer.buffer.size() > MaxLine)
            drop(fd);
        return;
    }
    const QByteArray reply = m_handler(peer.buffer.left(end));
    // The reply is a few bytes: the empty socket buffer takes it whole.
    if (!reply.isEmpty())
        (void)::send(fd, reply.constData(), std::size_t(reply.size()), MSG_NOSIGNAL);
    drop(fd);
}

void LocalListener::drop(int fd)
{
    const auto found = m_peers.find(fd);
    if (found == m_peers.end())
        return;
    found->second->notifier->setEnabled(false);
    found->second->notifier->deleteLater();
    m_peers.erase(found);
    ::close(fd);
}

} // namespace kvx
