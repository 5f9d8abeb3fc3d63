#pragma once
// The window's settings store as the test reads and writes it, through QSettings in the
// test's temporary XDG_CONFIG_HOME.
#include "toolkit/AppInfo.h"
#include "toolkit/SettingsKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace kvx::test {

class FieldStore : public QSettings {
public:
    FieldStore() : QSettings(NativeFormat, UserScope, AppInfo::name(), AppInfo::name())
    {
        beginGroup(settings::Group);
    }

    [[nodiscard]] static QString file() { return FieldStore().fileName(); }

    // Removes the store and anything a test put in its way.
    static void remove()
    {
        const QString folder = QFileInfo(file()).path();
        QDir(folder).removeRecursively();
        QFile::remove(folder);
    }
};

} // namespace kvx::test
