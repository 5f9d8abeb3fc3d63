#pragma once
// The session window's own settings: its size and place and the screen's font size, in
// kvx/kvx-host.conf under [SessionWindow], apart from the request's store but kept under
// the same rules (toolkit/SettingsFile.h).
#include "toolkit/SettingsFile.h"

namespace kvx {

[[nodiscard]] inline SettingsFile windowSettingsFile()
{
    return SettingsFile(QStringLiteral("kvx"), QStringLiteral("kvx-host"));
}

inline const QString WindowGroup = QStringLiteral("SessionWindow");
inline const QString GeometryKey = QStringLiteral("Geometry");
inline const QString FontSizeKey = QStringLiteral("FontSize");

} // namespace kvx
