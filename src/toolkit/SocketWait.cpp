#include "toolkit/SocketWait.h"

#include <cerrno>
#include <poll.h>
#include <utility>

namespace kvx::SocketWait {
namespace {
thread_local Waiter installed;
}

Result block(int fd, short events, QDeadlineTimer deadline)
{
    pollfd p{fd, events, 0};
    for (;;) {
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
    const Result now = block(fd, events, QDeadlineTimer(0));
    if (now != Result::Timeout || deadline.hasExpired())
        return now;
    return installed(fd, events, deadline);
}

Waiter install(Waiter waiter) { return std::exchange(installed, std::move(waiter)); }

} // namespace kvx::SocketWait
