/*
 * Pairs each answer with an optional log entry; a failed write is reported beside the reply, never
 * instead of it.
 */
#include "LoggingHost.h"

namespace kvx {

bool LoggingHost::openLog(const QString& path, QString& error)
{
    auto log = std::make_unique<RequestLog>();
    if (!log->open(path)) {
        error = QStringLiteral("Cannot open the log %1: %2").arg(path, log->errorString());
        return false;
    }
    // Reached only once the open succeeded, so a failure keeps any earlier log in use.
    m_log = std::move(log);
    return true;
}

HostReply LoggingHost::answer(const QString& command, QString& logProblem)
{
    HostReply reply = m_logic.answer(command);
    if (m_log && !m_log->write(command, reply))
        logProblem = QStringLiteral("Cannot write the log %1: %2").arg(m_log->path(), m_log->errorString());
    return reply;
}

} // namespace kvx
