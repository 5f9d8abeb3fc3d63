#pragma once
// Facts about the running program: its title (settable) and executable name.
#include <QString>

namespace kvx::AppInfo {

[[nodiscard]] QString title();
void setTitle(const QString& title);
// File name of the running program without extension ("kvx").
[[nodiscard]] QString exeName();
[[nodiscard]] QString path();
[[nodiscard]] QString version();

} // namespace kvx::AppInfo
