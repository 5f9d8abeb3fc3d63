#pragma once
// Connections that say nothing, as a hostile local program opens them by the hundred to
// use up a listener's descriptors or client places.
#include "toolkit/LocalSocket.h"

#include <memory>
#include <vector>

namespace kvx::test {

class IdleClients {
public:
    // Opens up to `count` connections to the socket at `path`; those the listener's
    // backlog has no room for within a few milliseconds are left out.
    IdleClients(const QString& path, int count);

    [[nodiscard]] int connected() const { return int(m_sockets.size()); }
    // How many of them the other side has closed by now.
    [[nodiscard]] int closedByPeer() const;
    void closeAll() { m_sockets.clear(); }

private:
    std::vector<std::unique_ptr<LocalSocket>> m_sockets;
};

} // namespace kvx::test
