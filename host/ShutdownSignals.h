#pragma once
// Turns SIGINT and SIGTERM into a Qt signal: the handler only writes a byte to a socket
// pair, and a notifier on the other end emits requested() from the event loop.
#include <QObject>

class QSocketNotifier;

namespace kvx {

class ShutdownSignals : public QObject {
    Q_OBJECT
public:
    explicit ShutdownSignals(QObject* parent = nullptr);
    ~ShutdownSignals() override;

    // False when the socket pair or the handlers could not be set up; see errorString().
    [[nodiscard]] bool install();
    [[nodiscard]] QString errorString() const { return m_error; }

Q_SIGNALS:
    void requested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
    QString m_error;
};

} // namespace kvx
