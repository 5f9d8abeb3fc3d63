#pragma once
// Which terminal session KVX talks to, and in which host's forms: chosen on the command
// line (--session, --profile), else in the settings store (Session, HostProfile), else
// kvx-host on its socket with the built-in profile.
#include "toolkit/HostProfile.h"

#include <QString>

namespace kvx {

struct SessionChoice {
    enum class Driver { Socket, Tmux, X3270 };
    Driver driver = Driver::Socket;
    QString endpoint;   // the tmux target or the emulator's script port; empty for the socket

    // "kvx-host", "tmux:TARGET" or "x3270:ENDPOINT"; throws ComponentError naming the
    // choice and what is wrong with it.
    [[nodiscard]] static SessionChoice parse(const QString& spec);
    // How messages name it: "the tmux pane desk", "the 3270 emulator at 127.0.0.1:4711".
    [[nodiscard]] QString describe() const;
};

class SessionSetup {
public:
    // What the command line chose; an empty text leaves the choice to the store.
    static void chooseOnCommandLine(const QString& session, const QString& profilePath);

    // The choice in force now; throws ComponentError when it is not one, or its profile
    // file cannot be read or holds a fault (named by file and line).
    [[nodiscard]] static SessionSetup current();

    SessionChoice choice;
    HostProfile profile = HostProfile::builtIn();
};

namespace settings {
inline const QString SessionKey = QStringLiteral("Session");
inline const QString HostProfileKey = QStringLiteral("HostProfile");
} // namespace settings

} // namespace kvx
