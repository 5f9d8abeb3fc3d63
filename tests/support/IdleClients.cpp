#include "IdleClients.h"

#include <algorithm>

namespace kvx::test {

IdleClients::IdleClients(const QString& path, int count)
{
    for (int n = 0; n < count; ++n) {
        auto socket = std::make_unique<LocalSocket>();
        if (socket->connectTo(path, QDeadlineTimer(20)))
            m_sockets.push_back(std::move(socket));
    }
}

int IdleClients::closedByPeer() const
{
    // Nothing is ever sent to them: a socket that is not quiet was closed.
    return int(std::count_if(m_sockets.begin(), m_sockets.end(), [](const auto& socket) { return !socket->isQuiet(); }));
}

} // namespace kvx::test
