#pragma once
// The city and airport look-up spoken between the encode control and the session.
#include <QList>
#include <QString>

namespace kvx {

struct LookupEntry {
    QString code, name, city, country;
    // "OSL  Oslo Gardermoen, Oslo, NO": the code first, then two blanks.
    [[nodiscard]] QString line() const;
    bool operator==(const LookupEntry&) const = default;
};

[[nodiscard]] QString buildLookupQuery(const QString& text);
[[nodiscard]] bool isLookupQuery(const QString& line);
[[nodiscard]] QString lookupQueryText(const QString& line);   // the searched text of a query
[[nodiscard]] QString renderLookupAnswer(const QList<LookupEntry>& entries);
// Throws ComponentError when the answer is not a look-up answer.
[[nodiscard]] QList<LookupEntry> parseLookupAnswer(const QString& answer);

} // namespace kvx
