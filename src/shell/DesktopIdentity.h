#pragma once
// How the desktop knows the window: the application id that names the launcher, the
// software-centre entry and the icons (KVX_APP_ID, "io.kvx.Pricing"), and the window icon.
#include <QImage>
#include <QList>

#include <future>

namespace kvx::DesktopIdentity {

// The built-in window icon (the pictures the package installs for the launcher), one
// picture a size, decoded. Runs on any thread once the application exists.
[[nodiscard]] QList<QImage> decodeIcon();

// decodeIcon() on a thread of its own, so that the window is built meanwhile.
[[nodiscard]] std::future<QList<QImage>> decodeIconMeanwhile();

// Sets the desktop file name and the window icon of the running QApplication; the icon
// must be set before the window is shown.
void apply(const QList<QImage>& icon);
void apply();

} // namespace kvx::DesktopIdentity
