#pragma once
// The agent's terminal session (kvx-host or a real host's terminal), reached through the
// driver the session setup chooses (toolkit/SessionSetup.h). Every call is synchronous with
// timeouts, so a dead or hung session becomes a ComponentError; the window's thread waits
// in its event loop meanwhile (SocketWait.h), so the window never freezes.
// docs/session-protocol.md describes the drivers and the wire.
#include "toolkit/HostProfile.h"
#include "toolkit/SessionDriver.h"
#include "toolkit/SessionSetup.h"

#include <QString>
#include <memory>

namespace kvx {

class HostSession {
public:
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // Connects to the chosen session; throws ComponentError with a number outside the
    // component range (so start-up reports a missing session) when none answers, naming
    // the driver, its endpoint and why.
    [[nodiscard]] static std::unique_ptr<HostSession> Create();
    [[nodiscard]] static std::unique_ptr<HostSession> Create(const SessionSetup& setup);

    // Sends one command line and returns the host's answer. Refuses a line holding a
    // control character; throws ComponentError when the session closes, goes silent or
    // answers with a malformed frame, telling when the command had gone out and so may
    // still be carried out.
    QString SendCommand(const QString& line);

    // The forms of the host behind this session.
    [[nodiscard]] const HostProfile& profile() const { return m_setup.profile; }
    [[nodiscard]] const SessionChoice& choice() const { return m_setup.choice; }

    // Timeouts in milliseconds (defaults: connect 2000, answer 10000).
    static void setTimeouts(int connectMs, int answerMs);

private:
    explicit HostSession(SessionSetup setup);

    SessionSetup m_setup;
    std::unique_ptr<SessionDriver> m_driver;
};

} // namespace kvx
