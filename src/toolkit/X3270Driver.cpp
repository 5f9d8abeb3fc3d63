/*
 * Types a command line into a host session through an emulator's script connection and gathers the
 * answer by asking for new output again and again. Actions pass through run(), which sends one on
 * m_socket and reads its whole reply before the next goes out. exchange() checks the host and the
 * prompt, throws away older output, types the line and feeds what follows to a ScreenAnswer until
 * that reports the answer whole. A failure drops m_socket, so the next exchange opens a new
 * connection and repeats the owner check.
 */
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
// 1,048,576 bytes. run() compares the size before each read, so a reply that never brings its
// verdict line cannot grow the buffer without end.
constexpr qsizetype MaxReply = 1 << 20;

// Kind stays Bad unless parsing succeeds, so a text that is not understood ends in a refusal and
// not at some default address.
struct Endpoint {
    enum class Kind { Unix, Tcp4, Tcp6, Bad } kind = Kind::Bad;
    QString path;
    quint16 port = 0;
};

// "/tmp/x" gives a Unix socket, "5000" and "localhost:5000" give Tcp4 with port 5000, "[::1]:5000"
// gives Tcp6. "70000" fits the pattern's five digits but is over 65535, so it comes back Bad, as
// port 0 does.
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

// The socket goes before failSession(), which does not return: a reply left half read on it would
// otherwise be taken for the next action's. Callers can still put m_socket->errorString() into
// `why`, as that text is built before the reset.
void X3270Driver::fail(const QString& why, bool sent)
{
    m_socket.reset();
    failSession(QStringLiteral("The 3270 emulator at %1").arg(m_endpoint), why, sent);
}

// The new connection stays in a local variable until its owner is checked, so run() never finds an
// unchecked one in m_socket. Cases that end in fail() need no break, since it does not return.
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

