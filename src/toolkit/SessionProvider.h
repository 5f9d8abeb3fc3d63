#pragma once
// Hands out a session for the encode control's look-ups.
#include "toolkit/HostSession.h"

#include <memory>

namespace kvx {

class SessionProvider {
public:
    // A new connection to the session; throws ComponentError when there is none.
    [[nodiscard]] std::shared_ptr<HostSession> GetSession();
};

} // namespace kvx
