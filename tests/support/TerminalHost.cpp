#include "TerminalHost.h"

#include "HostProcess.h"
#include "Timeouts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <cstdlib>

namespace kvx::test {
namespace {
constexpr int StartMs = 20000;
const QString PaneName = QStringLiteral("desk");

// One tmux server folder for the whole test process, set before any tmux runs.
const QString& tmuxFolder()
{
    static QTemporaryDir folder;
    static const bool set = [] {
        qputenv("TMUX_TMPDIR", folder.path().toLocal8Bit());
        qunsetenv("TMUX");
        return true;
    }();
    (void)set;
    return folder.path();
}

quint16 freePort()
{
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
    if (kind == Kind::Tmux)
        startTmux(host.join(u' ') + QStringLiteral("; exit"));
    else
        startEmulator(host);
}

TerminalHost::~TerminalHost()
{
    if (m_killer.joinable())
        m_killer.join();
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
    (void)tmux({QStringLiteral("-f"), QStringLiteral("/dev/null"), QStringLiteral("new-session"), QStringLiteral("-d"),
                QStringLiteral("-s"), PaneName, QStringLiteral("-x"), QStringLiteral("100"), QStringLiteral("-y"),
                QStringLiteral("30"), command});
    const QDeadlineTimer deadline(scaled(StartMs));
    while (!deadline.hasExpired() && !screen().contains(QStringLiteral("\n> ")))
        QThread::msleep(10);
    m_hostPid = hostUnder(tmux({QStringLiteral("display-message"), QStringLiteral("-p"), QStringLiteral("-t"),
                                PaneName, QStringLiteral("#{pane_pid}")})
                              .trimmed()
                              .toLongLong());
    m_ready = screen().contains(QStringLiteral("\n> ")) && m_hostPid > 0;
}

void TerminalHost::startEmulator(const QStringList& command)
{
    m_port = freePort();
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
    m_ready = m_ready && m_hostPid > 0;
}

QString TerminalHost::sessionSpec() const
{
    return m_kind == Kind::Tmux ? QStringLiteral("tmux:") + PaneName : QStringLiteral("x3270:127.0.0.1:%1").arg(m_port);
}

QStringList TerminalHost::commands() const { return loggedCommands(m_dir.filePath(QStringLiteral("requests.jsonl"))); }

QString TerminalHost::screen() const
{
    return tmux({QStringLiteral("capture-pane"), QStringLiteral("-p"), QStringLiteral("-J"), QStringLiteral("-t"), PaneName});
}

void TerminalHost::typeWithoutEnter(const QString& text)
{
    if (m_kind == Kind::Tmux) {
        (void)tmux({QStringLiteral("send-keys"), QStringLiteral("-t"), PaneName, QStringLiteral("-l"), text});
        return;
    }
    QTcpSocket script;
    script.connectToHost(QHostAddress::LocalHost, m_port);
    if (!script.waitForConnected(scaled(StartMs)))
        return;
    script.write("String(\"" + text.toUtf8() + "\")\n");
    QByteArray reply;
    while (!reply.endsWith("ok\n") && !reply.endsWith("error\n") && script.waitForReadyRead(scaled(StartMs)))
        reply += script.readAll();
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

void TerminalHost::killTerminalOnceShown(const QString& text)
{
    // The terminal echoes what is typed even while its host is frozen: once the text shows,
    // the command has gone out.
    const QByteArray shown = m_kind == Kind::Tmux
        ? "tmux capture-pane -p -t desk | grep -qF -- '" + text.toUtf8() + "'"
        : "bash -c 'exec 3<>/dev/tcp/127.0.0.1/" + QByteArray::number(m_port)
            + "; echo \"Ascii()\" >&3; timeout 2 grep -m1 -qF -- \"" + text.toUtf8() + "\" <&3'";
    const qint64 emulator = m_kind == Kind::X3270 ? m_emulator.processId() : 0;
    const int waitMs = scaled(StartMs);
    m_killer = std::thread([shown, emulator, waitMs] {
        const QDeadlineTimer deadline(waitMs);
        while (std::system(shown.constData()) != 0 && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (emulator > 0)
            ::kill(pid_t(emulator), SIGKILL);
        else
            (void)std::system("tmux kill-pane -t desk");
    });
}

} // namespace kvx::test
