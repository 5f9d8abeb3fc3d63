#pragma once
// A file's permission bits as the messages about files show them: "0644".
#include <QString>

namespace kvx {

[[nodiscard]] inline QString octalMode(unsigned mode) { return QStringLiteral("%1").arg(mode & 07777, 4, 8, QLatin1Char('0')); }

} // namespace kvx
