#pragma once
// The answer to one command, read from what a terminal showed after the command was typed:
// the raw output (the line discipline's echo of the command, the host's answer, the next
// prompt) taken as it arrives, escape sequences and carriage returns resolved as a screen
// would show them. What was on the screen before the command is never part of it, and an
// answer longer than the screen comes whole, since the output is read, not the screen.
#include "toolkit/HostProfile.h"

#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QString>
#include <QByteArray>
#include <QStringList>

#include <functional>
#include <optional>

namespace kvx {

class ScreenAnswer {
public:
    ScreenAnswer(QString command, const HostProfile& profile);

    void feed(QByteArrayView output);

    // Whether the terminal has shown the command as typed.
    [[nodiscard]] bool echoed() const { return m_echoLine >= 0; }
    // The echo's line when the command ran into other text typed there before it (the
    // host got that text and the command as one line), else empty.
    [[nodiscard]] const QString& mixedEcho() const { return m_mixedEcho; }
    // The answer once the host's prompt has followed it on the last line.
    [[nodiscard]] std::optional<QString> whole() const;
    // The answer as it stands, the line being written included, for a host whose answer
    // ends when nothing more comes; nothing before the echo and a line after it.
    [[nodiscard]] std::optional<QString> sofar() const;
    // The answer once it is known to be whole: the prompt has followed it, or, for a host
    // without a prompt, `quietPassed` (nothing came for the profile's quiet time).
    [[nodiscard]] std::optional<QString> finished(bool quietPassed) const;
    // Why the answer cannot be taken (the command ran into text typed before it), or empty.
    [[nodiscard]] QString fault() const;

private:
    void put(QChar ch);
    void newLine();
    [[nodiscard]] QString answerBetween(qsizetype end) const;

    QString m_command;
    const HostProfile& m_profile;
    QByteArray m_pending;   // the first bytes of a character the next read completes
    QStringList m_lines{QString()};   // the last one is the line being written
    qsizetype m_column = 0;
    qsizetype m_echoLine = -1;
    QString m_mixedEcho;
    enum class Escape { None, Start, Csi, String, StringEsc } m_escape = Escape::None;
};

// Reads a terminal's cursor line (nothing when it cannot be read) until it is the host's
// bare prompt, giving a host still writing a second to get there. Empty when it is, or the
// host has no prompt; otherwise why nothing may be typed, naming the line: a line the
// agent began to type there would run into the command.
[[nodiscard]] QString awaitPrompt(const HostProfile& profile, QDeadlineTimer deadline,
                                  const std::function<std::optional<QString>()>& cursorLine);

} // namespace kvx
