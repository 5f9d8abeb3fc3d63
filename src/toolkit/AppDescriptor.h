#pragma once
// The running program as the help provider sees it.
#include "toolkit/AppInfo.h"

#include <QString>

namespace kvx {

struct AppDescriptor {
    QString title;
    QString exeName;
    QString path;
    QString version;

    [[nodiscard]] static AppDescriptor current()
    {
        return {AppInfo::title(), AppInfo::exeName(), AppInfo::path(), AppInfo::version()};
    }
};

} // namespace kvx
