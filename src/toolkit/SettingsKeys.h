#pragma once
// Names in the settings store that keeps the last request: one group, one key per field.
#include <QString>
#include <array>

namespace kvx::settings {

inline const QString Group = QStringLiteral("Settings");

inline const QString Origin = QStringLiteral("Origin");
inline const QString Sales = QStringLiteral("Sales");
inline const QString Ticket = QStringLiteral("Ticket");
inline const QString Discount = QStringLiteral("Discount");

// The words of the grid rows, top to bottom; a box's key is its row's word followed by
// its column index ("Dest10").
inline const std::array<QString, 6> RowWords{QStringLiteral("Dest"), QStringLiteral("Ind"), QStringLiteral("Date"),
                                             QStringLiteral("Air"), QStringLiteral("Class"),
                                             QStringLiteral("GlobalRouting")};

[[nodiscard]] inline QString columnKey(const QString& word, int k) { return word + QString::number(k); }

} // namespace kvx::settings
