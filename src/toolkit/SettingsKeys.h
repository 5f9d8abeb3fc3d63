#pragma once
// Names in the settings store that keeps the last request (one group, one key per field)
// and the requests before it.
#include <QString>

namespace kvx::settings {

inline const QString Group = QStringLiteral("Settings");

// The earlier requests, newest first: an array of entries, each holding the keys of the
// fields it does not leave empty and, when it was sent, the time (UTC) under SentKey.
inline const QString HistoryGroup = QStringLiteral("History");
inline const QString SentKey = QStringLiteral("Sent");

// A grid box's key is its row's word followed by its column index ("Dest10"); the words
// and the keys of the other boxes are in the window's row table.
[[nodiscard]] inline QString columnKey(const QString& word, int k) { return word + QString::number(k); }

} // namespace kvx::settings
