#include "toolkit/ScreenAnswer.h"

namespace kvx {

ScreenAnswer::ScreenAnswer(QString command, const HostProfile& profile) : m_command(std::move(command)), m_profile(profile) {}

void ScreenAnswer::feed(QByteArrayView output) { feed(QString(m_decoder.decode(output))); }

void ScreenAnswer::feed(const QString& output)
{
    for (const QChar ch : output)
        put(ch);
}

// ECMA-48 as far as a line-mode host uses it: CSI sequences (colours, erasing) and OSC or
// other string sequences (titles) show nothing; CR returns to the line's start, BS steps
// back, LF ends the line.
void ScreenAnswer::put(QChar ch)
{
    const char16_t c = ch.unicode();
    switch (m_escape) {
    case Escape::Start:
        m_escape = c == u'[' ? Escape::Csi : (c == u']' || c == u'P' || c == u'_' || c == u'^') ? Escape::String : Escape::None;
        return;
    case Escape::Csi:
        if (c >= 0x40 && c <= 0x7e)
            m_escape = Escape::None;
        return;
    case Escape::String:
        if (c == 0x07)
            m_escape = Escape::None;
        else if (c == 0x1b)
            m_escape = Escape::StringEsc;
        return;
    case Escape::StringEsc:
        m_escape = c == u'\\' ? Escape::None : Escape::String;
        return;
    case Escape::None:
        break;
    }
    QString& line = m_lines.last();
    switch (c) {
    case 0x1b:
        m_escape = Escape::Start;
        return;
    case u'\n':
        newLine();
        return;
    case u'\r':
        m_column = 0;
        return;
    case 0x08:
        m_column = std::max<qsizetype>(0, m_column - 1);
        return;
    case u'\t':
        break;
    default:
        if (c < 0x20 || c == 0x7f)
            return;
    }
    if (m_column < line.size())
        line[m_column] = ch;
    else
        line.append(ch);
    ++m_column;
}

void ScreenAnswer::newLine()
{
    QString& line = m_lines.last();
    while (line.endsWith(u' '))
        line.chop(1);
    // The echo: the command as typed, maybe after a prompt that came just before. Anything
    // else before it was typed there too, and went to the host with it.
    if (m_echoLine < 0 && line.endsWith(m_command)) {
        m_echoLine = m_lines.size() - 1;
        const QString before = line.chopped(m_command.size());
        if (!before.isEmpty() && !m_profile.atPrompt(before))
            m_mixedEcho = line;
    }
    m_lines.append(QString());
    m_column = 0;
}

QString ScreenAnswer::answerBetween(qsizetype end) const
{
    QStringList answer = m_lines.mid(m_echoLine + 1, end - m_echoLine - 1);
    while (!answer.isEmpty() && answer.last().trimmed().isEmpty())
        answer.removeLast();
    return answer.join(u'\n');
}

std::optional<QString> ScreenAnswer::whole() const
{
    const qsizetype last = m_lines.size() - 1;
    if (m_echoLine < 0 || last <= m_echoLine || m_profile.prompt().pattern().isEmpty())
        return std::nullopt;
    if (!m_profile.atPrompt(m_lines.last()))
        return std::nullopt;
    return answerBetween(last);
}

std::optional<QString> ScreenAnswer::sofar() const
{
    if (m_echoLine < 0 || m_lines.size() - 1 <= m_echoLine)
        return std::nullopt;
    return answerBetween(m_lines.size());
}

} // namespace kvx
