#include "toolkit/TmuxDriver.h"

#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/ScreenAnswer.h"

namespace kvx {
namespace {

const QString Program = QStringLiteral("tmux");
// While nothing comes, whether the pane is still there is asked this often.
constexpr int ProbeMs = 500;

QString firstLine(const QByteArray& text)
{
    return QString::fromLocal8Bit(text).trimmed().section(u'\n', 0, 0);
}

} // namespace

TmuxDriver::TmuxDriver(QString target, const HostProfile& profile, const SessionTimeouts& timeouts)
    : m_target(std::move(target)), m_profile(profile), m_timeouts(timeouts)
{
    findPane();
    attach();
}

TmuxDriver::~TmuxDriver() = default;

void TmuxDriver::fail(const QString& why, bool sent)
{
    m_client.reset();
    failSession(QStringLiteral("The tmux pane %1").arg(m_target), why, sent);
}

// One tmux command of its own, before attaching: its messages say best what is missing
// ("no server running on …", "can't find session: desk").
void TmuxDriver::findPane()
{
    ChildProcess probe;
    // display-message alone takes a target it cannot find for the current pane; the
    // capture of one line before it fails on such a target, and the pair stops there.
    if (!probe.start(Program, {QStringLiteral("capture-pane"), QStringLiteral("-p"), QStringLiteral("-t"), m_target,
                               QStringLiteral("-S"), QStringLiteral("0"), QStringLiteral("-E"), QStringLiteral("0"),
                               QStringLiteral(";"), QStringLiteral("display-message"), QStringLiteral("-p"),
                               QStringLiteral("-t"), m_target, QStringLiteral("#{session_id} #{pane_id}")}))
        fail(QStringLiteral("cannot be reached: tmux cannot be started (%1). Install the tmux package.")
                 .arg(probe.errorString()));
    QByteArray output;
    const QDeadlineTimer deadline(m_timeouts.connectMs);
    while (probe.read(output, deadline)) {
    }
    if (!probe.atEnd())
        fail(QStringLiteral("cannot be reached: tmux did not answer within %1 ms.").arg(m_timeouts.connectMs));
    const QStringList ids = QString::fromUtf8(output).trimmed().section(u'\n', -1).split(u' ');
    if (ids.size() != 2 || !ids[0].startsWith(u'$') || !ids[1].startsWith(u'%')) {
        const QString why = firstLine(probe.errors());
        fail(QStringLiteral("cannot be reached: %1.").arg(why.isEmpty() ? QStringLiteral("tmux names no such pane") : why));
    }
    m_session = ids[0];
    m_pane = ids[1];
}

void TmuxDriver::attach()
{
    m_client = std::make_unique<ChildProcess>();
    m_buffer.clear();
    m_exited = false;
    // ignore-size: the agent's own clients alone decide the size of the pane.
    if (!m_client->start(Program, {QStringLiteral("-C"), QStringLiteral("attach-session"), QStringLiteral("-f"),
                                   QStringLiteral("ignore-size"), QStringLiteral("-t"), m_session}))
        fail(QStringLiteral("cannot be reached: tmux cannot be started (%1).").arg(m_client->errorString()));
    // The attach's own reply comes first, as a block like any command's.
    if (!command(QString(), QDeadlineTimer(m_timeouts.connectMs), false).ok)
        fail(QStringLiteral("cannot be reached: tmux refused to attach to its session."));
}

bool TmuxDriver::nextLine(QByteArray& line, QDeadlineTimer deadline)
{
    for (;;) {
        const qsizetype end = m_buffer.indexOf('\n');
        if (end >= 0) {
            line = m_buffer.first(end);
            m_buffer.remove(0, end + 1);
            return true;
        }
        if (!m_client->read(m_buffer, deadline))
            return false;
    }
}

void TmuxDriver::notice(const QByteArray& line)
{
    const QByteArray output = "%output " + m_pane.toUtf8() + ' ';
    if (line.startsWith(output))
        m_output += unescapeOutput(QByteArrayView(line).sliced(output.size()));
    else if (line.startsWith("%exit"))
        m_exited = true;
    else if (line.startsWith("%window-close") || line.startsWith("%unlinked-window-close")
             || line.startsWith("%layout-change") || line.startsWith("%sessions-changed"))
        m_layoutChanged = true;
}

// Sends one command (none: only awaits a reply already due) and reads its reply block;
// notifications that come meanwhile are taken as they come.
TmuxDriver::Block TmuxDriver::command(const QString& text, QDeadlineTimer deadline, bool sent)
{
    if (!text.isEmpty() && !m_client->write(text.toUtf8() + '\n', deadline))
        fail(QStringLiteral("went away: tmux did not take the command (%1).").arg(m_client->errorString()), sent);
    Block block;
    bool inside = false;
    QByteArray line;
    for (;;) {
        if (!nextLine(line, deadline)) {
            if (m_client->atEnd()) {
                const QString why = firstLine(m_client->errors());
                fail(QStringLiteral("went away: %1.").arg(why.isEmpty() ? QStringLiteral("its tmux session ended") : why),
                     sent);
            }
            fail(QStringLiteral("did not answer within %1 ms.").arg(deadline.isForever() ? 0 : m_timeouts.answerMs), sent);
        }
        if (!inside) {
            if (line.startsWith("%begin "))
                inside = true;
            else
                notice(line);
            continue;
        }
        if (line.startsWith("%end ") || line.startsWith("%error ")) {
            block.ok = line.startsWith("%end ");
            return block;
        }
        block.lines.append(QString::fromUtf8(line));
    }
}

bool TmuxDriver::paneAlive(QDeadlineTimer deadline, bool sent)
{
    m_layoutChanged = false;
    const Block reply = command(QStringLiteral("display-message -p -t %1 '#{pane_dead}'").arg(m_pane), deadline, sent);
    return reply.ok && reply.lines.value(0) == QStringLiteral("0");
}

void TmuxDriver::readyForTyping(QDeadlineTimer deadline)
{
    const Block state =
        command(QStringLiteral("display-message -p -t %1 '#{pane_in_mode}'").arg(m_pane), deadline, false);
    // Scrolled back (copy mode) or in another mode, the pane would take the keys as the
    // mode's commands: it goes back to its program, as the agent pressing q would.
    if (state.lines.value(0) == QStringLiteral("1")
        && !command(QStringLiteral("copy-mode -q -t %1").arg(m_pane), deadline, false).ok)
        fail(QStringLiteral("is in a mode of tmux that could not be left. Nothing was sent."));
    const QString notAtPrompt = awaitPrompt(m_profile, deadline, [&]() -> std::optional<QString> {
        const Block cursor =
            command(QStringLiteral("display-message -p -t %1 '#{cursor_y}'").arg(m_pane), deadline, false);
        const Block line = command(QStringLiteral("capture-pane -p -t %1 -S %2 -E %2").arg(m_pane, cursor.lines.value(0)),
                                   deadline, false);
        return line.lines.value(0);
    });
    if (!notAtPrompt.isEmpty())
        fail(notAtPrompt);
}

QString TmuxDriver::quoted(const QString& text)
{
    // In double quotes tmux's parser takes every character as it stands but for these
    // three, which a backslash protects; no format or variable is expanded.
    QString word = QStringLiteral("\"");
    for (const QChar ch : text) {
        if (ch == u'\\' || ch == u'"' || ch == u'$')
            word += u'\\';
        word += ch;
    }
    return word + u'"';
}

QByteArray TmuxDriver::unescapeOutput(QByteArrayView value)
{
    QByteArray bytes;
    bytes.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const bool octal = value[i] == '\\' && i + 3 < value.size() && value[i + 1] >= '0' && value[i + 1] <= '3'
            && value[i + 2] >= '0' && value[i + 2] <= '7' && value[i + 3] >= '0' && value[i + 3] <= '7';
        if (!octal) {
            bytes += value[i];
            continue;
        }
        bytes += char((value[i + 1] - '0') * 64 + (value[i + 2] - '0') * 8 + (value[i + 3] - '0'));
        i += 3;
    }
    return bytes;
}

