#pragma once
// How an exchange reads on the session's screen and console, as a terminal shows it: the
// command after a prompt, then the answer's lines, then a blank line. A control character
// shows spelled out (<U+001B> for ESC, <U+000A> for LF), so a client's command can neither
// steer the operator's terminal nor fake a line of the screen; tabs between the fields of
// an answer stay. A line longer than ScreenLineLimit is cut, with a note of what was left out.
#include <QStringList>

namespace kvx {

inline constexpr qsizetype ScreenLineLimit = 1000;
// Lines the screen keeps, and the console's feed holds while it falls behind.
inline constexpr qsizetype ScrollbackLines = 5000;
inline const QString CommandPrompt = QStringLiteral("> ");

// `text` with each control character spelled out, so that it can neither steer a terminal
// nor break a line.
[[nodiscard]] QString spelledOut(QStringView text);
// An answer's line alike, except that each tab, which parts the fields of an entry, becomes
// `separator`.
[[nodiscard]] QString answerLineShown(QStringView line, QStringView separator);

[[nodiscard]] QStringList exchangeLines(const QString& command, const QString& answer);
// A line of kvx-host's own ("kvx-host: …"), set apart like an exchange.
[[nodiscard]] QStringList noticeLines(const QString& text);

} // namespace kvx
