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

void leaveStaleSocket(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (native.size() >= qsizetype(sizeof address.sun_path))
        throw std::runtime_error("leaveStaleSocket: path too long: " + native.toStdString());
    std::memcpy(address.sun_path, native.constData(), native.size());

    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    const int error = errno;
    if (fd >= 0)
        ::close(fd);   // closing without unlinking is exactly what a crash does
    if (!bound)
        throw std::runtime_error("leaveStaleSocket: " + native.toStdString() + ": " + std::strerror(error));
}

} // namespace kvx::test