QString TmuxDriver::exchange(const QString& line)
{
    const QDeadlineTimer deadline(m_timeouts.answerMs);
    // A tmux server started anew has new ids for the pane and its session.
    if (!m_client || m_client->atEnd() || m_exited) {
        findPane();
        attach();
    }
    if (!paneAlive(deadline, false))
        fail(QStringLiteral("went away: its program has ended. Nothing was sent."));
    readyForTyping(deadline);
    m_output.clear();
    const Block typed = command(QStringLiteral("send-keys -t %1 -l -- %2").arg(m_pane, quoted(line)), deadline, false);
    if (!typed.ok)
        fail(QStringLiteral("refused the command: %1. Nothing was sent.").arg(typed.lines.join(u' ')));
    if (!command(QStringLiteral("send-keys -t %1 Enter").arg(m_pane), deadline, true).ok)
        fail(QStringLiteral("took the command, but Enter could not be pressed."), true);

    ScreenAnswer answer(line, m_profile);
    for (;;) {
        answer.feed(QByteArrayView(m_output));
        m_output.clear();
        if (const QString fault = answer.fault(); !fault.isEmpty())
            fail(fault, true);
        if (const std::optional<QString> whole = answer.finished(false))
            return *whole;
        if (m_exited)
            fail(QStringLiteral("went away before the answer ended: its tmux session ended."), true);
        if (m_layoutChanged && !paneAlive(deadline, true))
            fail(QStringLiteral("went away before the answer ended."), true);
        if (deadline.hasExpired())
            fail(QStringLiteral("did not answer within %1 ms.").arg(m_timeouts.answerMs), true);
        // Waits for the next line from tmux: output, a notification, or nothing for a while.
        const int quietMs = m_profile.quietMs() > 0 ? m_profile.quietMs() : ProbeMs;
        const QDeadlineTimer wait(std::min<qint64>(quietMs, deadline.remainingTime()));
        QByteArray next;
        if (nextLine(next, wait)) {
            notice(next);
            continue;
        }
        if (m_client->atEnd())
            fail(QStringLiteral("went away before the answer ended: tmux ended."), true);
        if (const std::optional<QString> whole = answer.finished(true))
            return *whole;
        if (!paneAlive(deadline, true))
            fail(QStringLiteral("went away before the answer ended."), true);
    }
}

} // namespace kvx
