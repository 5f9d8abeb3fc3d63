#pragma once
// Facts about the running program: its name, title (settable) and executable name.
#include <QString>

namespace kvx::AppInfo {

// Names the application and its version once, before anything reads them (--version, the
// settings store).
void identify(const QString& name);
// The name given to identify(), or else the executable's: the settings store is kept under
// it, so a renamed or wrapped binary reads the same store.
[[nodiscard]] QString name();

[[nodiscard]] QString title();
void setTitle(const QString& title);
// File name of the running program without extension ("kvx").
[[nodiscard]] QString exeName();
[[nodiscard]] QString path();
[[nodiscard]] QString version();

} // namespace kvx::AppInfo
