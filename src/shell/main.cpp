#include "toolkit/AppInfo.h"
#include "toolkit/StartArguments.h"
#include "toolkit/ui/BusyWait.h"
#include "toolkit/ui/FontConfigPreload.h"
#include "toolkit/ui/QtDesktop.h"
#include "toolkit/ui/QuitWhenShown.h"
#include "shell/DesktopIdentity.h"
#include "shell/frmKVX.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv)
{
    kvx::AppInfo::identify(QStringLiteral("kvx"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "KVX - Informative Pricing: type an air itinerary and send its informative pricing request to the "
        "terminal session (kvx-host) of this user."));
    parser.addHelpOption();
    parser.addVersionOption();
    // For bench/startup.sh, which times the start-up: quits as soon as the window is ready
    // for typing and painted on the screen, with status 1 when it never became ready.
    QCommandLineOption quitWhenReady(QStringLiteral("quit-when-ready"),
                                     QStringLiteral("Quit once the window is shown and ready (benchmark use)."));
    quitWhenReady.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(quitWhenReady);
    kvx::StartArguments::answerBeforeDisplay(parser, argc, argv, true);

    // Work that needs no display runs on the second core while the display opens and the
    // window is built: fontconfig's configuration, and the window icon's pictures.
    kvx::FontConfigPreload fontConfig;
    QApplication app(argc, argv);
    fontConfig.wait();
    parser.process(app);
    std::future<QList<QImage>> icon = kvx::DesktopIdentity::decodeIconMeanwhile();

    kvx::QtDesktop desktop;
    kvx::Desktop::install(&desktop);
    kvx::BusyWait busyWait;
    kvx::frmKVX form;
    kvx::DesktopIdentity::apply(icon.get());
    // A start that failed has shown why; one handed to the running window has done its job.
    if (!form.Form_Load())
        return form.handedOver() && !parser.isSet(quitWhenReady) ? 0 : 1;
    if (parser.isSet(quitWhenReady))
        kvx::quitWhenShown(form);
    app.setQuitOnLastWindowClosed(true);
    QObject::connect(&form, &QDialog::finished, &app, &QApplication::quit);
    return app.exec();
}
