/*
 * Tells which user owns the other end of a connected socket, choosing the way by the family of the
 * socket's own address. A Unix-domain socket is asked directly for its peer's credentials; for TCP
 * both ends' addresses are put into the text form of the kernel's connection table, and the row
 * written from the peer's side gives the uid. A failed call, another family or no matching row
 * gives nothing rather than a guess.
 */
#include "toolkit/PeerOwner.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace kvx {
namespace {

// An address as /proc/net/tcp writes it: the address's bytes as 32-bit words in the
// machine's order, each in hex, then ':' and the port in hex.
QByteArray procAddress(const sockaddr_storage& address)
{
    QByteArray text;
    quint16 port = 0;
    const auto words = [&text](const void* bytes, int count) {
        for (int i = 0; i < count; ++i) {
            quint32 word = 0;
            std::memcpy(&word, static_cast<const char*>(bytes) + 4 * i, 4);
            text += QByteArray::number(word, 16).rightJustified(8, '0').toUpper();
        }
    };
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        words(&v4.sin_addr, 1);
        port = ntohs(v4.sin_port);
    } else {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        words(&v6.sin6_addr, 4);
        port = ntohs(v6.sin6_port);
    }
    return text + ':' + QByteArray::number(port, 16).rightJustified(4, '0').toUpper();
}

std::optional<uid_t> tcpPeerOwner(int fd, int family)
{
    sockaddr_storage mine{}, peer{};
    socklen_t size = sizeof mine;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&mine), &size) != 0)
        return std::nullopt;
    // getsockname has overwritten size with the length it filled in.
    size = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0)
        return std::nullopt;
    // The peer's end of this connection: local address the peer's, remote address ours.
    const QByteArray local = procAddress(peer), remote = procAddress(mine);
    QFile table(family == AF_INET ? QStringLiteral("/proc/net/tcp") : QStringLiteral("/proc/net/tcp6"));
    if (!table.open(QIODevice::ReadOnly))
        return std::nullopt;
    // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid ...
    for (const QByteArray& line : table.readAll().split('\n')) {
        // Columns are padded with blanks; once these are collapsed, the uid is field 7, counting
        // from 0. The heading row drops out because its second word matches no address.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 7 && fields[1] == local && fields[2] == remote) {
            bool ok = false;
            const uint uid = fields[7].toUInt(&ok);
            if (ok)
                return uid_t(uid);
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<uid_t> peerOwner(int fd)
{
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return std::nullopt;
    if (address.ss_family == AF_UNIX) {
        ucred credentials{};
        socklen_t length = sizeof credentials;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
            return std::nullopt;
        return credentials.uid;
    }
    if (address.ss_family == AF_INET || address.ss_family == AF_INET6)
        return tcpPeerOwner(fd, address.ss_family);
    return std::nullopt;
}

} // namespace kvx
