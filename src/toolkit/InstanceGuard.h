#pragma once
// One window per user session: the first instance holds a lock file and listens on a
// local socket beside it; a later start asks it to come to the front instead. An instance
// answers that request only once its window is loaded (setReady): until then a later start
// waits, and takes over when the first one ends instead, so a start that fails never
// swallows the start after it.
#include <QObject>
#include <memory>

class QLockFile;

namespace kvx {

class LocalListener;

class InstanceGuard : public QObject {
    Q_OBJECT
public:
    enum class Result { First, OtherActivated, OtherUnreachable };

    explicit InstanceGuard(QObject* parent = nullptr);
    ~InstanceGuard() override;

    // Takes the lock and listens beside it, or asks the instance holding it to come to the
    // front, waiting up to StartWaitMs while that instance is still loading. Throws ComponentError when the first instance cannot listen (a socket path
    // too long for a socket address among the reasons), naming the path and the cause.
    [[nodiscard]] Result acquire();
    // The window is loaded: later starts are handed over to it from now on.
    void setReady() { m_ready = true; }

    static constexpr int StartWaitMs = 60000;
    // Why the running instance could not be reached, once acquire() said so.
    [[nodiscard]] QString unreachableReason() const { return m_unreachable; }

Q_SIGNALS:
    void activationRequested();

private:
    // Ending: the instance closed the connection without an answer, as one does that is
    // going away; its lock follows a moment later.
    enum class Answer { Activated, Starting, Ending, Unreachable, LockTaken };

    [[nodiscard]] bool takeLock(const QString& socket);
    [[nodiscard]] bool takeLockWithin(const QString& socket, int ms);
    void listen(const QString& path);
    [[nodiscard]] Answer askOtherToActivate(const QString& path);

    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<LocalListener> m_listener;
    QString m_unreachable;
    bool m_ready = false;
};

} // namespace kvx
