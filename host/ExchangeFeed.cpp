/*
 * Buffers lines between threads under one mutex. append() drops and counts the oldest lines beyond
 * the capacity; take() empties the buffer and resets the count and the announced flag under the
 * same lock, so the next append() signals again.
 */
#include "ExchangeFeed.h"

#include "Transcript.h"

namespace kvx {

ExchangeFeed::ExchangeFeed(qsizetype capacity, QObject* parent) : QObject(parent), m_capacity(capacity) {}

void ExchangeFeed::append(const QStringList& lines)
{
    bool announce = false;
    {
        const QMutexLocker lock(&m_mutex);
        m_lines.insert(m_lines.end(), lines.begin(), lines.end());
        while (qsizetype(m_lines.size()) > m_capacity) {
            m_lines.pop_front();
            ++m_pushedOut;
        }
        announce = !m_announced;
        m_announced = true;
    }
    // Emitted after the lock is released: a directly connected slot may call take(), which locks
    // the same non-recursive mutex.
    if (announce)
        Q_EMIT linesWaiting();
}

QStringList ExchangeFeed::take()
{
    const QMutexLocker lock(&m_mutex);
    QStringList lines;
    if (m_pushedOut > 0)
        lines = noticeLines(QStringLiteral("%1 lines left out here: they came faster than they could be shown.")
                                .arg(m_pushedOut));
    lines.append(QStringList(m_lines.begin(), m_lines.end()));
    m_lines.clear();
    m_pushedOut = 0;
    m_announced = false;
    return lines;
}

} // namespace kvx
