#pragma once
// The screen lines of the exchanges, on their way from the server's thread to whoever shows
// them (the session window or the console). The server only appends and never waits; the
// reader takes everything waiting at once. Beyond the capacity the oldest lines go, so a
// reader that falls behind costs bounded memory and is told how much it missed.
#include <QMutex>
#include <QObject>
#include <QStringList>

#include <deque>

namespace kvx {

class ExchangeFeed : public QObject {
    Q_OBJECT
public:
    explicit ExchangeFeed(qsizetype capacity, QObject* parent = nullptr);

    // From any thread.
    void append(const QStringList& lines);
    // Every waiting line, oldest first, after a note of the lines pushed out, if any.
    [[nodiscard]] QStringList take();

Q_SIGNALS:
    // Lines arrived while none were waiting: once, however many follow before take().
    void linesWaiting();

private:
    const qsizetype m_capacity;
    QMutex m_mutex;
    std::deque<QString> m_lines;
    qsizetype m_pushedOut = 0;
    bool m_announced = false;
};

} // namespace kvx
