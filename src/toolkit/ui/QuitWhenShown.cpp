#include "toolkit/ui/QuitWhenShown.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>

namespace kvx {
namespace {

// A zero timer runs after the events already posted, the pending paints among them, and
// after the expose being handled, which paints the window before it returns.
void quitSoon()
{
    QTimer::singleShot(0, qApp, [] {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        std::printf("shown %lld\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
        std::fflush(stdout);
        QCoreApplication::quit();
    });
}

class FirstExpose final : public QObject {
public:
    explicit FirstExpose(QWindow* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            // The server may send several exposes before the first is handled.
            watched->removeEventFilter(this);
            deleteLater();
            quitSoon();
        }
        return false;
    }
};

} // namespace

void quitWhenShown(QWidget& window)
{
    QWindow* handle = window.windowHandle();
    if (!handle || !window.isVisible()) {
        // Nothing will ever be exposed: fail rather than wait for ever.
        std::fputs("the window is not shown\n", stderr);
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
    } else if (handle->isExposed()) {
        quitSoon();
    } else {
        new FirstExpose(handle);
    }
}

} // namespace kvx
