#include "toolkit/ui/BusyWait.h"
#include "toolkit/ui/QtDesktop.h"
#include "toolkit/ui/QuitWhenShown.h"
#include "shell/frmKVX.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    // For bench/startup.sh, which times the start-up: quits as soon as the window is ready
    // for typing and painted on the screen, with status 1 when it never became ready.
    const QCommandLineOption quitWhenReady(QStringLiteral("quit-when-ready"),
                                           QStringLiteral("Quit once the window is shown and ready (benchmark use)."));
    parser.addOption(quitWhenReady);
    parser.process(app);

    kvx::QtDesktop desktop;
    kvx::Desktop::install(&desktop);
    kvx::BusyWait busyWait;
    kvx::frmKVX form;
    if (!form.Form_Load())
        return parser.isSet(quitWhenReady) ? 1 : 0;
    if (parser.isSet(quitWhenReady))
        kvx::quitWhenShown(form);
    app.setQuitOnLastWindowClosed(true);
    QObject::connect(&form, &QDialog::finished, &app, &QApplication::quit);
    return app.exec();
}
