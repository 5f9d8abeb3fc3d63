#pragma once
// kvx-host's framed protocol on the per-user session socket (docs/session-protocol.md).
#include "toolkit/LocalSocket.h"
#include "toolkit/SessionDriver.h"

#include <memory>

namespace kvx {

class SocketDriver : public SessionDriver {
public:
    // Connects to the session socket; throws ComponentError when none answers.
    explicit SocketDriver(const SessionTimeouts& timeouts);
    ~SocketDriver() override;

    [[nodiscard]] QString exchange(const QString& line) override;

private:
    void connectToSession();
    // Reconnects when there is no connection, or the session went away or sent something
    // unasked since the last answer, so a restarted session works again.
    void ensureConnected();
    [[noreturn]] void fail(const QString& description);
    [[nodiscard]] QString readAnswer();

    const SessionTimeouts& m_timeouts;
    QString m_path;
    std::unique_ptr<LocalSocket> m_socket;
};

} // namespace kvx
