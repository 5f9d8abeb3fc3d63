#pragma once
// How a thread waits for a socket to become ready. By default it blocks in poll(); the
// window's thread installs a wait that keeps its windows painting meanwhile
// (toolkit/ui/BusyWait.h).
#include <QDeadlineTimer>

#include <functional>

namespace kvx::SocketWait {

enum class Result { Ready, Timeout, Failed };   // Failed leaves errno set

// Waits until `fd` is ready for `events` (POLLIN or POLLOUT) or the deadline passes; a
// negative `fd` only waits out the deadline. Uses the calling thread's installed wait
// when the socket is not ready at once.
[[nodiscard]] Result wait(int fd, short events, QDeadlineTimer deadline);
// The same in poll(), blocking the thread.
[[nodiscard]] Result block(int fd, short events, QDeadlineTimer deadline);

using Waiter = std::function<Result(int fd, short events, QDeadlineTimer deadline)>;
// Installs `waiter` for the calling thread and returns the one it replaces; an empty one
// brings back poll().
Waiter install(Waiter waiter);

// While one lives, the calling thread's waits for a socket first block for up to `ms`
// before they hand over to the installed wait: for a window that is shown but not yet on
// the screen, where a quick answer is better awaited without running the event loop.
class BlockFirst {
public:
    explicit BlockFirst(int ms);
    ~BlockFirst();
    BlockFirst(const BlockFirst&) = delete;
    BlockFirst& operator=(const BlockFirst&) = delete;

private:
    int m_before;
};

} // namespace kvx::SocketWait
