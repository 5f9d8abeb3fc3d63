#include "toolkit/ui/ButtonKeys.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

namespace kvx {
namespace {

class EnterPressesButton final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        auto* button = static_cast<QPushButton*>(watched);
        if (button->isEnabled() && !key->isAutoRepeat())
            button->click();
        return true;   // never on to the dialog, which would press its default
    }
};

} // namespace

void pressFocusedButtonOnEnter(QDialog& dialog)
{
    auto* filter = new EnterPressesButton(&dialog);
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->installEventFilter(filter);
    }
}

} // namespace kvx
