#pragma once
// Turns SIGINT and SIGTERM (or the signals given) into a Qt signal: the handler only writes
// a byte to a socket pair, and a notifier on the other end emits requested() from the event
// loop.
#include <QList>
#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace kvx {

class ShutdownSignals : public QObject {
    Q_OBJECT
public:
    explicit ShutdownSignals(QObject* parent = nullptr);
    ~ShutdownSignals() override;

    // False when the socket pair or the handlers could not be set up; see errorString().
    // Once only: the handlers share one socket pair.
    [[nodiscard]] bool install(const QList<int>& signalNumbers = {SIGINT, SIGTERM});
    [[nodiscard]] QString errorString() const { return m_error; }

Q_SIGNALS:
    void requested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
    QList<int> m_handled;
    QString m_error;
};

} // namespace kvx
