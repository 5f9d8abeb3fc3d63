#pragma once
// kvx-host's answers as every front of it gives them (the socket server, the console): one
// command answered, and logged before the answer goes out when a log is open.
#include "HostLogic.h"
#include "RequestLog.h"

#include <memory>

namespace kvx {

class LoggingHost {
public:
    explicit LoggingHost(QString officeId) : m_logic(std::move(officeId)) {}

    // Opens the log at `path`; false, with `error` set, when it cannot be.
    [[nodiscard]] bool openLog(const QString& path, QString& error);
    // The reply to `command`, logged; `logProblem` tells when the log could not be written.
    [[nodiscard]] HostReply answer(const QString& command, QString& logProblem);
    [[nodiscard]] const QString& officeId() const { return m_logic.officeId(); }

private:
    HostLogic m_logic;
    std::unique_ptr<RequestLog> m_log;
};

} // namespace kvx
