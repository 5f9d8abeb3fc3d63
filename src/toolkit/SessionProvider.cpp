/*
 * Keeps no session of its own: each call goes to HostSession::Create.
 */
#include "toolkit/SessionProvider.h"

namespace kvx {

std::shared_ptr<HostSession> SessionProvider::GetSession() { return HostSession::Create(); }

} // namespace kvx
