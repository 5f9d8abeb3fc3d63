#pragma once
// A thread with its own event loop for the servers of a test. The client under test
// blocks its thread in waitFor* calls, so a server in the same thread could never answer.
#include <QThread>

#include <functional>

namespace kvx::test {

class ServerThread {
public:
    ServerThread();
    ~ServerThread();
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    // Runs `work` in the thread and waits for it; objects it creates live in the thread.
    void run(const std::function<void()>& work);

private:
    QThread m_thread;
    QObject* m_context;
};

} // namespace kvx::test
