#pragma once
// The requests the agent sent, and those typed and then put away unsent, newest first,
// kept in the settings store beside the last request so that they outlive the window.
// The store's rules hold for them as for the last request: a store that must not be read
// gives an empty list, one that must not be written keeps nothing new, and the agent is
// told why.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class QSettings;

namespace kvx {

struct HistoryEntry {
    QStringList texts;   // every field's text, in the store's order
    QDateTime sent;      // invalid: typed, then put away unsent

    [[nodiscard]] bool isSent() const { return sent.isValid(); }
};

class RequestHistory {
public:
    static constexpr int Capacity = 20;
    // A request typed in the window holds a few hundred characters; a store edited by hand
    // may hold far longer texts, and twenty copies of those could take the store past the
    // size it may have, so that it would not be read at all.
    static constexpr int MaxEntryChars = 4096;

    // `keys`: every field's key, in the store's order.
    explicit RequestHistory(QStringList keys);

    // Reads the list from the store, opened by the caller under the store's rules (the
    // start reads it once for the last request and the list). An entry that holds
    // nothing, or more than MaxEntryChars, is left out.
    void read(QSettings& store);
    // Puts `entry` first, drops an equal one further down and keeps the newest Capacity,
    // in the store too. Why it could not be stored, or empty; an entry too long to be
    // stored is not listed either.
    [[nodiscard]] QString add(HistoryEntry entry);

    [[nodiscard]] const QList<HistoryEntry>& entries() const { return m_entries; }
    // The entry holding `texts`, or -1.
    [[nodiscard]] int indexOf(const QStringList& texts) const;
    // Where entry `index` stands and when it was sent: "3 of 20, sent 14:02", the day
    // before the time when it was not sent today (`now`, local time), or "1 of 4, not sent".
    [[nodiscard]] QString position(int index, const QDateTime& now) const;

private:
    [[nodiscard]] QString save() const;

    QStringList m_keys;
    QList<HistoryEntry> m_entries;
};

} // namespace kvx
