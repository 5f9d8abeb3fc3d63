#pragma once
// How the desktop knows the window: the application id that names the launcher, the
// software-centre entry and the icons (KVX_APP_ID, "io.kvx.Pricing"), and the window icon.
namespace kvx::DesktopIdentity {

// Sets the desktop file name and the window icon of the running QApplication, the one
// built in (the same pictures the package installs for the launcher).
void apply();

} // namespace kvx::DesktopIdentity
