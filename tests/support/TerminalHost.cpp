/*
 * Starts kvx-host in a tmux pane or under s3270, finds its process id through /proc, and then
 * types into, reads, freezes or kills that terminal. The constructor builds the host's command
 * line and takes the tmux or the emulator path; both set the host pid and the ready flag. Tmux is
 * driven by its command-line client, which finds the server through TMUX_TMPDIR, while the
 * emulator is reached over a loopback script port. Screen checks are shell commands, so the killer
 * thread can repeat one without touching the object.
 */
#include "TerminalHost.h"

#include "HostProcess.h"
#include "Timeouts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <unistd.h>
#include <cstdlib>

namespace kvx::test {
namespace {
constexpr int StartMs = 20000;
const QString PaneName = QStringLiteral("desk");

// A tmux server folder of the test process's own, set before any tmux runs, so that no
// test ever reaches the user's own tmux.
QString tmuxFolder()
{
    static QTemporaryDir folder;
    // The static initializer sets the environment on the first call only, so later calls leave
    // alone a TMUX_TMPDIR that a constructor has since replaced.
    static const bool set = [] {
        qputenv("TMUX_TMPDIR", folder.path().toLocal8Bit());
        // With TMUX still set, a test started inside tmux would have its client talk to the
        // surrounding server.
        qunsetenv("TMUX");
        return true;
    }();
    (void)set;
    return folder.path();
}

quint16 freePort()
{
    // Port 0 lets the system choose. The probe closes on return, which frees the number for s3270.
    QTcpServer probe;
    (void)probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The kvx-host among the descendants of `pid`. It runs under a shell of its own: a
// terminal that sees its child stopped (tmux does) lets it go on at once.
qint64 hostUnder(qint64 pid)
{
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (!children.open(QIODevice::ReadOnly))
        return 0;
    // With no children the split yields one empty entry: /proc//comm does not open, and
    // hostUnder(0) returns 0.
    for (const QByteArray& child : children.readAll().trimmed().split(' ')) {
        QFile name(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(child)));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "kvx-host")
            return child.toLongLong();
        if (const qint64 found = hostUnder(child.toLongLong()))
            return found;
    }
    return 0;
}
} // namespace

QString kvxHostProgram() { return QCoreApplication::applicationDirPath() + QStringLiteral("/kvx-host"); }

QString TerminalHost::tmux(const QStringList& arguments, int* status)
{
    (void)tmuxFolder();
    QProcess process;
    process.start(QStringLiteral("tmux"), arguments);
    process.waitForFinished(scaled(StartMs));
    if (status)
        *status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

TerminalHost::TerminalHost(Kind kind, const QStringList& hostArguments) : m_kind(kind)
{
    QStringList host{kvxHostProgram(), QStringLiteral("--console"), QStringLiteral("--log"),
                     m_dir.filePath(QStringLiteral("requests.jsonl"))};
    host += hostArguments;
    // Each host's tmux server has a folder of its own: one that an earlier test ended may
    // still be going away in its folder.
    if (kind == Kind::Tmux) {
        (void)tmuxFolder();
        const QString folder = m_dir.filePath(QStringLiteral("tmux"));
        QDir().mkdir(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Set for the whole process, so the tmux clients started through std::system find this
        // server too.
        qputenv("TMUX_TMPDIR", folder.toLocal8Bit());
    }
    // The trailing exit keeps the host from being the shell's last command, which some shells
    // replace themselves with. The host stays a child of the pane's process, and hostUnder looks
    // at descendants, not at the pid it is given.
    if (kind == Kind::Tmux)
        startTmux(host.join(u' ') + QStringLiteral("; exit"));
    else
        startEmulator(host);
}

TerminalHost::~TerminalHost()
{
    // Joined first, because destroying a std::thread that is still joinable ends the program.
    if (m_killer.joinable())
        m_killer.join();
    // A stopped host cannot act on losing its terminal, so it is continued before that goes away.
    thawHost();
    if (m_kind == Kind::Tmux) {
        (void)tmux({QStringLiteral("kill-server")});
        return;
    }
    if (m_emulator.state() != QProcess::NotRunning) {
        m_emulator.kill();
        m_emulator.waitForFinished(scaled(StartMs));
    }
    if (m_hostPid > 0)
        ::kill(pid_t(m_hostPid), SIGKILL);
}

void TerminalHost::startTmux(const QString& command)
{
    const QDeadlineTimer deadline(scaled(StartMs));
    // An empty configuration keeps the user's settings out, and the size is given because a
    // detached session has no client to take it from.
    const QStringList start{QStringLiteral("-f"), QStringLiteral("/dev/null"), QStringLiteral("new-session"),
                            QStringLiteral("-d"), QStringLiteral("-s"), PaneName, QStringLiteral("-x"),
                            QStringLiteral("100"), QStringLiteral("-y"), QStringLiteral("30"), command};
    (void)tmux(start);
    const QStringList panePid{QStringLiteral("display-message"), QStringLiteral("-p"), QStringLiteral("-t"), PaneName,
                              QStringLiteral("#{pane_pid}")};
    while (!deadline.hasExpired()) {
        // When tmux answers with an error text, the number becomes 0, no host is found and the
        // loop tries again.
        m_hostPid = hostUnder(tmux(panePid).trimmed().toLongLong());
        // The prompt has to follow a line break, so one on the top row would not count.
        if (m_hostPid > 0 && screen().contains(QStringLiteral("\n> ")))
            break;
        QThread::msleep(10);
    }
    m_ready = screen().contains(QStringLiteral("\n> ")) && m_hostPid > 0;
}

void TerminalHost::startEmulator(const QStringList& command)
{
    m_port = freePort();
    // The words after -e are the command that s3270 runs, so the host and its arguments must come
    // last.
    m_emulator.start(QStringLiteral("s3270"), QStringList{QStringLiteral("-utf8"), QStringLiteral("-scriptport"),
                                                          QStringLiteral("127.0.0.1:%1").arg(m_port), QStringLiteral("-e")}
                                                  + command);
    // The script port opens once the host has written something.
    const QDeadlineTimer deadline(scaled(StartMs));
    while (!deadline.hasExpired()) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(100)) {
            m_ready = true;
            break;
        }
        QThread::msleep(10);
    }
    m_hostPid = hostUnder(m_emulator.processId());
    // An open port alone is not enough: freezeHost and thawHost do nothing without the pid.
    m_ready = m_ready && m_hostPid > 0;
}

