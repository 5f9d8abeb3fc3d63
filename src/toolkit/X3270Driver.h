#pragma once
// A 3270 emulator of the x3270 family (c3270, x3270, s3270) driven through its script
// port, in the documented scripting protocol: one action per line, answered by "data:"
// lines, a status line and "ok" or "error". The host must be in line mode (NVT), as a
// host's text terminal, ssh or a local process (-e) gives: the command is typed with
// String() and the host's output is read with NvtText(), so an answer longer than the
// screen still comes whole.
#include "toolkit/HostProfile.h"
#include "toolkit/LocalSocket.h"
#include "toolkit/SessionDriver.h"

#include <QStringList>

#include <memory>

namespace kvx {

class X3270Driver : public SessionDriver {
public:
    // ENDPOINT is PORT, 127.0.0.1:PORT, localhost:PORT, [::1]:PORT, or the path of the
    // emulator's Unix socket (-socket). Connects and checks that the emulator is this
    // user's and is connected to a host in line mode; throws ComponentError otherwise.
    X3270Driver(QString endpoint, const HostProfile& profile, const SessionTimeouts& timeouts);
    ~X3270Driver() override;

    [[nodiscard]] QString exchange(const QString& line) override;

    // The String() action that types `line` and Enter, quoted for the action parser.
    [[nodiscard]] static QString typingAction(const QString& line);
    // NvtText()'s data with its escapes (\r, \n, \\, \033) resolved, as the host's bytes.
    [[nodiscard]] static QByteArray unescapeNvtText(QByteArrayView data);

private:
    struct Reply {
        bool ok = false;
        QList<QByteArray> data;
        QString status;
    };

    void connectToEmulator();
    void checkHostConnection();
    // Refuses a screen whose cursor line is not the bare prompt.
    void checkAtPrompt(QDeadlineTimer deadline);
    [[nodiscard]] Reply run(const QString& action, QDeadlineTimer deadline, bool sent);
    [[noreturn]] void fail(const QString& why, bool sent = false);

    QString m_endpoint;
    const HostProfile& m_profile;
    const SessionTimeouts& m_timeouts;
    std::unique_ptr<LocalSocket> m_socket;
};

} // namespace kvx
