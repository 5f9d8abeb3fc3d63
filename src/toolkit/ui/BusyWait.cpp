/*
 * Makes the thread's waits for sockets run a Qt event loop, so that windows go on painting until
 * the descriptor is ready or the deadline passes. For that time a filter on the whole application
 * swallows user input and close requests. Waits can nest, when an event handled in the loop waits
 * itself; m_depth lets the outermost one alone set up and take down the filter and the cursor.
 */
#include "toolkit/ui/BusyWait.h"

#include "toolkit/ui/EventGuard.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <utility>
#include <poll.h>

namespace kvx {
namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// A busy cursor for a wait the agent cannot notice would only cost the start-up: on X,
// making the cursor takes milliseconds.
constexpr int BusyCursorDelayMs = 100;

} // namespace

BusyWait::BusyWait()
    : m_before(SocketWait::install(
          [this](int fd, short events, QDeadlineTimer deadline) { return wait(fd, events, deadline); }))
{
    m_cursorDelay.setSingleShot(true);
    m_cursorDelay.setInterval(BusyCursorDelayMs);
    QObject::connect(&m_cursorDelay, &QTimer::timeout, this, &BusyWait::showBusyCursor);
}

// Each instance puts back the waiter it found, so several must be destroyed in the reverse order
// of their creation.
BusyWait::~BusyWait() { SocketWait::install(std::move(m_before)); }

// The event loop only passes the time; block() with no time left to wait gives the result. It is
// asked once more after the deadline, so a descriptor ready at the last moment still counts, and a
// loop that ended early is run again.
SocketWait::Result BusyWait::wait(int fd, short events, QDeadlineTimer deadline)
{
    if (m_depth++ == 0) {
        m_cursorDelay.start();
        qApp->installEventFilter(this);
    }
    SocketWait::Result result = SocketWait::Result::Timeout;
    do {
        runUntil(fd, events, deadline);
        result = SocketWait::block(fd, events, QDeadlineTimer(0));
    } while (result == SocketWait::Result::Timeout && !deadline.hasExpired());
    if (--m_depth == 0) {
        qApp->removeEventFilter(this);
        m_cursorDelay.stop();
        // Override cursors stack, so one is taken off only if this wait put one on; a wait over
        // before the delay has none.
        if (std::exchange(m_cursorShown, false))
            QApplication::restoreOverrideCursor();
    }
    return result;
}

void BusyWait::showBusyCursor()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    m_cursorShown = true;
}

void BusyWait::runUntil(int fd, short events, QDeadlineTimer deadline)
{
    QEventLoop loop;
    std::optional<QSocketNotifier> ready;
    if (fd >= 0) {
        ready.emplace(fd, events & POLLOUT ? QSocketNotifier::Write : QSocketNotifier::Read);
        QObject::connect(&*ready, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    }
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    // A deadline that never ends reports -1 ms remaining, which the clamp would turn into 0 and an
    // immediate timeout, so it gets no timer.
    if (!deadline.isForever())
        timeout.start(int(std::max<qint64>(deadline.remainingTime(), 0)));
    EventGuard::NestedLoop nested;
    loop.exec();
}

bool BusyWait::eventFilter(QObject* watched, QEvent* event)
{
    if (isUserInput(event->type()))
        return true;
    // Swallowing the event is not enough: a close event starts out accepted, and Qt would go on to
    // close the window unless it is ignored.
    if (event->type() == QEvent::Close) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kvx
