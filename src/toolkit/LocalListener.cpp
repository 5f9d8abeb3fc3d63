/*
 * Serves one-line requests on a local socket from within the Qt event loop. The SocketListener
 * hands each new descriptor to take(), which starts watching it; serve() gathers bytes until a
 * line feed, sends the handler's reply and ends the connection. Each connection ends through
 * drop(), keyed by descriptor, so that notifier, timer, buffer and descriptor go together.
 */
#include "toolkit/LocalListener.h"

#include "toolkit/SocketListener.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace kvx {

struct LocalListener::Peer {
    QSocketNotifier* notifier;   // deleted later: it may be the one calling drop()
    QTimer* silence;             // the notifier's child
    QByteArray buffer;
};

LocalListener::LocalListener(Handler handler) : m_handler(std::move(handler)) {}

LocalListener::~LocalListener()
{
    // drop() erases the entry it is given, so the loop comes to an end.
    while (!m_peers.empty())
        drop(m_peers.begin()->first);
}

bool LocalListener::listen(const QString& path)
{
    if (m_listener)
        return false;
    // Nobody watches the window's output: the listener's notices have no reader.
    auto listener = std::make_unique<SocketListener>(
        SocketListener::Owner{[this](int fd) { take(fd); }, [this] { return m_peers.size(); }, [](const QString&) {}},
        MaxPeers);
    const bool listening = listener->listen(path, 16);
    // Kept even when listening failed, since errorString() reads the cause from it. A second
    // listen() on the same object is therefore refused.
    m_listener = std::move(listener);
    return listening;
}

QString LocalListener::errorString() const { return m_listener ? m_listener->errorString() : QString(); }

void LocalListener::take(int fd)
{
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    auto* silence = new QTimer(notifier);
    silence->setSingleShot(true);
    m_peers[fd] = std::make_unique<Peer>(Peer{notifier, silence, {}});
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this, fd] { serve(fd); });
    QObject::connect(silence, &QTimer::timeout, notifier, [this, fd] { drop(fd); });
    silence->start(SilentMs);
}

void LocalListener::serve(int fd)
{
    // The reference dies with drop(), so each path returns right after calling it.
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
    // The notifier and its timer live on until the event loop deletes them. Both are silenced
    // before the descriptor is closed: the next connection may get the same number, and the old
    // pair would then serve or drop it.
    found->second->silence->stop();
    found->second->notifier->setEnabled(false);
    found->second->notifier->deleteLater();
    m_peers.erase(found);
    ::close(fd);
}

} // namespace kvx
