#include "toolkit/ui/ButtonKeys.h"

#include "toolkit/Desktop.h"

#include <QAbstractButton>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcutEvent>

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

// Qt presses a button for its access key with an animated click that lands a tenth of a
// second later, so a key typed right after the chord would act before it: Alt+M and a
// quick Enter would send without the mirror. The click is made at once instead, with the
// focus moved to a check box first as Qt does.
class AccessKeyClicksAtOnce final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut || static_cast<QShortcutEvent*>(event)->isAmbiguous())
            return false;
        auto* button = static_cast<QAbstractButton*>(watched);
        if (button->isCheckable() && (button->focusPolicy() & Qt::ClickFocus))
            button->setFocus(Qt::ShortcutFocusReason);
        button->click();
        return true;
    }
};

// An Alt chord with a letter or digit that came up to the dialog untaken: Qt gives the
// access key of a disabled button to nobody, and a letter may be no access key at all. The
// boxes beep at such chords themselves and never pass them on.
class UnclaimedAltChordBeeps final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool letterOrDigit = key->key() < Qt::Key_Escape && QChar::isLetterOrNumber(char32_t(key->key()));
        if (!(key->modifiers() & Qt::AltModifier) || !letterOrDigit)
            return false;
        Desktop::current().beep();
        return true;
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

void pressAccessKeysAtOnce(QDialog& dialog)
{
    auto* clicks = new AccessKeyClicksAtOnce(&dialog);
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        button->installEventFilter(clicks);
    dialog.installEventFilter(new UnclaimedAltChordBeeps(&dialog));
}

} // namespace kvx
