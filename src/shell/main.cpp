#include "toolkit/AppInfo.h"
#include "toolkit/SessionSetup.h"
#include "toolkit/StartArguments.h"
#include "toolkit/ui/BusyWait.h"
#include "toolkit/ui/FontConfigPreload.h"
#include "toolkit/ui/QtDesktop.h"
#include "toolkit/ui/QuitWhenShown.h"
#include "shell/DesktopIdentity.h"
#include "shell/frmKVX.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <unistd.h>

namespace {

// The window's life, from the start's checks to its closing: every object of ours is
// gone when it returns, the store written and the instance's lock and socket released.
int runWindow(QApplication& app, bool quitWhenReady)
{
    kvx::QtDesktop desktop;
    kvx::Desktop::install(&desktop);
    kvx::BusyWait busyWait;
    kvx::frmKVX form;
    // A start that failed has shown why; one handed to the running window has done its job.
    if (!form.Form_Load())
        return form.handedOver() && !quitWhenReady ? 0 : 1;
    if (quitWhenReady)
        kvx::quitWhenShown(form);
    app.setQuitOnLastWindowClosed(true);
    QObject::connect(&form, &QDialog::finished, &app, &QApplication::quit);
    return app.exec();
}

// Qt 6.4 can hang for good taking its Wayland connection down: the connection's event
// thread waits in wl_display_read_events for a read the main thread never makes, and the
// main thread waits for that thread. On Wayland the process therefore ends without taking
// the application down; nothing of ours is left by then.
int endProcess(int code)
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fflush(nullptr);
        ::_exit(code);
    }
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    // The window matches a pattern a handful of times (the host's answers): compiling each
    // to machine code would cost the start more than it ever saves.
    if (!qEnvironmentVariableIsSet("QT_ENABLE_REGEXP_JIT"))
        qputenv("QT_ENABLE_REGEXP_JIT", "0");
    // On a Wayland compositor Qt's own input context (the compositor's text-input protocol)
    // dereferences the seat's input device at the first move of the focus, and crashes
    // where the compositor has none (a headless one). Unless QT_IM_MODULE names another,
    // the window takes Qt's compose input, its default on X11: dead keys and compose
    // sequences work the same there.
    if (!qEnvironmentVariableIsSet("QT_IM_MODULE"))
        qputenv("QT_IM_MODULE", "compose");
    kvx::AppInfo::identify(QStringLiteral("kvx"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "KVX - Informative Pricing: type an air itinerary and send its informative pricing request to the "
        "terminal session of this user: kvx-host on its socket (the default), a host client in a tmux pane, "
        "or a 3270 emulator's script port."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption session(
        QStringLiteral("session"),
        QStringLiteral("The terminal session to type into: kvx-host (the default), tmux:TARGET (a tmux pane, e.g. "
                       "tmux:desk) or x3270:ENDPOINT (a 3270 emulator's script port, e.g. x3270:127.0.0.1:4711, or "
                       "the path of its Unix socket). Without it, the store's Session setting chooses."),
        QStringLiteral("SESSION"));
    const QCommandLineOption profile(
        QStringLiteral("profile"),
        QStringLiteral("The host profile file: the host's office query, look-up and prompt forms. Without it, "
                       "the store's HostProfile setting, else kvx-host's forms."),
        QStringLiteral("FILE"));
    parser.addOptions({session, profile});
    // For timing the start (bench/startup.sh): quits as soon as the window is ready for
    // typing and painted on the screen, with status 1 when it never became ready.
    const QCommandLineOption quitWhenReady(
        QStringLiteral("quit-when-ready"),
        QStringLiteral("Quit once the window is shown and ready for typing, printing \"shown <microseconds since "
                       "1970>\": for timing the start. Status 0 when it became ready, 1 when not."));
    parser.addOption(quitWhenReady);
    kvx::StartArguments::answerBeforeDisplay(parser, argc, argv, true);
    // Read before the application is made: QApplication takes -session and --session with
    // their value for the desktop's session manager.
    kvx::SessionSetup::chooseOnCommandLine(parser.value(session), parser.value(profile));

    // Fontconfig reads its configuration on the second core while the display opens. It
    // is done before the window is built: no thread of ours may run once Qt's session-bus
    // thread can fork (to start a bus where there is none), or the child may inherit a
    // lock it then waits for.
    kvx::FontConfigPreload fontConfig;
    QApplication app(argc, argv);
    fontConfig.wait();
    parser.process(app);
    kvx::DesktopIdentity::apply();

    return endProcess(runWindow(app, parser.isSet(quitWhenReady)));
}
