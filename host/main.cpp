// kvx-host: the stand-in terminal session. Listens on the per-user session socket until
// SIGINT or SIGTERM, then removes the socket.
#include "toolkit/AppInfo.h"
#include "toolkit/ErrorReporter.h"
#include "HostServer.h"
#include "toolkit/SessionPaths.h"
#include "ShutdownSignals.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextStream>

using namespace kvx;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kvx-host"));
    QCoreApplication::setApplicationVersion(AppInfo::version());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Stand-in terminal session for KVX: answers the office-profile query, pricing commands and "
        "city look-ups on the per-user session socket."));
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
    parser.addOptions({office, log, socket, ping});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const auto fail = [&err](const QString& text) {
        err << "kvx-host: " << text << Qt::endl;
        return 1;
    };

    // The identifier goes into a line of the answer, so it must not hold blanks or breaks.
    const QString officeId = parser.value(office);
    static const QRegularExpression plainId(QStringLiteral("^[A-Za-z0-9]{1,20}$"));
    if (!plainId.match(officeId).hasMatch())
        return fail(QStringLiteral("the office identifier must be 1 to 20 letters and digits, not \"%1\".").arg(officeId));

    QString path = parser.value(socket);
    if (path.isEmpty()) {
        try {
            path = SessionPaths::sessionSocket();
        } catch (const ComponentError& error) {
            return fail(error.description);
        }
    }

    if (parser.isSet(ping)) {
        if (!HostServer::sessionListens(path))
            return fail(QStringLiteral("no session listens at %1.").arg(path));
        out << "kvx-host: a session listens at " << path << Qt::endl;
        return 0;
    }

    HostServer server(officeId);
    QObject::connect(&server, &HostServer::notice, &server, [&err](const QString& text) {
        err << "kvx-host: " << text << Qt::endl;
    });
    if (parser.isSet(log) && !server.setLogFile(parser.value(log)))
        return fail(server.errorString());

    ShutdownSignals shutdown;
    if (!shutdown.install())
        return fail(QStringLiteral("cannot catch SIGINT and SIGTERM: %1").arg(shutdown.errorString()));
    QObject::connect(&shutdown, &ShutdownSignals::requested, &app, &QCoreApplication::quit);

    if (!server.listen(path))
        return fail(server.errorString());
    out << "kvx-host: listening on " << path << " (office " << officeId << ")" << Qt::endl;

    const int code = app.exec();
    server.close();
    out << "kvx-host: stopped; " << path << " removed" << Qt::endl;
    return code;
}
