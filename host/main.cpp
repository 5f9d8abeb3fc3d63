// kvx-host: the stand-in terminal session. Listens on the per-user session socket until
// SIGINT or SIGTERM (or, with --window, until its window is closed), then removes the
// socket. Each exchange shows in the window, or else on standard output. With --console it
// is instead a text terminal's session: commands typed on standard input, answers on
// standard output, no socket.
#include "toolkit/AppInfo.h"
#include "toolkit/StartArguments.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/OfficeProfile.h"
#include "HostConsole.h"
#include "HostServer.h"
#include "SessionProbe.h"
#include "SessionThread.h"
#include "SessionWindow.h"
#include "toolkit/SessionPaths.h"
#include "ShutdownSignals.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#include <csignal>
#include <memory>
#include <utility>

using namespace kvx;

namespace {

constexpr int PingTimeoutMs = 2000;

int fail(const QString& text)
{
    QTextStream(stderr) << "kvx-host: " << text << Qt::endl;
    return 1;
}

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv, bool window)
{
    if (window)
        return std::make_unique<QApplication>(argc, argv);
    return std::make_unique<QCoreApplication>(argc, argv);
}

// Until the window is closed; a signal closes it, so it keeps its place either way.
int runWindow(SessionThread& session, ShutdownSignals& shutdown)
{
    SessionWindow screen(session);
    QObject::connect(&shutdown, &ShutdownSignals::requested, &screen, &QWidget::close);
    screen.show();
    const int code = QCoreApplication::exec();
    // The screen is gone by now: a settings file that could not be written is told here.
    if (const QString notice = screen.settingsNotice(); !notice.isEmpty())
        QTextStream(stderr) << "kvx-host: " << notice << Qt::endl;
    return code;
}

// Without a window each exchange goes to standard output as the screen would show it.
void printWaiting(ExchangeFeed& feed, QTextStream& out)
{
    for (const QString& line : feed.take())
        out << line << '\n';
    out.flush();
}

// Until a signal comes.
int runPrinting(SessionThread& session, ShutdownSignals& shutdown, bool echo, QTextStream& out)
{
    QObject::connect(&shutdown, &ShutdownSignals::requested, QCoreApplication::instance(), &QCoreApplication::quit);
    ExchangeFeed& feed = session.feed();
    if (echo) {
        QObject::connect(&feed, &ExchangeFeed::linesWaiting, &feed, [&feed, &out] { printWaiting(feed, out); });
        printWaiting(feed, out);   // what came before the connection, which nothing announces again
    }
    const int code = QCoreApplication::exec();
    session.stop();
    if (echo)
        printWaiting(feed, out);   // what was answered just before the end
    return code;
}

// Until standard input ends or a signal comes; SIGHUP too, since the terminal went away.
int runConsole(const QString& officeId, const QString& logPath)
{
    HostConsole console(officeId);
    if (!logPath.isEmpty() && !console.setLogFile(logPath))
        return fail(console.errorString());
    ShutdownSignals shutdown;
    if (!shutdown.install({SIGINT, SIGTERM, SIGHUP}))
        return fail(QStringLiteral("cannot catch SIGINT, SIGTERM and SIGHUP: %1").arg(shutdown.errorString()));
    QObject::connect(&shutdown, &ShutdownSignals::requested, &console, [] { QCoreApplication::exit(0); });
    QObject::connect(&console, &HostConsole::ended, &console, &QCoreApplication::exit);
    if (!console.start())
        return fail(console.errorString());
    const int code = QCoreApplication::exec();
    console.finish();
    return code;
}

// Why --console cannot go with the other options given, or nothing when it can.
QString consoleConflict(const QCommandLineParser& parser, const QCommandLineOption& window,
                        const QCommandLineOption& socket, const QCommandLineOption& ping, const QCommandLineOption& quiet)
{
    const std::pair<const QCommandLineOption*, const char*> conflicts[] = {
        {&window, "the console is a session of its own on this terminal; start a second kvx-host for the window"},
        {&socket, "the console opens no socket"},
        {&ping, "the console opens no socket; ask a kvx-host without --console"},
        {&quiet, "the console's answers are all it prints"},
    };
    for (const auto& [option, reason] : conflicts) {
        if (parser.isSet(*option))
            return QStringLiteral("--console cannot be combined with --%1: %2.").arg(option->names().constFirst(),
                                                                                     QLatin1String(reason));
    }
    return {};
}

