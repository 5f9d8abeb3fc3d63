/*
 * Starts the host program with its standard output discarded, polls the session socket until it
 * listens, and on destruction asks the process to end before killing it.
 */
#include "HostProcess.h"

#include "HostServer.h"
#include "toolkit/SessionPaths.h"

#include <QDeadlineTimer>
#include <QThread>

#include <stdexcept>

namespace kvx::bench {

HostProcess::HostProcess()
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.start(QStringLiteral(KVX_HOST_PROGRAM), {QStringLiteral("--quiet")});
    if (!m_process.waitForStarted(5000))
        throw std::runtime_error("kvx-host did not start: " + m_process.errorString().toStdString());
    const QString socket = SessionPaths::sessionSocket();
    const QDeadlineTimer deadline(5000);
    // A started process may not listen yet, hence the polling; an early exit ends the wait before
    // the deadline. A throw here skips ~HostProcess, so m_process's own destructor kills the
    // child.
    while (!HostServer::sessionListens(socket)) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            throw std::runtime_error("kvx-host does not listen at " + socket.toStdString());
        QThread::msleep(10);
    }
}

HostProcess::~HostProcess()
{
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(1000);
}

} // namespace kvx::bench
