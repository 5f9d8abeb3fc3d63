/*
 * Accepts connections on a Unix-domain socket as the event loop reports them, and either passes
 * each descriptor to the owner or closes it. listen() must succeed first; from then on each
 * wake-up runs acceptWaiting(), which sends a new connection to take() and a shortage to
 * shedWaiting(). A shortage switches the notifier off, and the retry timer switches it on again.
 * Two flags keep a lasting condition from being announced at every wake-up.
 */
#include "toolkit/SocketListener.h"

#include "toolkit/SessionPaths.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kvx {
namespace {

// Connections taken per wake-up, so that a flood of them leaves the event loop its turn.
constexpr int PerWakeUp = 64;

QString systemReason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

bool isShortage(int code) { return code == EMFILE || code == ENFILE || code == ENOBUFS || code == ENOMEM; }

int acceptOne(int fd)
{
    for (;;) {
        const int client = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        // An interrupted call, or a client that gave up while queued, says nothing about the next
        // one, so both are tried again; other errors leave errno for the caller.
        if (client >= 0 || (errno != EINTR && errno != ECONNABORTED))
            return client;
    }
}

} // namespace

SocketListener::SocketListener(Owner owner, std::size_t maxClients)
    : m_owner(std::move(owner)), m_maxClients(maxClients)
{
}

SocketListener::~SocketListener()
{
    // The notifier goes before its descriptor is closed, and the retry timer's connection, which
    // has it as context, ends with it.
    m_notifier.reset();
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(QFile::encodeName(m_path).constData());
    }
    if (m_spare >= 0)
        ::close(m_spare);
}

bool SocketListener::listen(const QString& path, int backlog)
{
    for (const QString& problem : {SessionPaths::socketPathProblem(path), SessionPaths::socketFileProblem(path)}) {
        if (!problem.isEmpty()) {
            m_error = problem;
            return false;
        }
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // The path must fit sun_path with a byte to spare: the copy sets no bound of its own, and the
    // zeroed address supplies the terminating null.
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_error = QStringLiteral("Cannot make a socket for %1: %2").arg(path, systemReason(errno));
        return false;
    }
    ::unlink(native.constData());
    // The mode is narrowed between bind and listen, because no client can connect before listen.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::chmod(native.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, backlog) != 0) {
        m_error = QStringLiteral("Cannot listen at %1: %2").arg(path, systemReason(errno));
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    m_spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { acceptWaiting(); });
    m_retry = std::make_unique<QTimer>();
    m_retry->setSingleShot(true);
    QObject::connect(m_retry.get(), &QTimer::timeout, m_notifier.get(), [this] { m_notifier->setEnabled(true); });
    return true;
}

void SocketListener::acceptWaiting()
{
    // Connections beyond the 64th stay queued, and the notifier fires again for them.
    for (int n = 0; n < PerWakeUp; ++n) {
        const int client = acceptOne(m_fd);
        if (client >= 0) {
            m_outOfDescriptors = false;
            take(client);
            continue;
        }
        if (isShortage(errno))
            shedWaiting(errno);
        return;   // nobody else waits
    }
}

void SocketListener::take(int descriptor)
{
    if (m_owner.clientCount() >= m_maxClients) {
        ::close(descriptor);
        if (!m_full)
            m_owner.notice(QStringLiteral("Reached the limit of %1 clients: new connections are closed until one leaves.")
                               .arg(m_maxClients));
        // Cleared only when a later connection is let in: with a limit of 2, a third and a fourth
        // client cause one notice.
        m_full = true;
        return;
    }
    m_full = false;
    m_owner.accepted(descriptor);
}

void SocketListener::shedWaiting(int code)
{
    if (!m_outOfDescriptors)
        m_owner.notice(QStringLiteral("Out of file descriptors (%1): new connections are closed for now; %2 stays open.")
                           .arg(systemReason(code), m_path));
    m_outOfDescriptors = true;
    // The spare descriptor makes room to accept each waiting connection and close it, so
    // that its client learns at once instead of waiting for an answer that cannot come.
    if (m_spare >= 0) {
        ::close(m_spare);
        // Closing each client frees its descriptor again, so the single spare serves up to 64 of
        // them in turn.
        for (int n = 0; n < PerWakeUp; ++n) {
            const int client = acceptOne(m_fd);
            if (client < 0)
                break;
            ::close(client);
        }
        // Should this fail, m_spare is -1 and the next shortage goes straight to the pause.
        m_spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    }
    // Accepting again at once would only fail again: a pause, instead of a spinning loop.
    m_notifier->setEnabled(false);
    m_retry->start(RetryMs);
}

} // namespace kvx
