#pragma once
// The session window's own settings: its size and place and the screen's font size, in
// kvx/kvx-host.conf under [SessionWindow], apart from the request's store.
#include <QSettings>

namespace kvx {

class WindowSettings : public QSettings {
public:
    WindowSettings() : QSettings(NativeFormat, UserScope, QStringLiteral("kvx"), QStringLiteral("kvx-host"))
    {
        beginGroup(QStringLiteral("SessionWindow"));
    }
};

inline const QString GeometryKey = QStringLiteral("Geometry");
inline const QString FontSizeKey = QStringLiteral("FontSize");

} // namespace kvx
