/*
 * Starts kvx-host from the test program's own folder, waits for its first line of output and
 * steers it with POSIX signals. The request log is the channel for reading back what it received,
 * and it can be read whether or not the process still runs.
 */
#include "HostProcess.h"

#include "Timeouts.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>

namespace kvx::test {
namespace {
constexpr int StartMs = 20000;
}

HostProcess::HostProcess()
{
    m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/kvx-host"),
                    {QStringLiteral("--quiet"), QStringLiteral("--log"), m_logDir.filePath(QStringLiteral("requests.jsonl"))});
    QByteArray output;
    // Output may arrive in pieces, so it is gathered until a newline. The time limit applies to
    // each wait; a failed start or a timeout leaves m_listening false.
    while (!output.contains('\n') && m_process.waitForReadyRead(scaled(StartMs)))
        output += m_process.readAllStandardOutput();
    m_listening = output.contains("listening on");
}

HostProcess::~HostProcess()
{
    if (!isRunning())
        return;
    // A stopped process does not act on SIGTERM until it is continued, so thawing comes first.
    thaw();
    m_process.terminate();
    if (!m_process.waitForFinished(scaled(StartMs)))
        kill();
    m_process.waitForFinished(scaled(StartMs));
}

QString HostProcess::errors()
{
    // Reading empties QProcess's buffer, hence the running total in m_errors.
    m_errors += QString::fromUtf8(m_process.readAllStandardError());
    return m_errors;
}

QStringList loggedCommands(const QString& logPath)
{
    QFile log(logPath);
    QStringList commands;
    if (log.open(QIODevice::ReadOnly)) {
        while (!log.atEnd())
            commands.append(QJsonDocument::fromJson(log.readLine()).object().value(QStringLiteral("command")).toString());
    }
    return commands;
}

QStringList HostProcess::commands() const { return loggedCommands(m_logDir.filePath(QStringLiteral("requests.jsonl"))); }

void HostProcess::freeze() { ::kill(pid_t(pid()), SIGSTOP); }
void HostProcess::thaw() { ::kill(pid_t(pid()), SIGCONT); }
void HostProcess::kill()
{
    ::kill(pid_t(pid()), SIGKILL);
    m_process.waitForFinished(scaled(StartMs));
}

} // namespace kvx::test
