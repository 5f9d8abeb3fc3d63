#pragma once
// The kvx-host program of this build, started on the session socket of the benchmark's
// runtime folder and stopped with the object.
#include <QProcess>

namespace kvx::bench {

class HostProcess {
public:
    // Returns once the session accepts connections; throws std::runtime_error when it
    // does not start within a few seconds.
    HostProcess();
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    [[nodiscard]] qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
};

} // namespace kvx::bench
