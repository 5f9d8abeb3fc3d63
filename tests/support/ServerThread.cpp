/*
 * Runs work synchronously on a second thread through a context object that lives there.
 */
#include "ServerThread.h"

namespace kvx::test {

ServerThread::ServerThread() : m_context(new QObject)
{
    m_context->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread.start();
}

ServerThread::~ServerThread()
{
    m_thread.quit();
    m_thread.wait();
}

void ServerThread::run(const std::function<void()>& work)
{
    // Calling this from the server thread itself would deadlock, as it would wait for its own
    // loop.
    QMetaObject::invokeMethod(m_context, work, Qt::BlockingQueuedConnection);
}

} // namespace kvx::test
