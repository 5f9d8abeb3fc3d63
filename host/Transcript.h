#pragma once
// How an exchange reads on the session's screen and console, as a terminal shows it: the
// command after a prompt, then the answer's lines, then a blank line. A control or format
// character shows spelled out (<U+001B> for ESC, <U+000A> for LF, <U+202E> for the
// right-to-left override: toolkit/ShownText.h), so a client's command can neither steer the
// operator's terminal, fake a line of the screen nor turn its text around. The lines of an
// answer whose fields are parted by tabs (a look-up's entries) show as a table: each field
// padded with blanks to the widest of its column, two blanks between columns. A line
// longer than ScreenLineLimit is cut, with a note of what was left out.
#include "toolkit/ShownText.h"

#include <QStringList>

namespace kvx {

inline constexpr qsizetype ScreenLineLimit = 1000;
// Lines the screen keeps, and the console's feed holds while it falls behind.
inline constexpr qsizetype ScrollbackLines = 5000;
inline const QString CommandPrompt = QStringLiteral("> ");
// Between the columns of an answer's table.
inline const QString ColumnGap = QStringLiteral("  ");

// An answer's line with its characters spelled out, except that each tab, which parts the
// fields of an entry, becomes `separator`.
[[nodiscard]] QString answerLineShown(QStringView line, QStringView separator);

[[nodiscard]] QStringList exchangeLines(const QString& command, const QString& answer);
// A line of kvx-host's own ("kvx-host: …"), set apart like an exchange.
[[nodiscard]] QStringList noticeLines(const QString& text);

} // namespace kvx
