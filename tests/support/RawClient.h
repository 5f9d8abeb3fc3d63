#pragma once
// A bare client of the session socket for tests that need to send bytes the real client
// never would: half a frame, two frames at once, a broken frame.
#include "Timeouts.h"
#include "toolkit/SessionFrame.h"

#include <QLocalSocket>

namespace kvx::test {

class RawClient {
public:
    // Connects to `path`; throws std::runtime_error when it cannot. Each wait for the
    // server gives up after `waitMs`.
    explicit RawClient(const QString& path, int waitMs = scaled(10000));

    void send(const QByteArray& bytes);
    void sendFrame(const QString& text) { send(*encodeFrame(text)); }
    // The next answer, or nothing when the server closed the connection instead.
    [[nodiscard]] std::optional<QString> readFrame();
    // True once the server has closed the connection.
    [[nodiscard]] bool waitForClosed();

private:
    int m_waitMs;
    QLocalSocket m_socket;
    FrameDecoder m_decoder;
};

} // namespace kvx::test
