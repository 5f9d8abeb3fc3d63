#pragma once
// Who is at the other end of a connected local socket: for a Unix-domain socket the
// credentials the kernel keeps, for a loopback TCP connection the owner of the peer's
// socket as /proc/net/tcp and tcp6 list it. A script port on 127.0.0.1 is open to every
// local user, so whoever answers there must be checked before KVX types into it.
#include <optional>
#include <sys/types.h>

namespace kvx {

// The user owning the peer of `fd`, or nothing when that cannot be told.
[[nodiscard]] std::optional<uid_t> peerOwner(int fd);

} // namespace kvx
