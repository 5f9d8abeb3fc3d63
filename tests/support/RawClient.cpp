/*
 * Talks to the session socket with blocking waits, so a test needs no event loop. Bytes go out
 * exactly as given, while incoming ones pass through a FrameDecoder that keeps its state between
 * calls.
 */
#include "RawClient.h"

#include <stdexcept>

namespace kvx::test {
RawClient::RawClient(const QString& path, int waitMs) : m_waitMs(waitMs)
{
    m_socket.connectToServer(path);
    if (!m_socket.waitForConnected(m_waitMs))
        throw std::runtime_error("RawClient: " + m_socket.errorString().toStdString());
}

void RawClient::send(const QByteArray& bytes)
{
    m_socket.write(bytes);
    while (m_socket.bytesToWrite() > 0) {
        if (!m_socket.waitForBytesWritten(m_waitMs))
            throw std::runtime_error("RawClient: " + m_socket.errorString().toStdString());
    }
}

std::optional<QString> RawClient::readFrame()
{
    for (;;) {
        // When two answers arrive together, the second stays in the decoder and the next call
        // returns it without waiting.
        m_decoder.feed(m_socket.readAll());
        if (std::optional<QString> frame = m_decoder.takeFrame())
            return frame;
        if (m_decoder.error() != FrameDecoder::Error::None || !m_socket.waitForReadyRead(m_waitMs))
            return std::nullopt;
    }
}

bool RawClient::waitForClosed()
{
    while (m_socket.state() != QLocalSocket::UnconnectedState) {
        m_socket.readAll();
        // The wait fails both on a timeout and on a close; only PeerClosedError lets the loop go
        // on to check the state.
        if (!m_socket.waitForReadyRead(m_waitMs) && m_socket.error() != QLocalSocket::PeerClosedError)
            return false;
    }
    return true;
}

} // namespace kvx::test
