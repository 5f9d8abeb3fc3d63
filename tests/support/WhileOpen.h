#pragma once
// Runs `steps` on a modal dialog once it is open and active. The dialog runs its own loop,
// so the steps run inside it; a dialog they leave open is closed by its frame so that a
// failing step cannot hang the test.
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace kvx::test {

template <typename Dialog = QDialog> class WhileOpen {
public:
    explicit WhileOpen(std::function<void(Dialog&)> steps) : m_steps(std::move(steps))
    {
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] { poll(); });
        m_poll.start(0);
    }
    [[nodiscard]] bool ran() const { return m_ran; }

private:
    void poll()
    {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isActiveWindow())
            return;
        m_poll.stop();
        m_ran = true;
        m_steps(*dialog);
        if (dialog->isVisible())
            dialog->close();
    }

    std::function<void(Dialog&)> m_steps;
    QTimer m_poll;
    bool m_ran = false;
};

} // namespace kvx::test
