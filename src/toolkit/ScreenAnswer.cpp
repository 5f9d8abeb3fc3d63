#include "toolkit/ScreenAnswer.h"

#include "toolkit/ShownText.h"
#include "toolkit/SocketWait.h"

#include <algorithm>

namespace kvx {

ScreenAnswer::ScreenAnswer(QString command, const HostProfile& profile) : m_command(std::move(command)), m_profile(profile) {}

// A character cut in two by the reads waits for its other half; everything else is decoded
// as it stands, so that the text never depends on where the reads were cut.
void ScreenAnswer::feed(QByteArrayView output)
{
    QByteArray bytes = m_pending + output.toByteArray();
    m_pending.clear();
    const qsizetype size = bytes.size();
    for (qsizetype i = size - 1; i >= 0 && i >= size - 4; --i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if ((byte & 0xc0) == 0x80)
            continue;
        const qsizetype length = byte >= 0xf0 && byte <= 0xf7 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc0 ? 2 : 1;
        if (byte < 0xf8 && i + length > size) {
            m_pending = bytes.sliced(i);
            bytes.truncate(i);
        }
        break;
    }
    for (const QChar ch : QString::fromUtf8(bytes))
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

std::optional<QString> ScreenAnswer::finished(bool quietPassed) const
{
    if (std::optional<QString> answer = whole())
        return answer;
    return m_profile.quietMs() > 0 && quietPassed ? sofar() : std::nullopt;
}

QString ScreenAnswer::fault() const
{
    if (m_mixedEcho.isEmpty())
        return {};
    return QStringLiteral("ran the command into what was typed at the prompt before it: the host got \"%1\".")
        .arg(quotedExcerpt(m_mixedEcho.trimmed()));
}

QString awaitPrompt(const HostProfile& profile, QDeadlineTimer deadline,
                    const std::function<std::optional<QString>()>& cursorLine)
{
    constexpr int SettleMs = 1000;
    constexpr int StepMs = 50;
    if (profile.prompt().pattern().isEmpty())
        return {};
    std::optional<QString> line;
    const QDeadlineTimer settle(std::min<qint64>(SettleMs, deadline.remainingTime()));
    for (;;) {
        line = cursorLine();
        if (line && profile.atPrompt(*line))
            return {};
        if (settle.hasExpired())
            break;
        (void)SocketWait::wait(-1, 0, QDeadlineTimer(std::min<qint64>(StepMs, settle.remainingTime())));
    }
    return QStringLiteral("does not wait at the host's prompt: its cursor line is \"%1\". Finish or clear what is "
                          "typed there, then try again. Nothing was sent.")
        .arg(quotedExcerpt(line.value_or(QString()).trimmed(), 60));
}

} // namespace kvx
