#pragma once
// The city and airport look-up spoken between the encode control and the session.
#include <QList>
#include <QString>

namespace kvx {

class HostProfile;

struct LookupEntry {
    QString code, name, city, country;
    // "OSL  Oslo Gardermoen, Oslo, NO": the code first, then two blanks.
    [[nodiscard]] QString line() const;
    bool operator==(const LookupEntry&) const = default;
};

// The look-up command for `text` in the forms of `host` (kvx-host's by default).
[[nodiscard]] QString buildLookupQuery(const QString& text);
[[nodiscard]] QString buildLookupQuery(const QString& text, const HostProfile& host);
[[nodiscard]] bool isLookupQuery(const QString& line);
[[nodiscard]] QString lookupQueryText(const QString& line);   // the searched text of a query
[[nodiscard]] QString renderLookupAnswer(const QList<LookupEntry>& entries);
// The entries of an answer: the lines that match the host's entry pattern. Where the host
// announces a count, the answer must begin with it and every line after it must be one of
// that many entries, so that half an answer is never taken for a whole one. Throws
// ComponentError when the host refused the look-up or the answer is not of that form.
[[nodiscard]] QList<LookupEntry> parseLookupAnswer(const QString& answer);
[[nodiscard]] QList<LookupEntry> parseLookupAnswer(const QString& answer, const HostProfile& host);

} // namespace kvx