// A reply of "data: abc", a status line and "ok" comes back as data holding "abc", that status and
// ok true. The buffer can start empty because the reply before was read to its end. `sent` only
// goes into the report of a failure.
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
        // The verdict must fill a line by itself: host text reading "ok" arrives as "data: ok" and
        // does not end the reply.
        if (end > 0) {
            // Data stays bytes: the host's output is decoded once, where a character cut
            // between two replies is put together again (ScreenAnswer).
            Reply reply;
            reply.ok = end == 4;
            // The 4 or 7 bytes cut off include the newline before the verdict, so the last piece
            // of the split is the status line and not an empty one.
            QList<QByteArray> lines = buffer.chopped(end).split('\n');
            reply.status = QString::fromUtf8(lines.takeLast());
            for (const QByteArray& line : std::as_const(lines))
                reply.data.append(line.startsWith("data: ") ? line.sliced(6) : line);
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

// A reply without data gives an empty string through value(0) and counts as not connected.
void X3270Driver::checkHostConnection()
{
    const Reply state = run(QStringLiteral("Query(ConnectionState)"), QDeadlineTimer(m_timeouts.answerMs), false);
    const QString connection = QString::fromUtf8(state.data.value(0));
    if (!state.ok || connection.isEmpty() || connection == QStringLiteral("not-connected"))
        fail(QStringLiteral("is not connected to a host."));
    if (!connection.contains(QStringLiteral("nvt")))
        fail(QStringLiteral("is connected to its host in 3270 mode (%1); KVX types into a line-mode (NVT) "
                            "host session only.")
                 .arg(connection));
}

// Query(Cursor) is run for its status line. If that ends "24 80 5 12 0x0 0.001", the fourth field
// from the end is row 5 and the fifth is 80 columns, so Ascii(5,0,1,80) reads the cursor's whole
// row. Both are asked afresh at each call of the lambda.
void X3270Driver::checkAtPrompt(QDeadlineTimer deadline)
{
    const QString notAtPrompt = awaitPrompt(m_profile, deadline, [&]() -> std::optional<QString> {
        // The status line ends "<rows> <columns> <cursor row> <cursor column> <window>
        // <time>"; the host's name before them may hold blanks.
        const QStringList status = run(QStringLiteral("Query(Cursor)"), deadline, false).status.split(u' ');
        const Reply line = run(QStringLiteral("Ascii(%1,0,1,%2)").arg(status.value(status.size() - 4),
                                                                     status.value(status.size() - 5)),
                               deadline, false);
        if (!line.ok)
            return std::nullopt;
        return QString::fromUtf8(line.data.value(0));
    });
    if (!notAtPrompt.isEmpty())
        fail(notAtPrompt);
}

// say "hi" becomes String("say \"hi\"\n"). The final \n is sent as a backslash and an n, because a
// real newline would end the action in the script protocol.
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

// "\033[0m" gives byte 27 (3 * 8 + 3) and then "[0m". A backslash at the very end stays, and one
// before a character with no meaning of its own yields that character, which is how "\\" becomes
// one backslash.
QByteArray X3270Driver::unescapeNvtText(QByteArrayView data)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (data[i] != '\\' || i + 1 == data.size()) {
            bytes += data[i];
            continue;
        }
        const char next = data[++i];
        if (next >= '0' && next <= '7') {
            int value = 0, digits = 0;
            for (; digits < 3 && i < data.size() && data[i] >= '0' && data[i] <= '7'; ++digits, ++i)
                value = value * 8 + (data[i] - '0');
            // The digit loop stops one past the last digit, and the for loop adds one more:
            // without this step the character after the escape would be lost.
            --i;
            bytes += char(value);
            continue;
        }
        switch (next) {
        case 'r': bytes += '\r'; break;
        case 'n': bytes += '\n'; break;
        case 't': bytes += '\t'; break;
        case 'b': bytes += '\b'; break;
        case 'f': bytes += '\f'; break;
        default: bytes += next; break;
        }
    }
    return bytes;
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
        fail(QStringLiteral("refused to type the command: %1. Nothing was sent.")
                 .arg(QString::fromUtf8(typed.data.join(' '))));

    ScreenAnswer answer(line, m_profile);
    // Runs out once no output has come for quietMs; new text starts it again. Its expiry is what
    // tells answer.finished() that the host has gone quiet.
    QDeadlineTimer quietSince(m_profile.quietMs());
    int pollMs = 1;
    for (;;) {
        const Reply output = run(QStringLiteral("NvtText()"), deadline, true);
        // The pieces are joined with nothing between them: line ends in the answer come from the
        // escapes, not from the way the reply was split into data lines.
        const QByteArray text = unescapeNvtText(output.data.join());
        if (!text.isEmpty()) {
            answer.feed(text);
            quietSince = QDeadlineTimer(m_profile.quietMs());
            pollMs = 1;
        }
        if (const QString fault = answer.fault(); !fault.isEmpty())
            fail(fault, true);
        // Asked before the host's state and the deadline, so an answer that is already whole is
        // returned even if the host has just gone or the time is up.
        if (const std::optional<QString> whole = answer.finished(quietSince.hasExpired()))
            return *whole;
        // The status line's fourth field is N once the host has gone.
        if (output.status.section(u' ', 3, 3) == QStringLiteral("N"))
            fail(QStringLiteral("lost its host before the answer ended."), true);
        if (deadline.hasExpired())
            fail(QStringLiteral("did not show the host's whole answer within %1 ms.").arg(m_timeouts.answerMs), true);
        // The emulator tells no one when output arrives: ask again, soon at first.
        (void)SocketWait::wait(-1, 0, QDeadlineTimer(std::min<qint64>(pollMs, deadline.remainingTime())));
        // The pauses run 1, 2, 4, 5, 5 ms and fall back to 1 when text arrives.
        pollMs = std::min(pollMs * 2, MaxPollMs);
    }
}

} // namespace kvx
