#pragma once
// kvx-host's server in a thread of its own, so that it answers its clients whatever its
// screen or console is doing. Every exchange reaches feed() as screen lines.
#include "ExchangeFeed.h"
#include "Transcript.h"

#include <QObject>
#include <QThread>

#include <functional>

namespace kvx {

class HostServer;

class SessionThread : public QObject {
    Q_OBJECT
public:
    explicit SessionThread(QString officeId, QObject* parent = nullptr);
    ~SessionThread() override;

    // Opens the log (unless `logPath` is empty) and listens at `socketPath`; false, with
    // errorString(), when either fails.
    [[nodiscard]] bool start(const QString& socketPath, const QString& logPath = {});
    // Cuts off the clients and removes the socket; nothing when already stopped.
    void stop();
    // Answers and logs `command` like one from a client, without waiting for it. False
    // when the session has stopped.
    bool submit(const QString& command);

    [[nodiscard]] bool isRunning() const { return m_server != nullptr; }
    [[nodiscard]] const QString& officeId() const { return m_officeId; }
    [[nodiscard]] QString errorString() const { return m_error; }
    [[nodiscard]] ExchangeFeed& feed() { return m_feed; }

Q_SIGNALS:
    // The server's notices, delivered in this object's thread.
    void notice(const QString& text);

private:
    void runInThread(const std::function<void()>& work);

    const QString m_officeId;
    ExchangeFeed m_feed{ScrollbackLines};
    QThread m_thread;
    QObject* m_context;        // lives in m_thread; work runs through it
    HostServer* m_server = nullptr;   // lives in m_thread
    QString m_error;
};

} // namespace kvx
