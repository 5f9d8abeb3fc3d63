#pragma once
// Client of the agent's terminal session (kvx-host or a real one) on the per-user local
// socket. Every call is synchronous with timeouts, so a dead or hung session becomes a
// ComponentError; the window's thread waits in its event loop meanwhile (SocketWait.h), so
// the window never freezes. docs/session-protocol.md describes the wire.
#include "toolkit/LocalSocket.h"

#include <QString>
#include <memory>

namespace kvx {

class HostSession {
public:
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // Connects to the session; throws ComponentError with a number outside the component
    // range (so start-up reports a missing session) when none answers.
    [[nodiscard]] static std::unique_ptr<HostSession> Create();

    // Sends one command line and returns the host's answer. Refuses a line holding a
    // control character; throws ComponentError when the session closes, goes silent or
    // answers with a malformed frame, telling when the command had gone out and so may
    // still be carried out.
    QString SendCommand(const QString& line);

    // Timeouts in milliseconds (defaults: connect 2000, answer 10000).
    static void setTimeouts(int connectMs, int answerMs);

private:
    HostSession();
    void connectToSession();
    // Reconnects when there is no connection, or the session went away or sent something
    // unasked since the last answer, so a restarted session works again.
    void ensureConnected();
    [[noreturn]] void fail(const QString& description);
    [[nodiscard]] QString readAnswer();

    QString m_path;
    std::unique_ptr<LocalSocket> m_socket;
};

} // namespace kvx
