#include "shell/EarlierRequests.h"

#include "toolkit/AppInfo.h"
#include "toolkit/Desktop.h"
#include "toolkit/ErrorDefinitions.h"

#include <algorithm>

namespace kvx {

EarlierRequests::EarlierRequests(const QStringList& keys, HistoryWindow window)
    : m_list(keys), m_window(std::move(window))
{
}

void EarlierRequests::atRest()
{
    m_rest = m_window.texts();
    m_at = -1;
}

bool EarlierRequests::typed(const QStringList& texts) const
{
    return texts != m_rest && m_list.indexOf(texts) < 0
           && std::any_of(texts.begin(), texts.end(), [](const QString& t) { return !t.isEmpty(); });
}

bool EarlierRequests::keep(HistoryEntry entry)
{
    const QString problem = m_list.add(std::move(entry));
    if (problem.isEmpty())
        return true;
    Desktop::current().messageBox(Desktop::Icon::Exclamation, AppInfo::title(), err::HistoryNotKeptText, problem);
    return false;
}

void EarlierRequests::sent()
{
    keep({m_window.texts(), QDateTime::currentDateTimeUtc()});
    atRest();
}

void EarlierRequests::keepTyped()
{
    if (const QStringList texts = m_window.texts(); typed(texts))
        keep({texts, {}});
}

void EarlierRequests::step(int direction)
{
    const QStringList shown = m_window.texts();
    if (typed(shown)) {
        // Typing over a request makes a new one; it waits, unsent, as the newest entry. One
        // the store could not take stays in the window.
        if (!keep({shown, {}}) && m_list.indexOf(shown) < 0)
            return;
        m_at = -1;
    }
    const auto& entries = m_list.entries();
    if (m_at >= entries.size() || (m_at >= 0 && entries[m_at].texts != shown))
        m_at = -1;
    int next = m_at + direction;
    while (next >= 0 && next < entries.size() && entries[next].texts == shown)
        next += direction;
    if (next < 0 || next >= entries.size()) {
        // Past the end the window keeps what it shows, and says which entry that is (the
        // only one, say, just after a start).
        if (const int here = m_at >= 0 ? m_at : m_list.indexOf(shown); here >= 0)
            m_window.notice(m_list.position(here, QDateTime::currentDateTime()));
        return;
    }
    m_window.bringBack(entries[next].texts);
    m_rest = m_window.texts();
    m_at = next;
    m_window.notice(m_list.position(next, QDateTime::currentDateTime()));
}

} // namespace kvx
