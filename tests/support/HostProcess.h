#pragma once
// The kvx-host program of this build as a process of its own, on the session socket of the
// test's runtime folder, for what a session in a thread cannot do: be frozen and thawed,
// run short of descriptors, or be killed as a whole. It logs to a temporary file and
// prints no exchanges.
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace kvx::test {

// The commands a kvx-host logged at `logPath` (its --log), oldest first.
[[nodiscard]] QStringList loggedCommands(const QString& logPath);

class HostProcess {
public:
    // Starts it and waits until it says it listens (isListening() tells).
    HostProcess();
    ~HostProcess();   // thaws, terminates and waits for it
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    [[nodiscard]] bool isListening() const { return m_listening; }
    [[nodiscard]] bool isRunning() const { return m_process.state() == QProcess::Running; }
    [[nodiscard]] qint64 pid() const { return m_process.processId(); }
    // Everything it has written to stderr so far.
    [[nodiscard]] QString errors();
    // The commands it has logged, oldest first.
    [[nodiscard]] QStringList commands() const;

    void freeze();   // SIGSTOP: the session takes connections but does nothing
    void thaw();     // SIGCONT
    void kill();     // SIGKILL: leaves its socket and lock behind

private:
    QTemporaryDir m_logDir;
    QProcess m_process;
    QString m_errors;
    bool m_listening = false;
};

} // namespace kvx::test
