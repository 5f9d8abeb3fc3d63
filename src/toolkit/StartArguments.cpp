#include "toolkit/StartArguments.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kvx::StartArguments {

bool displayKnown(int argc, char** argv)
{
    const bool platformArgument = std::any_of(argv + 1, argv + argc, [](const char* argument) {
        return std::strcmp(argument, "-platform") == 0 || std::strcmp(argument, "--platform") == 0;
    });
    return platformArgument || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

void answerBeforeDisplay(QCommandLineParser& parser, int& argc, char** argv, bool needsDisplay)
{
    // A start that asks for neither help nor version and has a display, as nearly every
    // one does, needs no application of its own to find that out: building one costs the
    // start a millisecond or more. Unknown options are the real application's to report,
    // some being Qt's own.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const bool parsed = parser.parse(arguments);
    const bool display = displayKnown(argc, argv);
    const bool answers = parser.isSet(QStringLiteral("version")) || parser.isSet(QStringLiteral("help"))
        || parser.isSet(QStringLiteral("help-all"));
    if (!answers && (display || !needsDisplay))
        return;
    {
        // The help text names the program from the application's arguments.
        const QCoreApplication probe(argc, argv);
        if (parser.isSet(QStringLiteral("version")))
            parser.showVersion();
        if (parser.isSet(QStringLiteral("help")))
            parser.showHelp();
        // With a display the real application answers --help-all, with its own options too.
        if (parser.isSet(QStringLiteral("help-all")) && !display)
            parser.process(probe);
    }
    if (!needsDisplay || display)
        return;
    // With no display to open there is no real application to report the rest.
    if (!parsed)
        QTextStream(stderr) << QCoreApplication::applicationName() << ": " << parser.errorText() << Qt::endl;
    else
        QTextStream(stderr) << QCoreApplication::applicationName()
                            << ": no display: neither DISPLAY nor WAYLAND_DISPLAY is set. Start it in a desktop session, "
                               "or under xvfb-run for a virtual one."
                            << Qt::endl;
    std::exit(1);
}

} // namespace kvx::StartArguments
