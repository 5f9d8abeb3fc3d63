#pragma once
// Names in the settings store that keeps the last request: one group, one key per field.
#include <QString>

namespace kvx::settings {

inline const QString Group = QStringLiteral("Settings");

// A grid box's key is its row's word followed by its column index ("Dest10"); the words
// and the keys of the other boxes are in the window's row table.
[[nodiscard]] inline QString columnKey(const QString& word, int k) { return word + QString::number(k); }

} // namespace kvx::settings
