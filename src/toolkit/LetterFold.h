#pragma once
// Letters as the city look-up compares them, on both ends of the session: the window folds
// what the agent typed before it sends the look-up, the host folds the query and every
// name of its directory the same way, so "münchen", "MÜNCHEN" and "Muenchen"'s neighbour
// "MUNCHEN" agree.
#include <QString>
#include <QStringView>

namespace kvx {

// Upper case, diacritics stripped (Ü→U, É→E, Å→A), letters without a mark to strip
// spelled plainly (Ø→O, Æ→AE, ß→SS, Ł→L, Þ→TH), control characters dropped, blanks
// collapsed and trimmed. Text of other scripts stays as it is, upper-cased.
[[nodiscard]] QString foldLetters(QStringView text);

// `text` with every character beyond ASCII folded as foldLetters() folds it, and ASCII
// kept as it is: "münchen" becomes "munchen", "Straße" "StraSSe". Characters that fold to
// nothing (a combining mark on its own) are dropped; those of other scripts stay.
[[nodiscard]] QString foldBeyondAscii(QStringView text);

// A letter that folds to plain A–Z only: what the look-up box takes besides the blank.
[[nodiscard]] bool foldsToPlainLetters(QChar letter);

} // namespace kvx
