/*
 * Judges a socket path by one connection attempt. A failed connect is sorted by its error; a
 * successful one still depends on the listener's uid, because being accepted does not yet mean
 * being served.
 */
#include "SessionProbe.h"

#include "toolkit/LocalSocket.h"
#include "toolkit/PeerOwner.h"

#include <unistd.h>

namespace kvx {

SessionProbe SessionProbe::of(const QString& path, int timeoutMs)
{
    LocalSocket socket;
    if (!socket.connectTo(path, QDeadlineTimer(timeoutMs))) {
        switch (socket.error()) {
        case LocalSocket::Error::Timeout:
            return {Finding::Busy, QStringLiteral("A session listens at %1 but did not accept within %2 ms.")
                                       .arg(path).arg(timeoutMs)};
        case LocalSocket::Error::Denied:
            return {Finding::RefusesUser,
                    QStringLiteral("The socket %1 refused this user (uid %2): %3.").arg(path).arg(::getuid()).arg(socket.errorString())};
        // Only this finding lets HostServer::listen() remove an existing socket file, so an error
        // that leaves doubt belongs under Unknown, which counts as a live session there.
        case LocalSocket::Error::NotFound:
        case LocalSocket::Error::Refused:
            return {Finding::Nothing, QStringLiteral("No session listens at %1: %2.").arg(path, socket.errorString())};
        default:
            return {Finding::Unknown,
                    QStringLiteral("Whether a session listens at %1 cannot be told: %2.").arg(path, socket.errorString())};
        }
    }
    // A session serves only the user it runs as, and closes anyone else's connection at
    // once; the kernel tells who listens.
    const std::optional<uid_t> owner = peerOwner(socket.descriptor());
    // With no owner to compare, the result is Serves; uid 1000 reaching a listener of uid 1001
    // gets RefusesUser.
    if (owner && *owner != ::getuid())
        return {Finding::RefusesUser, QStringLiteral("The session at %1 runs as uid %2 and serves no other user; it refused "
                                                     "this user (uid %3).")
                                          .arg(path).arg(*owner).arg(::getuid())};
    return {Finding::Serves, {}};
}

} // namespace kvx
