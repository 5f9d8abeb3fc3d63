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

    // Takes the lock, or asks the instance holding it to come to the front.
    [[nodiscard]] Result acquire();

Q_SIGNALS:
    void activationRequested();

private:
    void listen();
    [[nodiscard]] static bool askOtherToActivate();

    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<LocalListener> m_listener;
};

} // namespace kvx
