/*
 * Carries a signal's number from the handler to the event loop over a socket pair. install() makes
 * the pair before it registers the handler, which writes one byte to the first end; the notifier
 * on the second end then wakes readSignal(), which emits the number. The pair is shared by the
 * whole file because a plain signal handler is given no object to find it through.
 */
#include "ShutdownSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>
#include <sys/socket.h>
#include <unistd.h>

namespace kvx {
namespace {

std::array<int, 2> pipeEnds{-1, -1};

void onSignal(int number)
{
    // write() may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const auto written = ::write(pipeEnds[0], &byte, 1);
    errno = saved;
}

} // namespace

ShutdownSignals::ShutdownSignals(QObject* parent) : QObject(parent) {}

ShutdownSignals::~ShutdownSignals()
{
    if (!m_notifier)
        return;
    // Defaults come back before the ends are closed, so a later signal does not make the handler
    // write to a closed descriptor.
    for (const int number : std::as_const(m_handled))
        std::signal(number, SIG_DFL);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds = {-1, -1};
}

bool ShutdownSignals::install(const QList<int>& signalNumbers)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    pipeEnds = {ends[0], ends[1]};
    m_notifier = new QSocketNotifier(ends[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ShutdownSignals::readSignal);

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : signalNumbers) {
        if (::sigaction(number, &action, nullptr) != 0) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        m_handled.append(number);
    }
    return true;
}

void ShutdownSignals::readSignal()
{
    unsigned char byte = 0;
    if (::read(pipeEnds[1], &byte, 1) == 1)
        Q_EMIT requested(byte);
}

} // namespace kvx
