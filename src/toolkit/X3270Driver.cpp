#include "toolkit/X3270Driver.h"

#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/PeerOwner.h"
#include "toolkit/ScreenAnswer.h"
#include "toolkit/SocketWait.h"

#include <QRegularExpression>

#include <algorithm>
#include <unistd.h>

namespace kvx {
namespace {

// The emulator keeps only the newest 4 KiB or so of line-mode output: it is asked often
// enough that an answer coming at a terminal's pace is read before any of it is let go.
constexpr int MaxPollMs = 5;
// How long a screen that is not at its prompt is given to get there (a host still writing).
constexpr int SettleMs = 1000;
constexpr qsizetype MaxReply = 1 << 20;

struct Endpoint {
    enum class Kind { Unix, Tcp4, Tcp6, Bad } kind = Kind::Bad;
    QString path;
    quint16 port = 0;
};

Endpoint parseEndpoint(const QString& text)
{
    Endpoint endpoint;
    if (text.startsWith(u'/')) {
        endpoint.kind = Endpoint::Kind::Unix;
        endpoint.path = text;
        return endpoint;
    }
    static const QRegularExpression tcp(QStringLiteral("^(?:(127\\.0\\.0\\.1|localhost|\\[::1\\]):)?(\\d{1,5})$"));
    const QRegularExpressionMatch match = tcp.match(text);
    const uint port = match.captured(2).toUInt();
    if (!match.hasMatch() || port == 0 || port > 65535)
        return endpoint;
    endpoint.kind = match.captured(1) == QStringLiteral("[::1]") ? Endpoint::Kind::Tcp6 : Endpoint::Kind::Tcp4;
    endpoint.port = quint16(port);
    return endpoint;
}

} // namespace

X3270Driver::X3270Driver(QString endpoint, const HostProfile& profile, const SessionTimeouts& timeouts)
    : m_endpoint(std::move(endpoint)), m_profile(profile), m_timeouts(timeouts)
{
    connectToEmulator();
    checkHostConnection();
}

X3270Driver::~X3270Driver() = default;

void X3270Driver::fail(const QString& why, bool sent)
{
    m_socket.reset();
    failSession(QStringLiteral("The 3270 emulator at %1").arg(m_endpoint), why, sent);
}

void X3270Driver::connectToEmulator()
{
    m_socket.reset();
    const Endpoint endpoint = parseEndpoint(m_endpoint);
    auto socket = std::make_unique<LocalSocket>();
    const QDeadlineTimer deadline(m_timeouts.connectMs);
    bool connected = false;
    switch (endpoint.kind) {
    case Endpoint::Kind::Bad:
        // Typed over a network, commands and answers would pass in the clear.
        fail(QStringLiteral("is not one KVX drives: give the emulator's script port on this machine (PORT, "
                            "127.0.0.1:PORT, [::1]:PORT) or the path of its Unix socket."));
    case Endpoint::Kind::Unix:
        connected = socket->connectTo(endpoint.path, deadline);
        break;
    case Endpoint::Kind::Tcp4:
    case Endpoint::Kind::Tcp6:
        connected = socket->connectToLoopback(endpoint.kind == Endpoint::Kind::Tcp6, endpoint.port, deadline);
        break;
    }
    if (!connected) {
        switch (socket->error()) {
        case LocalSocket::Error::NotFound:
            fail(QStringLiteral("cannot be reached: the socket does not exist."));
        case LocalSocket::Error::Refused:
            fail(QStringLiteral("is not listening: the connection was refused. Start it with -scriptport or "
                                "-socket."));
        case LocalSocket::Error::Timeout:
            fail(QStringLiteral("did not accept the connection within %1 ms.").arg(m_timeouts.connectMs));
        default:
            fail(QStringLiteral("cannot be reached: %1.").arg(socket->errorString()));
        }
    }
    // Whoever listens there gets every command typed: it must be this user's emulator.
    const std::optional<uid_t> owner = peerOwner(socket->descriptor());
    if (!owner)
        fail(QStringLiteral("cannot be told to be this user's: the owner of its script port is not known."));
    if (*owner != ::getuid())
        fail(QStringLiteral("belongs to another user (uid %1); KVX types only into this user's emulator.").arg(*owner));
    m_socket = std::move(socket);
}

X3270Driver::Reply X3270Driver::run(const QString& action, QDeadlineTimer deadline, bool sent)
{
    if (!m_socket)
        connectToEmulator();
    if (!m_socket->write(action.toUtf8() + '\n', deadline))
        fail(QStringLiteral("did not take the script action: %1.").arg(m_socket->errorString()), sent);
    QByteArray buffer;
    for (;;) {
        // The reply ends with its verdict line, "ok" or "error".
        const qsizetype end = buffer.endsWith("\nok\n") ? 4 : buffer.endsWith("\nerror\n") ? 7 : 0;
        if (end > 0) {
            Reply reply;
            reply.ok = end == 4;
            QStringList lines = QString::fromUtf8(buffer.chopped(end)).split(u'\n');
            reply.status = lines.takeLast();
            for (const QString& line : std::as_const(lines))
                reply.data.append(line.startsWith(QStringLiteral("data: ")) ? line.sliced(6) : line);
            return reply;
        }
        if (buffer.size() > MaxReply)
            fail(QStringLiteral("answered a script action with more than %1 bytes.").arg(MaxReply), sent);
        if (!m_socket->read(buffer, deadline)) {
            if (m_socket->error() == LocalSocket::Error::Timeout)
                fail(QStringLiteral("did not answer within %1 ms.").arg(m_timeouts.answerMs), sent);
            fail(QStringLiteral("closed its script connection: %1.").arg(m_socket->errorString()), sent);
        }
    }
}

void X3270Driver::checkHostConnection()
{
    const Reply state = run(QStringLiteral("Query(ConnectionState)"), QDeadlineTimer(m_timeouts.answerMs), false);
    const QString connection = state.data.value(0);
    if (!state.ok || connection.isEmpty() || connection == QStringLiteral("not-connected"))
        fail(QStringLiteral("is not connected to a host."));
    if (!connection.contains(QStringLiteral("nvt")))
        fail(QStringLiteral("is connected to its host in 3270 mode (%1); KVX types into a line-mode (NVT) "
                            "host session only.")
                 .arg(connection));
}

void X3270Driver::checkAtPrompt(QDeadlineTimer deadline)
{
    if (m_profile.prompt().pattern().isEmpty())
        return;
    // A line the agent began to type at the prompt would run into the command. A host
    // still writing gets a moment to finish.
    QString text;
    const QDeadlineTimer settle(std::min<qint64>(SettleMs, deadline.remainingTime()));
    for (;;) {
        // The status line ends "<rows> <columns> <cursor row> <cursor column> <window>
        // <time>"; the host's name before them may hold blanks.
        const QStringList status = run(QStringLiteral("Query(Cursor)"), deadline, false).status.split(u' ');
        const Reply line = run(QStringLiteral("Ascii(%1,0,1,%2)").arg(status.value(status.size() - 4),
                                                                     status.value(status.size() - 5)),
                               deadline, false);
        text = line.data.value(0);
        if (line.ok && m_profile.atPrompt(text))
            return;
        if (settle.hasExpired())
            break;
        (void)SocketWait::wait(-1, 0, QDeadlineTimer(std::min<qint64>(50, settle.remainingTime())));
    }
    fail(QStringLiteral("does not wait at the host's prompt: its cursor line is \"%1\". Finish or clear what is "
                        "typed there, then try again. Nothing was sent.")
             .arg(text.trimmed().left(60)));
}

QString X3270Driver::typingAction(const QString& line)
{
    QString quoted;
    for (const QChar ch : line) {
        if (ch == u'\\' || ch == u'"')
            quoted += u'\\';
        quoted += ch;
    }
    return QStringLiteral("String(\"%1\\n\")").arg(quoted);
}

QString X3270Driver::unescapeNvtText(const QString& data)
{
    QString text;
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (data[i] != u'\\' || i + 1 == data.size()) {
            text += data[i];
            continue;
        }
        const QChar next = data[++i];
        if (next >= u'0' && next <= u'7') {
            int value = 0, digits = 0;
            for (; digits < 3 && i < data.size() && data[i] >= u'0' && data[i] <= u'7'; ++digits, ++i)
                value = value * 8 + (data[i].unicode() - u'0');
            --i;
            text += QChar(value);
            continue;
        }
        switch (next.unicode()) {
        case u'r': text += u'\r'; break;
        case u'n': text += u'\n'; break;
        case u't': text += u'\t'; break;
        case u'b': text += u'\b'; break;
        case u'f': text += u'\f'; break;
        default: text += next; break;
        }
    }
    return text;
}