QString TerminalHost::sessionSpec() const
{
    return m_kind == Kind::Tmux ? QStringLiteral("tmux:") + PaneName : QStringLiteral("x3270:127.0.0.1:%1").arg(m_port);
}

QStringList TerminalHost::commands() const { return loggedCommands(m_dir.filePath(QStringLiteral("requests.jsonl"))); }

QString TerminalHost::screen() const
{
    // -J joins wrapped lines, so a command that runs past column 100 reads as one line.
    return tmux({QStringLiteral("capture-pane"), QStringLiteral("-p"), QStringLiteral("-J"), QStringLiteral("-t"), PaneName});
}

void TerminalHost::typeWithoutEnter(const QString& text)
{
    // -l sends the text literally; without it tmux would take a word such as Enter for a key name.
    if (m_kind == Kind::Tmux) {
        (void)tmux({QStringLiteral("send-keys"), QStringLiteral("-t"), PaneName, QStringLiteral("-l"), text});
        const QDeadlineTimer deadline(scaled(StartMs));
        while (!shows(text) && !deadline.hasExpired())
            QThread::msleep(10);
        return;
    }
    QTcpSocket script;
    script.connectToHost(QHostAddress::LocalHost, m_port);
    if (!script.waitForConnected(scaled(StartMs)))
        return;
    // The text stands inside a quoted script string, so it must hold no quotes or backslashes.
    script.write("String(\"" + text.toUtf8() + "\")\n");
    QByteArray reply;
    // The reply may arrive in pieces. It is complete once it ends with the ok or error line.
    while (!reply.endsWith("ok\n") && !reply.endsWith("error\n") && script.waitForReadyRead(scaled(StartMs)))
        reply += script.readAll();
    script.close();
    // The emulator hands the keys to the host's terminal, whose echo comes back later.
    const QDeadlineTimer deadline(scaled(StartMs));
    while (!shows(text) && !deadline.hasExpired())
        QThread::msleep(10);
}

void TerminalHost::freezeHost()
{
    if (m_hostPid > 0)
        ::kill(pid_t(m_hostPid), SIGSTOP);
}

void TerminalHost::thawHost()
{
    if (m_hostPid > 0)
        ::kill(pid_t(m_hostPid), SIGCONT);
}

void TerminalHost::killTerminal()
{
    if (m_kind == Kind::Tmux) {
        (void)tmux({QStringLiteral("kill-pane"), QStringLiteral("-t"), PaneName});
        return;
    }
    m_emulator.kill();
    m_emulator.waitForFinished(scaled(StartMs));
}

} // namespace kvx::test

namespace kvx::test {

// A shell command that succeeds when the terminal shows `text` (plain letters and marks).
QByteArray TerminalHost::showsCommand(const QString& text) const
{
    // For s3270, bash opens its /dev/tcp path as a socket on descriptor 3, asks for the screen as
    // text and searches the reply. The port stays open afterwards, so timeout has to end grep when
    // the text is absent.
    return m_kind == Kind::Tmux
        ? "tmux capture-pane -p -t desk | grep -qF -- '" + text.toUtf8() + "'"
        : "bash -c 'exec 3<>/dev/tcp/127.0.0.1/" + QByteArray::number(m_port)
            + "; echo \"Ascii()\" >&3; timeout 2 grep -m1 -qF -- \"" + text.toUtf8() + "\" <&3'";
}

bool TerminalHost::shows(const QString& text) const { return std::system(showsCommand(text).constData()) == 0; }

void TerminalHost::killTerminalOnceShown(const QString& text)
{
    // The terminal echoes what is typed even while its host is frozen: once the text shows,
    // the command has gone out.
    const QByteArray shown = showsCommand(text);
    // What the thread needs is copied beforehand, so it does not read members that the test's
    // thread is using.
    const qint64 emulator = m_kind == Kind::X3270 ? m_emulator.processId() : 0;
    const int waitMs = scaled(StartMs);
    // Call this once per object: assigning over a thread that has not been joined ends the
    // program.
    m_killer = std::thread([shown, emulator, waitMs] {
        const QDeadlineTimer deadline(waitMs);
        // At the deadline the terminal is killed even if the text never showed, so a test waiting
        // for the loss can go on.
        while (std::system(shown.constData()) != 0 && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (emulator > 0)
            ::kill(pid_t(emulator), SIGKILL);
        else
            (void)std::system("tmux kill-pane -t desk");
    });
}

} // namespace kvx::test
