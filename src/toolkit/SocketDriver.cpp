#include "toolkit/SocketDriver.h"

#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/SessionFrame.h"
#include "toolkit/SessionPaths.h"

#include <QDeadlineTimer>

namespace kvx {
namespace {

QString connectFailure(const LocalSocket& socket, const QString& path, int connectTimeoutMs)
{
    switch (socket.error()) {
    case LocalSocket::Error::NotFound:
        return QStringLiteral("No session is listening at %1: the socket does not exist.").arg(path);
    case LocalSocket::Error::Refused:
        return QStringLiteral("The session at %1 refused the connection: nothing is listening on the socket.").arg(path);
    case LocalSocket::Error::Timeout:
        return QStringLiteral("The session at %1 did not accept the connection within %2 ms.").arg(path).arg(connectTimeoutMs);
    default:
        return QStringLiteral("Could not connect to the session at %1: %2").arg(path, socket.errorString());
    }
}

} // namespace

SocketDriver::SocketDriver(const SessionTimeouts& timeouts) : m_timeouts(timeouts) { connectToSession(); }

SocketDriver::~SocketDriver() = default;

void SocketDriver::connectToSession()
{
    m_socket.reset();
    m_path = SessionPaths::sessionSocket();
    auto socket = std::make_unique<LocalSocket>();
    if (!socket->connectTo(m_path, QDeadlineTimer(m_timeouts.connectMs)))
        throw ComponentError(err::SessionFailure, connectFailure(*socket, m_path, m_timeouts.connectMs));
    m_socket = std::move(socket);
}

void SocketDriver::ensureConnected()
{
    // A close or stray bytes that arrived since the last answer mean a fresh connection.
    if (m_socket && m_socket->isQuiet())
        return;
    connectToSession();
}

void SocketDriver::fail(const QString& description)
{
    // The stream is out of step after any failure; the next command starts afresh.
    m_socket.reset();
    throw ComponentError(err::SessionFailure, description);
}

QString SocketDriver::exchange(const QString& line)
{
    const std::optional<QByteArray> frame = encodeFrame(line);

    // A connection kept from an earlier command may have been closed by the session (it
    // closes silent clients) just as this one goes out; nothing was sent on it, so once
    // more on a fresh connection.
    const bool reused = m_socket && m_socket->isQuiet();
    ensureConnected();
    bool sent = m_socket->write(*frame, QDeadlineTimer(m_timeouts.answerMs));
    if (!sent && reused && m_socket->error() == LocalSocket::Error::Closed) {
        connectToSession();
        sent = m_socket->write(*frame, QDeadlineTimer(m_timeouts.answerMs));
    }
    if (!sent) {
        if (m_socket->error() == LocalSocket::Error::Closed)
            fail(QStringLiteral("The session at %1 closed the connection before the command was sent.").arg(m_path));
        if (m_socket->error() == LocalSocket::Error::Timeout)
            fail(QStringLiteral("The session at %1 did not take the command within %2 ms.").arg(m_path).arg(m_timeouts.answerMs));
        fail(QStringLiteral("Sending the command to the session at %1 failed: %2").arg(m_path, m_socket->errorString()));
    }
    return readAnswer();
}

QString SocketDriver::readAnswer()
{
    const QDeadlineTimer deadline(m_timeouts.answerMs);
    FrameDecoder decoder;
    for (;;) {
        QByteArray bytes;
        const bool arrived = m_socket->read(bytes, deadline);
        decoder.feed(bytes);
        if (decoder.error() != FrameDecoder::Error::None)
            fail(QStringLiteral("The session at %1 answered with %2.").arg(m_path, decoder.errorString()));
        if (std::optional<QString> answer = decoder.takeFrame()) {
            // More than one answer to one command: the next command must not read the rest.
            if (decoder.hasPendingData())
                m_socket.reset();
            return *answer;
        }
        if (arrived)
            continue;
        // The command went out whole: the agent must know it may still be carried out.
        switch (m_socket->error()) {
        case LocalSocket::Error::Closed:
            fail(QStringLiteral("The session at %1 closed the connection before answering. %2").arg(m_path, commandSentNote()));
        case LocalSocket::Error::Timeout:
            fail(QStringLiteral("The session at %1 did not answer within %2 ms. %3").arg(m_path).arg(m_timeouts.answerMs).arg(commandSentNote()));
        default:
            fail(QStringLiteral("Reading the answer from the session at %1 failed: %2. %3")
                     .arg(m_path, m_socket->errorString(), commandSentNote()));
        }
    }
}

} // namespace kvx
