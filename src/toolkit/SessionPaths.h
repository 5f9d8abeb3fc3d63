#pragma once
// Where the per-user session and instance sockets live: $XDG_RUNTIME_DIR/kvx, or a
// private /tmp/kvx-<uid> when that variable is unset.
#include <QString>

namespace kvx::SessionPaths {

// The folder, created with mode 0700 if missing; throws ComponentError when it cannot be
// made or is owned by another user.
[[nodiscard]] QString runtimeFolder();
// The socket paths throw ComponentError, naming the path and the limit, when the path is
// too long for a Unix socket address.
[[nodiscard]] QString sessionSocket();    // <folder>/pellam.sock
[[nodiscard]] QString instanceSocket();   // <folder>/kvx-instance.sock
[[nodiscard]] QString instanceLock();     // <folder>/kvx-instance.lock

// The longest path, in bytes, that a Unix socket address holds.
[[nodiscard]] int maxSocketPath();
// Why `path` cannot be a socket's address ("The socket path … is 110 bytes long; a Unix
// socket address holds at most 107."), or empty when it can.
[[nodiscard]] QString socketPathProblem(const QString& path);

// Why `path` must not be taken for a socket ("The socket path … is a folder, not a socket;
// it is left alone."), or empty when nothing or a socket stands there. Whatever else stands
// there is the agent's own and is neither removed nor bound over.
[[nodiscard]] QString socketFileProblem(const QString& path);

// Why the lock file at `path` must not be used ("The lock … is a link; it is left alone,
// remove it."), or empty when it may: it is missing, or a small regular file of this user.
// A lock is read to find its holder, so a link to a device or a pipe would hold the start
// up for good.
[[nodiscard]] QString lockFileProblem(const QString& path);

// Makes `path` a folder only this user can enter: creates it with mode 0700 if missing;
// throws ComponentError when it cannot be made, is not a folder (a link counts as not),
// belongs to another user or lets others in.
void ensurePrivateFolder(const QString& path);

} // namespace kvx::SessionPaths
