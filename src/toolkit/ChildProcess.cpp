/*
 * Runs a program over three pipes whose parent ends are non-blocking, so reads and writes try
 * first and wait through SocketWait only on EAGAIN. A descriptor of -1 marks a closed pipe, which
 * the loops and atEnd() rely on. The destructor closes the pipes before it reaps the child.
 */
#include "toolkit/ChildProcess.h"

#include "toolkit/SocketWait.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kvx {
namespace {

// Takes the descriptor by reference and leaves -1 behind, so closing twice is harmless and cannot
// hit a number reused since.
void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// A write to a program that has ended raises SIGPIPE, which would end this one: while one
// lives, the signal is held back from this thread, and one raised meanwhile is taken.
class NoSigpipe {
public:
    NoSigpipe()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        // Pending signals are noted before blocking, so that the destructor can tell a SIGPIPE
        // that was already waiting from one raised by our own write.
        sigpending(&m_pending);
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_before);
    }
    ~NoSigpipe()
    {
        // A SIGPIPE raised meanwhile must be consumed before the old mask returns, or it would be
        // delivered at that moment. The zero timeout makes sigtimedwait() poll instead of wait.
        if (!sigismember(&m_pending, SIGPIPE)) {
            const timespec none{0, 0};
            while (sigtimedwait(&m_pipe, nullptr, &none) > 0) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
    }

private:
    sigset_t m_pipe, m_pending, m_before;
};

} // namespace

ChildProcess::~ChildProcess()
{
    closeAll();
    if (m_pid <= 0)
        return;
    // Its input closed, a client program ends by itself; one that does not is ended.
    for (int i = 0; i < 50; ++i) {
        // Zero means still running; a reaped child or an error ends the wait. Fifty rounds of 2 ms
        // give the child about 100 ms before SIGTERM.
        if (::waitpid(m_pid, nullptr, WNOHANG) != 0)
            return;
        ::usleep(2000);
    }
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
}

void ChildProcess::closeAll()
{
    closeFd(m_inFd);
    closeFd(m_outFd);
    closeFd(m_errFd);
}

bool ChildProcess::start(const QString& program, const QStringList& arguments)
{
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The pipes are close-on-exec, but dup2 clears that flag on its copy, so the child keeps just
    // these as its 0, 1 and 2.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);

    // argv points into these byte arrays, so they must stay alive and unchanged until the spawn
    // returns.
    std::vector<QByteArray> native{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        native.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : native)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const int code = ::posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    // The child's ends are closed here too: with out[1] still open in this process, read() would
    // never see the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    m_inFd = in[1];
    m_outFd = out[0];
    m_errFd = err[0];
    for (int fd : {m_inFd, m_outFd, m_errFd})
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // posix_spawnp() returns its error code rather than setting errno. The pid goes back to -1 so
    // that the destructor has nothing to reap.
    if (code != 0) {
        m_pid = -1;
        closeAll();
        m_error = QString::fromLocal8Bit(std::strerror(code));
        return false;
    }
    return true;
}

bool ChildProcess::write(const QByteArray& data, QDeadlineTimer deadline)
{
    const NoSigpipe noSigpipe;
    qsizetype sent = 0;
    while (sent < data.size() && m_inFd >= 0) {
        const ssize_t n = ::write(m_inFd, data.constData() + sent, std::size_t(data.size() - sent));
        if (n >= 0) {
            // A pipe may take only part: if 60 of 100 bytes go, the next round sends 40 from
            // offset 60.
            sent += n;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN && SocketWait::wait(m_inFd, POLLOUT, deadline) == SocketWait::Result::Ready)
            continue;
        m_error = errno == EAGAIN ? QStringLiteral("timed out") : QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Empty data succeeds even on a closed input; data left over because the input is closed gives
    // false.
    return sent == data.size();
}

bool ChildProcess::read(QByteArray& out, QDeadlineTimer deadline)
{
    if (m_outFd < 0)
        return false;
    const qsizetype before = out.size();
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::read(m_outFd, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            // Drained for now: whatever this call appended is handed out at once, and only a call
            // that has nothing yet waits.
            if (out.size() > before)
                return true;
            if (SocketWait::wait(m_outFd, POLLIN, deadline) != SocketWait::Result::Ready) {
                m_error = QStringLiteral("timed out");
                return false;
            }
            continue;
        }
        // Its end: what came before it is still handed out.
        closeFd(m_outFd);
        m_error = QStringLiteral("it ended");
        return out.size() > before;
    }
}

QByteArray ChildProcess::errors()
{
    char buffer[4096];
    ssize_t n = 0;
    // Stops when the pipe is empty or at its end. The text accumulates, so each call returns
    // everything since the start.
    while (m_errFd >= 0 && (n = ::read(m_errFd, buffer, sizeof buffer)) > 0)
        m_errors.append(buffer, n);
    return m_errors;
}

} // namespace kvx
