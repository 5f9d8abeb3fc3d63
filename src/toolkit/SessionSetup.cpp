/*
 * Settles which session and host profile are in force, from the command line, the settings store
 * and the defaults. chooseOnCommandLine keeps its two texts for the whole process, so it has to
 * run before current() for them to count. current() fills each gap from the store, has
 * SessionChoice::parse turn the session text into a driver and endpoint, and loads the profile.
 * Nothing is cached, so a later call sees a changed store.
 */
#include "toolkit/SessionSetup.h"

#include "toolkit/AppInfo.h"
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/SessionFrame.h"
#include "toolkit/SettingsFile.h"
#include "toolkit/SettingsKeys.h"
#include "toolkit/ShownText.h"

#include <QSettings>

namespace kvx {
namespace {

QString commandLineSession;
QString commandLineProfile;

const QString SocketName = QStringLiteral("kvx-host");
const QString TmuxPrefix = QStringLiteral("tmux:");
const QString X3270Prefix = QStringLiteral("x3270:");

[[noreturn]] void refuse(const QString& spec, const QString& why)
{
    throw ComponentError(err::SessionFailure,
                         QStringLiteral("The session \"%1\" is not one KVX knows: %2. Choose kvx-host, tmux:TARGET or "
                                        "x3270:ENDPOINT.")
                             .arg(quotedExcerpt(spec), why));
}

struct Stored {
    QString session, profile;
};

// The store's choice; an unreadable store chooses nothing here (the window reports it).
Stored storedChoice()
{
    QString problem;
    const std::unique_ptr<QSettings> store = SettingsFile(AppInfo::name()).read(settings::Group, problem);
    if (!store)
        return {};
    // The group is already entered by read(), so the bare keys suffice. Trimming makes a value of
    // blanks alone count as no choice.
    return {store->value(settings::SessionKey).toString().trimmed(),
            store->value(settings::HostProfileKey).toString().trimmed()};
}

} // namespace

SessionChoice SessionChoice::parse(const QString& spec)
{
    SessionChoice choice;
    // No text at all means the default, the socket driver with an empty endpoint.
    if (spec.isEmpty() || spec == SocketName)
        return choice;
    if (commandRefusal(spec))
        refuse(spec, QStringLiteral("it holds a control character"));
    if (spec.startsWith(TmuxPrefix)) {
        choice.driver = Driver::Tmux;
        // Everything after the prefix is kept as it stands: "tmux:desk" gives the endpoint "desk",
        // and further colons stay part of it.
        choice.endpoint = spec.sliced(TmuxPrefix.size());
    } else if (spec.startsWith(X3270Prefix)) {
        choice.driver = Driver::X3270;
        choice.endpoint = spec.sliced(X3270Prefix.size());
    } else {
        refuse(spec, QStringLiteral("it names no driver"));
    }
    // Catches a bare prefix such as "tmux:", which would otherwise pass as a choice without a
    // target.
    if (choice.endpoint.isEmpty())
        refuse(spec, QStringLiteral("it names no %1").arg(choice.driver == Driver::Tmux ? "pane" : "script port"));
    return choice;
}

QString SessionChoice::describe() const
{
    switch (driver) {
    case Driver::Socket:
        return QStringLiteral("kvx-host's socket");
    case Driver::Tmux:
        return QStringLiteral("the tmux pane %1").arg(endpoint);
    case Driver::X3270:
        return QStringLiteral("the 3270 emulator at %1").arg(endpoint);
    }
    return {};
}

void SessionSetup::chooseOnCommandLine(const QString& session, const QString& profilePath)
{
    commandLineSession = session;
    commandLineProfile = profilePath;
}

SessionSetup SessionSetup::current()
{
    Stored chosen{commandLineSession, commandLineProfile};
    // The two settings are filled separately: with tmux:desk on the command line and no profile
    // there, the session stays tmux:desk and the profile comes from the store. When both were
    // given, the store is not opened.
    if (chosen.session.isEmpty() || chosen.profile.isEmpty()) {
        const Stored stored = storedChoice();
        if (chosen.session.isEmpty())
            chosen.session = stored.session;
        if (chosen.profile.isEmpty())
            chosen.profile = stored.profile;
    }
    SessionSetup setup;
    setup.choice = SessionChoice::parse(chosen.session);
    // Without a path the setup keeps the built-in profile it was constructed with.
    if (!chosen.profile.isEmpty())
        setup.profile = HostProfile::load(chosen.profile);
    return setup;
}

} // namespace kvx
