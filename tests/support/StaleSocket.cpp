/*
 * Binds Unix stream sockets at a path and leaves them in one of two unresponsive states: the file
 * with its descriptor closed, or a listening descriptor on which nothing calls accept. Both start
 * from the same bind helper, which hands ownership of the descriptor to its caller.
 */
#include "StaleSocket.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kvx::test {

namespace {

// A socket bound at `path`; throws, naming `who`, when it cannot be.
int boundSocket(const QString& path, const std::string& who)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path that fills sun_path exactly is refused too, so the zeroed buffer keeps a null after
    // the copy.
    if (native.size() >= qsizetype(sizeof address.sun_path))
        throw std::runtime_error(who + ": path too long: " + native.toStdString());
    std::memcpy(address.sun_path, native.constData(), native.size());

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return fd;
    // Saved first because close may overwrite errno.
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    throw std::runtime_error(who + ": " + native.toStdString() + ": " + std::strerror(error));
}

} // namespace

void leaveStaleSocket(const QString& path)
{
    ::close(boundSocket(path, "leaveStaleSocket"));   // closing without unlinking is exactly what a crash does
}

StuckListener::StuckListener(const QString& path) : m_path(path), m_fd(boundSocket(path, "StuckListener"))
{
    // A throw here skips the destructor, so the descriptor must be closed first.
    if (::listen(m_fd, 16) != 0) {
        ::close(m_fd);
        throw std::runtime_error("StuckListener: cannot listen at " + QFile::encodeName(path).toStdString());
    }
}

StuckListener::~StuckListener()
{
    ::close(m_fd);
    ::unlink(QFile::encodeName(m_path).constData());
}

} // namespace kvx::test
