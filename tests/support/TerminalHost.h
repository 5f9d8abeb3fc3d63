#pragma once
// kvx-host --console inside a real terminal program, for the drivers that type into one:
// a pane of a tmux server private to the test, or s3270 in its local-process mode with a
// script port on the loopback address. It logs its requests to a temporary file.
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <thread>

namespace kvx::test {

class TerminalHost {
public:
    enum class Kind { Tmux, X3270 };

    // Starts the terminal with the host in it and waits for the host's first prompt.
    explicit TerminalHost(Kind kind, const QStringList& hostArguments = {});
    ~TerminalHost();
    TerminalHost(const TerminalHost&) = delete;
    TerminalHost& operator=(const TerminalHost&) = delete;

    [[nodiscard]] bool isReady() const { return m_ready; }
    // What kvx --session takes to reach it: "tmux:desk", "x3270:127.0.0.1:PORT".
    [[nodiscard]] QString sessionSpec() const;
    [[nodiscard]] qint64 hostPid() const { return m_hostPid; }
    // The commands the host logged, oldest first.
    [[nodiscard]] QStringList commands() const;
    // The screen as the terminal shows it now (tmux only).
    [[nodiscard]] QString screen() const;

    // Types `text` into the terminal without Enter, as an agent who began a line, and
    // waits until the terminal shows it.
    void typeWithoutEnter(const QString& text);
    // Whether the terminal shows `text` now.
    [[nodiscard]] bool shows(const QString& text) const;
    void freezeHost();       // SIGSTOP
    void thawHost();         // SIGCONT
    void killTerminal();     // the pane, or the emulator, goes away
    // The same once the terminal shows `text`, from a thread of its own, while the test's
    // thread waits.
    void killTerminalOnceShown(const QString& text);
    // tmux, with its socket in a folder of the test's own; the test's environment points
    // every tmux client there.
    [[nodiscard]] static QString tmux(const QStringList& arguments, int* status = nullptr);

private:
    void startTmux(const QString& command);
    void startEmulator(const QStringList& command);
    [[nodiscard]] QByteArray showsCommand(const QString& text) const;

    Kind m_kind;
    QTemporaryDir m_dir;
    QProcess m_emulator;
    quint16 m_port = 0;
    qint64 m_hostPid = 0;
    bool m_ready = false;
    std::thread m_killer;
};

// The kvx-host program of this build.
[[nodiscard]] QString kvxHostProgram();

} // namespace kvx::test
