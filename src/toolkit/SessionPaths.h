#pragma once
// Where the per-user session and instance sockets live: $XDG_RUNTIME_DIR/kvx, or a
// private /tmp/kvx-<uid> when that variable is unset.
#include <QString>

namespace kvx::SessionPaths {

// The folder, created with mode 0700 if missing; throws ComponentError when it cannot be
// made or is owned by another user.
[[nodiscard]] QString runtimeFolder();
[[nodiscard]] QString sessionSocket();    // <folder>/pellam.sock
[[nodiscard]] QString instanceSocket();   // <folder>/kvx-instance.sock
[[nodiscard]] QString instanceLock();     // <folder>/kvx-instance.lock

// Makes `path` a folder only this user can enter: creates it with mode 0700 if missing;
// throws ComponentError when it cannot be made, is not a folder (a link counts as not),
// belongs to another user or lets others in.
void ensurePrivateFolder(const QString& path);

} // namespace kvx::SessionPaths
