/*
 * Waits for a socket in poll() or in a waiter installed for the thread. With a waiter installed,
 * wait() still polls first, for no time or for the span a BlockFirst sets, and hands over only
 * when that runs out before the deadline.
 */
#include "toolkit/SocketWait.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <utility>

namespace kvx::SocketWait {
namespace {
thread_local Waiter installed;
thread_local int blockFirstMs = 0;
}

Result block(int fd, short events, QDeadlineTimer deadline)
{
    pollfd p{fd, events, 0};
    for (;;) {
        // The time left is asked anew after an interruption, so signals do not lengthen the wait;
        // a deadline of forever gives -1, which poll() takes as no limit.
        const int ready = ::poll(&p, 1, int(deadline.remainingTime()));
        if (ready > 0)
            return Result::Ready;
        if (ready == 0)
            return Result::Timeout;
        if (errno != EINTR)
            return Result::Failed;
    }
}

Result wait(int fd, short events, QDeadlineTimer deadline)
{
    if (!installed)
        return block(fd, events, deadline);
    qint64 first = 0;
    // With 50 ms set and 20 ms left, the first wait is 20 ms.
    if (fd >= 0 && blockFirstMs > 0)
        first = deadline.isForever() ? blockFirstMs : std::min<qint64>(blockFirstMs, deadline.remainingTime());
    const Result now = block(fd, events, QDeadlineTimer(first));
    if (now != Result::Timeout || deadline.hasExpired())
        return now;
    return installed(fd, events, deadline);
}

Waiter install(Waiter waiter) { return std::exchange(installed, std::move(waiter)); }

BlockFirst::BlockFirst(int ms) : m_before(std::exchange(blockFirstMs, ms)) {}

BlockFirst::~BlockFirst() { blockFirstMs = m_before; }

} // namespace kvx::SocketWait
