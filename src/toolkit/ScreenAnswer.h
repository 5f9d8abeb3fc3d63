#pragma once
// The answer to one command, read from what a terminal showed after the command was typed:
// the raw output (the line discipline's echo of the command, the host's answer, the next
// prompt) taken as it arrives, escape sequences and carriage returns resolved as a screen
// would show them. What was on the screen before the command is never part of it, and an
// answer longer than the screen comes whole, since the output is read, not the screen.
#include "toolkit/HostProfile.h"

#include <QByteArrayView>
#include <QString>
#include <QByteArray>
#include <QStringList>

#include <optional>

namespace kvx {

class ScreenAnswer {
public:
    ScreenAnswer(QString command, const HostProfile& profile);

    void feed(QByteArrayView output);
    void feed(const QString& output);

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

} // namespace kvx
