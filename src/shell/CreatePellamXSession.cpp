/*
 * Keeps one HostSession in a function-local static: Open fills it, Release empties it, and Session
 * throws a ComponentError while it is empty rather than dereferencing a null pointer.
 */
#include "shell/CreatePellamXSession.h"

#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"

namespace kvx::CreatePellamXSession {
namespace {
std::unique_ptr<HostSession>& instance()
{
    static std::unique_ptr<HostSession> session;
    return session;
}
} // namespace

void Open() { instance() = HostSession::Create(); }
void Release() { instance().reset(); }
bool IsOpen() { return instance() != nullptr; }

HostSession& Session()
{
    if (!instance())
        throw ComponentError(0x80004005u, QStringLiteral("The session to the terminal is not open."));
    return *instance();
}

} // namespace kvx::CreatePellamXSession