// A session that listens, even one too busy to accept, answers yes; one that would not
// serve this user answers no, as none does.
int reportPing(const SessionProbe& probe, const QString& path, QTextStream& out)
{
    switch (probe.finding) {
    case SessionProbe::Finding::Serves:
        out << "kvx-host: a session listens at " << path << Qt::endl;
        return 0;
    case SessionProbe::Finding::Busy:
        out << "kvx-host: " << probe.why << Qt::endl;
        return 0;
    case SessionProbe::Finding::RefusesUser:
    case SessionProbe::Finding::Nothing:
    case SessionProbe::Finding::Unknown:
        break;
    }
    return fail(probe.why);
}

} // namespace

int main(int argc, char** argv)
{
    AppInfo::identify(QStringLiteral("kvx-host"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Stand-in terminal session for KVX: answers the office-profile query, pricing commands and "
        "city look-ups on the per-user session socket. Each exchange (the command, then the answer) "
        "is printed to standard output, or shown in the session window with --window. With --console it answers "
        "commands typed on this terminal instead."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption office(QStringLiteral("office"),
                                    QStringLiteral("Office identifier the profile query answers (default OSLKV0100)."),
                                    QStringLiteral("ID"), QStringLiteral("OSLKV0100"));
    const QCommandLineOption log(QStringLiteral("log"), QStringLiteral("Append one JSON line per request to FILE."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption socket(QStringLiteral("socket"),
                                    QStringLiteral("Listen at PATH instead of the per-user session socket."),
                                    QStringLiteral("PATH"));
    const QCommandLineOption ping(QStringLiteral("ping"),
                                  QStringLiteral("Only tell whether a session listens at the socket: exit 0 if one does, "
                                                 "1 if not. Starts nothing."));
    const QCommandLineOption windowOption(QStringLiteral("window"),
                                          QStringLiteral("Open the session window \"KVX Session - <office id>\": its screen "
                                                         "shows each exchange and commands can be typed in it. Closing it "
                                                         "ends the session."));
    const QCommandLineOption quiet(QStringLiteral("quiet"),
                                   QStringLiteral("Do not print each exchange to standard output."));
    const QCommandLineOption consoleOption(
        QStringLiteral("console"),
        QStringLiteral("Be a text terminal's session instead: read one command per line from standard input and "
                       "print each answer, then the prompt \"> \". Opens no socket."));
    parser.addOptions({office, log, socket, ping, windowOption, quiet, consoleOption});
    StartArguments::answerBeforeDisplay(parser, argc, argv, false);
    const bool console = parser.isSet(consoleOption);
    if (console) {
        if (const QString conflict = consoleConflict(parser, windowOption, socket, ping, quiet); !conflict.isEmpty())
            return fail(conflict);
        if (const QString closed = HostConsole::closedStreams(); !closed.isEmpty())
            return fail(closed);
    }
    const bool window = parser.isSet(windowOption);
    if (window && !StartArguments::displayKnown(argc, argv)) {
        QTextStream(stderr) << "kvx-host: --window needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set; "
                               "start it without --window to see each exchange on standard output."
                            << Qt::endl;
        return 1;
    }
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv, window);
    parser.process(*app);

    QTextStream out(stdout);
    QTextStream err(stderr);

    // The window refuses an identifier its own rule does not take, so the session does too;
    // it goes into a line of the answer, so it is short and holds no blanks or breaks.
    const QString officeId = parser.value(office);
    if (!isOfficeId(officeId) || officeId.size() > 20)
        return fail(QStringLiteral("the office identifier must be three capital letters followed by capital letters "
                                   "or digits, 20 at most, as KVX takes it (OSLKV0100), not \"%1\".")
                        .arg(officeId));

    if (console)
        return runConsole(officeId, parser.value(log));

    QString path = parser.value(socket);
    if (path.isEmpty()) {
        try {
            path = SessionPaths::sessionSocket();
        } catch (const ComponentError& error) {
            return fail(error.description);
        }
    }

    if (parser.isSet(ping))
        return reportPing(SessionProbe::of(path, PingTimeoutMs), path, out);

    SessionThread session(officeId);
    QObject::connect(&session, &SessionThread::notice, &session, [&err](const QString& text) {
        err << "kvx-host: " << text << Qt::endl;
    });

    ShutdownSignals shutdown;
    if (!shutdown.install())
        return fail(QStringLiteral("cannot catch SIGINT and SIGTERM: %1").arg(shutdown.errorString()));

    if (!session.start(path, parser.value(log)))
        return fail(session.errorString());
    out << "kvx-host: listening on " << path << " (office " << officeId << ")" << Qt::endl;

    const int code = window ? runWindow(session, shutdown) : runPrinting(session, shutdown, !parser.isSet(quiet), out);
    session.stop();
    out << "kvx-host: stopped; " << path << " removed" << Qt::endl;
    return code;
}
