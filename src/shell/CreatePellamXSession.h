#pragma once
// The one session to the terminal, opened at start-up and released at unload.
#include "toolkit/HostSession.h"

namespace kvx::CreatePellamXSession {

// Throws ComponentError when no session answers.
void Open();
void Release();
[[nodiscard]] bool IsOpen();
// Throws ComponentError when the session was never opened.
[[nodiscard]] HostSession& Session();

} // namespace kvx::CreatePellamXSession
