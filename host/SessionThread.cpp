/*
 * Creates, uses and deletes a HostServer in a private thread, while the owner holds only a pointer
 * to it. Starting and stopping block the caller until their work has run there, whereas submitted
 * commands are queued and the caller goes on. That blocking is what lets start() read m_server and
 * m_error right after the other thread has set them.
 */
#include "SessionThread.h"

#include "HostServer.h"

namespace kvx {

SessionThread::SessionThread(QString officeId, QObject* parent)
    : QObject(parent), m_officeId(std::move(officeId)), m_context(new QObject)
{
    m_context->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread.start();
}

SessionThread::~SessionThread()
{
    // The server has to go while the thread's event loop still runs, since its deletion is a
    // blocking call into that loop.
    stop();
    m_thread.quit();
    m_thread.wait();
}

void SessionThread::runInThread(const std::function<void()>& work)
{
    // Called from m_thread itself this would deadlock, the caller waiting on its own event loop.
    QMetaObject::invokeMethod(m_context, work, Qt::BlockingQueuedConnection);
}

bool SessionThread::start(const QString& socketPath, const QString& logPath)
{
    stop();
    runInThread([&] {
        auto server = std::make_unique<HostServer>(m_officeId);
        if ((!logPath.isEmpty() && !server->setLogFile(logPath)) || !server->listen(socketPath)) {
            m_error = server->errorString();
            return;
        }
        connect(server.get(), &HostServer::notice, this, &SessionThread::notice);
        ExchangeFeed* feed = &m_feed;
        connect(server.get(), &HostServer::exchanged, server.get(),
                [feed](const QString& command, const QString& answer) { feed->append(exchangeLines(command, answer)); });
        m_server = server.release();
    });
    return m_server != nullptr;
}

void SessionThread::stop()
{
    if (!m_server)
        return;
    runInThread([this] {
        delete m_server;
        m_server = nullptr;
    });
}

bool SessionThread::submit(const QString& command)
{
    if (!m_server)
        return false;
    HostServer* server = m_server;
    QMetaObject::invokeMethod(server, [server, command] { server->serve(command); }, Qt::QueuedConnection);
    return true;
}

} // namespace kvx
