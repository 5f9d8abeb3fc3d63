/*
 * Opens a session through one of three drivers and passes single command lines to it. Create()
 * makes the driver that the setup chooses, and SendCommand() checks a line before the driver sees
 * it. The timeouts are one pair for the whole process, handed to each driver as it is made.
 */
#include "toolkit/HostSession.h"

#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/PricingRequest.h"
#include "toolkit/SessionFrame.h"
#include "toolkit/SocketDriver.h"
#include "toolkit/TmuxDriver.h"
#include "toolkit/X3270Driver.h"

namespace kvx {
namespace {

SessionTimeouts timeouts;

std::unique_ptr<SessionDriver> makeDriver(const SessionChoice& choice, const HostProfile& profile)
{
    switch (choice.driver) {
    case SessionChoice::Driver::Tmux:
        return std::make_unique<TmuxDriver>(choice.endpoint, profile, timeouts);
    case SessionChoice::Driver::X3270:
        return std::make_unique<X3270Driver>(choice.endpoint, profile, timeouts);
    case SessionChoice::Driver::Socket:
        break;
    }
    // The socket driver gets neither endpoint nor profile, only the timeouts.
    return std::make_unique<SocketDriver>(timeouts);
}

} // namespace

const QString& commandSentNote()
{
    static const QString note = QStringLiteral("The command was sent, so the session may still carry it out.");
    return note;
}

// Callers set `sent` once the command may have reached the host, so that the reader knows
// repeating it could carry it out twice.
void failSession(const QString& subject, const QString& why, bool sent)
{
    QString description = subject + u' ' + why;
    if (sent)
        description += u' ' + commandSentNote();
    throw ComponentError(err::SessionFailure, description);
}

HostSession::HostSession(SessionSetup setup) : m_setup(std::move(setup)) {}

HostSession::~HostSession() = default;

std::unique_ptr<HostSession> HostSession::Create() { return Create(SessionSetup::current()); }

std::unique_ptr<HostSession> HostSession::Create(const SessionSetup& setup)
{
    std::unique_ptr<HostSession> session(new HostSession(setup));
    // The driver gets the profile held by the session, not the caller's, so a reference to it
    // would outlast this call. m_driver is declared after m_setup and is therefore destroyed
    // first.
    session->m_driver = makeDriver(setup.choice, session->m_setup.profile);
    return session;
}

void HostSession::setTimeouts(int connectMs, int answerMs) { timeouts = {connectMs, answerMs}; }

QString HostSession::SendCommand(const QString& line)
{
    // Both checks come before exchange(), which is what makes "nothing was sent" true in their
    // messages.
    if (const std::optional<QString> refusal = commandRefusal(line))
        throw ComponentError(err::SessionFailure, *refusal + QStringLiteral("; nothing was sent."));
    // The host reads one command line of at most this length; a longer one is never sent,
    // whichever way the session is reached.
    if (line.size() > MaxCommandLength)
        throw ComponentError(err::SessionFailure,
                             QStringLiteral("The command is longer than %1 characters; nothing was sent.")
                                 .arg(MaxCommandLength));
    return m_driver->exchange(line);
}

} // namespace kvx