QString X3270Driver::exchange(const QString& line)
{
    const QDeadlineTimer deadline(m_timeouts.answerMs);
    if (!m_socket)
        connectToEmulator();
    checkHostConnection();
    checkAtPrompt(deadline);
    // What the host wrote before this command is not part of its answer.
    (void)run(QStringLiteral("NvtText()"), deadline, false);
    const Reply typed = run(typingAction(line), deadline, false);
    if (!typed.ok)
        fail(QStringLiteral("refused to type the command: %1. Nothing was sent.").arg(typed.data.join(u' ')));

    ScreenAnswer answer(line, m_profile);
    QDeadlineTimer quietSince(m_profile.quietMs());
    int pollMs = 1;
    for (;;) {
        const Reply output = run(QStringLiteral("NvtText()"), deadline, true);
        const QString text = unescapeNvtText(output.data.join(QString()));
        if (!text.isEmpty()) {
            answer.feed(text);
            quietSince = QDeadlineTimer(m_profile.quietMs());
            pollMs = 1;
        }
        if (!answer.mixedEcho().isEmpty())
            fail(QStringLiteral("ran the command into what was typed at the prompt before it: the host got \"%1\".")
                     .arg(answer.mixedEcho().trimmed().left(80)),
                 true);
        if (const std::optional<QString> whole = answer.whole())
            return *whole;
        if (m_profile.quietMs() > 0 && quietSince.hasExpired()) {
            if (const std::optional<QString> sofar = answer.sofar())
                return *sofar;
        }
        // The status line's fourth field is N once the host has gone.
        if (output.status.section(u' ', 3, 3) == QStringLiteral("N"))
            fail(QStringLiteral("lost its host before the answer ended."), true);
        if (deadline.hasExpired())
            fail(QStringLiteral("did not show the host's whole answer within %1 ms.").arg(m_timeouts.answerMs), true);
        // The emulator tells no one when output arrives: ask again, soon at first.
        (void)SocketWait::wait(-1, 0, QDeadlineTimer(std::min<qint64>(pollMs, deadline.remainingTime())));
        pollMs = std::min(pollMs * 2, MaxPollMs);
    }
}

} // namespace kvx
