#pragma once
// What a crashed session leaves behind: a socket file at `path` that nothing listens on.
#include <QString>

namespace kvx::test {

// Throws std::runtime_error when the file cannot be made.
void leaveStaleSocket(const QString& path);

} // namespace kvx::test
