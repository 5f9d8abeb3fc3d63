#pragma once
// One way of reaching the agent's terminal session: kvx-host's socket, a tmux pane, a 3270
// emulator's script port. HostSession checks a command line before it reaches a driver.
#include <QString>

namespace kvx {

struct SessionTimeouts {
    int connectMs = 2000;
    int answerMs = 10000;
};

class SessionDriver {
public:
    virtual ~SessionDriver() = default;
    // Sends one command line, already checked, and returns the host's whole answer. Throws
    // ComponentError (err::SessionFailure) when the session cannot be reached, goes away
    // or stays silent, telling whether the command had gone out.
    [[nodiscard]] virtual QString exchange(const QString& line) = 0;
};

// "The command was sent, so the session may still carry it out."
[[nodiscard]] const QString& commandSentNote();

// Throws the session's failure: "<subject> <why>", followed by commandSentNote() when the
// command had gone out.
[[noreturn]] void failSession(const QString& subject, const QString& why, bool sent);

} // namespace kvx
