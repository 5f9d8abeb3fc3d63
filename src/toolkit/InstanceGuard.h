#pragma once
// One window per user session: the first instance holds a lock file and listens on a
// local socket beside it; a later start asks it to come to the front instead.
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
    // front. Throws ComponentError when the first instance cannot listen (a socket path
    // too long for a socket address among the reasons), naming the path and the cause.
    [[nodiscard]] Result acquire();
    // Why the running instance could not be reached, once acquire() said so.
    [[nodiscard]] QString unreachableReason() const { return m_unreachable; }

Q_SIGNALS:
    void activationRequested();

private:
    void listen(const QString& path);
    [[nodiscard]] bool askOtherToActivate(const QString& path);

    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<LocalListener> m_listener;
    QString m_unreachable;
};

} // namespace kvx
