#pragma once
// The session's text as KVX and kvx-host show it to a person: on the session's screen, and
// wherever a message quotes what a client sent or a host answered. A character that would
// act instead of show is spelled out, "<U+202E>": a control character, which could steer a
// terminal or break a line, and an invisible format character, which could reorder the
// text around it (U+202E shows "DAC" U+202E "LSO" as "DACOSL") or hide inside a word.
#include <QString>

namespace kvx {

// The format characters spelled out: zero width space to right-to-left mark (U+200B-U+200F),
// the embeddings and overrides (U+202A-U+202E), the isolates (U+2066-U+2069), the Arabic
// letter mark (U+061C) and the zero width no-break space (U+FEFF).
[[nodiscard]] bool isFormatCharacter(QChar ch);
// A control character (isControlCharacter) or a format character.
[[nodiscard]] bool isSpelledOut(QChar ch);
// "<U+202E>".
[[nodiscard]] QString spelledOutCharacter(QChar ch);

enum class LineBreaks { SpellOut, Keep };
// `text` with each character of isSpelledOut() spelled out; with LineBreaks::Keep a line
// feed stays, for a message of several lines.
[[nodiscard]] QString spelledOut(QStringView text, LineBreaks lineBreaks = LineBreaks::SpellOut);

// A character, for the cuts below, is what a person sees as one: a letter with its marks,
// an emoji with its modifiers (a grapheme cluster). A cut never falls inside one, so it
// neither leaves half a surrogate pair (shown as "?") nor drops a mark.

// Where `text` is cut `count` characters on from `from` (backwards for a negative count),
// stopping at either end.
[[nodiscard]] qsizetype characterStep(QStringView text, qsizetype from, qsizetype count);
// How many characters `text` holds.
[[nodiscard]] qsizetype characterCount(QStringView text);

// How much of a text is shown, and how many characters are left out behind it.
struct CutText {
    QStringView kept;
    qsizetype leftOut = 0;
};
[[nodiscard]] CutText cutToCharacters(QStringView text, qsizetype limit);

// How much of what a session answered (or a file held) a message quotes.
inline constexpr qsizetype QuoteLimit = 80;
// `text` cut to `limit` characters and spelled out, with "…" where it was cut: short
// enough to read in a message, whatever the session sent.
[[nodiscard]] QString quotedExcerpt(QStringView text, qsizetype limit = QuoteLimit);

} // namespace kvx
