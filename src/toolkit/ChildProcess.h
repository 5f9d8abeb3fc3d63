#pragma once
// A program run without a shell, its arguments passed as they are, with its standard
// input, output and error on pipes that the caller reads and writes with deadlines
// (through SocketWait.h, so a window keeps painting meanwhile).
#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace kvx {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();   // closes its input, then ends it if it has not ended by itself
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `program` (looked up in PATH) with `arguments`; false, with errorString(),
    // when it cannot be started.
    [[nodiscard]] bool start(const QString& program, const QStringList& arguments);
    [[nodiscard]] bool write(const QByteArray& data, QDeadlineTimer deadline);
    // Waits for output and appends what arrived; false at its end or at the deadline
    // (atEnd() tells which).
    [[nodiscard]] bool read(QByteArray& out, QDeadlineTimer deadline);
    [[nodiscard]] bool atEnd() const { return m_outFd < 0; }
    // What it wrote to standard error so far, without waiting.
    [[nodiscard]] QByteArray errors();
    [[nodiscard]] QString errorString() const { return m_error; }

private:
    void closeAll();

    pid_t m_pid = -1;
    int m_inFd = -1;
    int m_outFd = -1;
    int m_errFd = -1;
    QByteArray m_errors;
    QString m_error;
};

} // namespace kvx
