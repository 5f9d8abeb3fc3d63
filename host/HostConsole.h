#pragma once
// kvx-host's console: a line-mode session on the terminal it runs in (a tmux pane, a 3270
// emulator's local process, ssh), as the reservation host's text terminal is. It reads one
// command per line from standard input, prints the answer on standard output, then the
// prompt. The terminal echoes what is typed, so the console never does. KVX reads this
// output back, so its form is fixed: docs/session-protocol.md, "The console".
#include "LoggingHost.h"

#include <QByteArray>
#include <QObject>

#include <memory>

class QSocketNotifier;

namespace kvx {

class HostConsole : public QObject {
    Q_OBJECT
public:
    explicit HostConsole(const QString& officeId, QObject* parent = nullptr);
    ~HostConsole() override;

    // Appends one JSON line per command run to `path`, as the socket session does; false,
    // with errorString(), when it cannot be opened.
    [[nodiscard]] bool setLogFile(const QString& path);
    // Prints the banner and the first prompt and starts reading standard input; false,
    // with errorString(), when the banner cannot be written.
    [[nodiscard]] bool start();
    // Ends the output with a line break and stops reading.
    void finish();

    [[nodiscard]] QString errorString() const { return m_error; }

    // "KVX-HOST CONSOLE - OFFICE OSLKV0100"
    [[nodiscard]] static QString banner(const QString& officeId);
    // Why the console cannot run on this process's standard streams (input or output
    // closed), or nothing when it can. To be asked before anything opens a file, which
    // would otherwise be given a closed stream's number and be read or written as that
    // stream; a closed one is therefore taken by /dev/null.
    [[nodiscard]] static QString closedStreams();

Q_SIGNALS:
    // Standard input ended (status 0), or the console can go on no more (status 1, the
    // reason on standard error).
    void ended(int exitCode);

private:
    void readInput();
    void take(QByteArrayView bytes);
    void endOfInput();
    void runLine(QByteArray line);
    void refuse(const QString& reason);
    void stop(int exitCode);
    // Writes all of `text` to standard output; on failure the console ends.
    bool print(const QString& text);
    void outputFailed(int error);
    void tell(const QString& text) const;

    LoggingHost m_host;
    QSocketNotifier* m_input = nullptr;
    QByteArray m_line;        // the line read so far, up to its line feed
    bool m_overlong = false;  // the line read so far was too long and is being skipped
    bool m_ended = false;          // ended() was emitted
    bool m_outputClosed = false;   // a write failed, or finish() came: nothing more is written
    QString m_error;
};

} // namespace kvx
