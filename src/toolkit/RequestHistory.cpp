/*
 * Keeps a short list of earlier requests, newest first, in memory and in the settings store. read
 * replaces the list with what the store holds; add changes it in memory, then rewrites the stored
 * group whole and has it read back. Loading and checking share readEntries, so what is compared is
 * what the next start would load. An entry is identified by its texts alone, not by its time.
 */
#include "toolkit/RequestHistory.h"

#include "toolkit/AppInfo.h"
#include "toolkit/SettingsKeys.h"
#include "toolkit/SettingsStore.h"

#include <QLocale>
#include <QSettings>
#include <algorithm>

namespace kvx {
namespace {

qsizetype length(const QStringList& texts)
{
    qsizetype chars = 0;
    for (const QString& text : texts)
        chars += text.size();
    return chars;
}

bool keepable(const HistoryEntry& entry)
{
    return length(entry.texts) <= RequestHistory::MaxEntryChars
           && std::any_of(entry.texts.begin(), entry.texts.end(), [](const QString& t) { return !t.isEmpty(); });
}

QList<HistoryEntry> readEntries(QSettings& store, const QStringList& keys)
{
    QList<HistoryEntry> entries;
    const int size = store.beginReadArray(settings::HistoryGroup);
    for (int i = 0; i < std::min(size, RequestHistory::Capacity); ++i) {
        store.setArrayIndex(i);
        HistoryEntry entry;
        for (const QString& key : keys)
            entry.texts.append(storedText(store.value(key, QString())));
        // A missing or unreadable time gives an invalid QDateTime, which marks the entry as not
        // sent.
        entry.sent = QDateTime::fromString(storedText(store.value(settings::SentKey)), Qt::ISODate);
        if (keepable(entry))
            entries.append(entry);
    }
    store.endArray();
    return entries;
}

} // namespace

RequestHistory::RequestHistory(QStringList keys) : m_keys(std::move(keys)) {}

void RequestHistory::read(QSettings& store) { m_entries = readEntries(store, m_keys); }

QString RequestHistory::add(HistoryEntry entry)
{
    // Refused before the list is touched.
    if (const qsizetype chars = length(entry.texts); chars > MaxEntryChars)
        return QStringLiteral("the request holds %1 characters, more than the %2 an earlier request may hold.")
            .arg(chars)
            .arg(MaxEntryChars);
    // A request sent again moves to the front and takes its new time.
    if (const int at = indexOf(entry.texts); at >= 0)
        m_entries.removeAt(at);
    m_entries.prepend(std::move(entry));
    while (m_entries.size() > Capacity)
        m_entries.removeLast();
    return save();
}

QString RequestHistory::save() const
{
    const auto write = [this](QSettings& store) {
        // Empty texts are not written below, so without this an old text under the same index and
        // key would turn up in the new entry.
        store.remove(settings::HistoryGroup);
        store.beginWriteArray(settings::HistoryGroup, int(m_entries.size()));
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            store.setArrayIndex(int(i));
            const HistoryEntry& entry = m_entries[i];
            for (qsizetype k = 0; k < m_keys.size(); ++k) {
                if (!entry.texts.value(k).isEmpty())
                    store.setValue(m_keys[k], entry.texts[k]);
            }
            if (entry.isSent())
                store.setValue(settings::SentKey, entry.sent.toUTC().toString(Qt::ISODate));
        }
        store.endArray();
    };
    const auto readsBack = [this](QSettings& store) {
        const QList<HistoryEntry> stored = readEntries(store, m_keys);
        // Times are left out of the comparison, as the stored form drops milliseconds. An entry
        // needs one text per key, as readEntries gives, to compare equal.
        return stored.size() == m_entries.size()
               && std::equal(stored.begin(), stored.end(), m_entries.begin(),
                             [](const HistoryEntry& a, const HistoryEntry& b) { return a.texts == b.texts; });
    };
    return writeStore(AppInfo::name(), write, readsBack);
}

int RequestHistory::indexOf(const QStringList& texts) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].texts == texts)
            return int(i);
    }
    return -1;
}

QString RequestHistory::position(int index, const QDateTime& now) const
{
    const QString where = QStringLiteral("%1 of %2").arg(index + 1).arg(m_entries.size());
    const HistoryEntry& entry = m_entries.at(index);
    if (!entry.isSent())
        return where + QStringLiteral(", not sent");
    const QDateTime sent = entry.sent.toLocalTime();
    // Dates as the agent types them: 16DEC.
    const QString day = sent.date() == now.date()
        ? QString()
        : QLocale::c().toString(sent.date(), QStringLiteral("ddMMM ")).toUpper();
    // A filled day ends in a blank: index 2 of 20, sent on 16 December, gives "3 of 20, sent 16DEC
    // 14:02".
    return QStringLiteral("%1, sent %2%3").arg(where, day, sent.toString(QStringLiteral("hh:mm")));
}

} // namespace kvx
