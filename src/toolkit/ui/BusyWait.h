#pragma once
// While the window's thread waits for the session, its windows keep painting under a busy
// cursor (from the tenth of a second on: most answers come sooner), and what the agent types or clicks meanwhile is dropped: held back from the
// windows and not delivered afterwards, so that a key pressed twice cannot send a request
// twice. Closing a window waits too, since the window would release the session that is
// being waited for.
#include "toolkit/SocketWait.h"

#include <QObject>
#include <QTimer>

namespace kvx {

class BusyWait : public QObject {
public:
    BusyWait();             // becomes the calling thread's wait for sockets
    ~BusyWait() override;   // brings back the one before
    BusyWait(const BusyWait&) = delete;
    BusyWait& operator=(const BusyWait&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SocketWait::Result wait(int fd, short events, QDeadlineTimer deadline);
    void runUntil(int fd, short events, QDeadlineTimer deadline);

    void showBusyCursor();

    SocketWait::Waiter m_before;
    QTimer m_cursorDelay;
    bool m_cursorShown = false;
    int m_depth = 0;
};

} // namespace kvx
