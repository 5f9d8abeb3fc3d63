#include "toolkit/ui/FilteredLineEdit.h"

#include "toolkit/Desktop.h"
#include "toolkit/ui/EventGuard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>

#include <utility>

namespace kvx {

FilteredLineEdit::FilteredLineEdit(QWidget* parent) : QLineEdit(parent)
{
    setAcceptDrops(false);
}

bool FilteredLineEdit::isModifierKey(int key)
{
    return key == Qt::Key_Alt || key == Qt::Key_AltGr || key == Qt::Key_Meta || key == Qt::Key_Shift
           || key == Qt::Key_Control || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

QChar FilteredLineEdit::upperCased(QChar c)
{
    const QString upper = QString(c).toUpper();
    return upper.size() == 1 ? upper.front() : c;
}

void FilteredLineEdit::typeText(const QString& text)
{
    // A text cut off at the limit is refused once, however much of it is left.
    m_refusedAtLimit = false;
    for (QChar c : text)
        typeCharacter(c);
}

void FilteredLineEdit::typeCharacter(QChar typed)
{
    std::optional<QChar> c = m_upperCase ? upperCased(typed) : typed;
    if (m_hook) {
        const QChar offered = *c;
        c.reset();
        EventGuard::run([&] { c = m_hook(offered); });
    }
    if (!c || isReadOnly())
        return;
    if (*c == Backspace) {
        backspace();
        return;
    }
    if (text().size() - selectedText().size() >= m_limit) {
        if (!std::exchange(m_refusedAtLimit, true))
            refusedAtLimit();
        return;
    }
    insert(QString(*c));
}

void FilteredLineEdit::pasteFiltered()
{
    if (!isReadOnly())
        typeText(QApplication::clipboard()->text());
}

void FilteredLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        pasteFiltered();
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (event->key() == Qt::Key_Backspace && modifiers == Qt::NoModifier) {
        typeCharacter(Backspace);
        return;
    }
    // Alt chords are access keys: the window's shortcuts take theirs before the box sees
    // them, and a letter or digit left over does nothing, so it beeps. A chord of a key that
    // brings no text (an arrow, Home, F1) acts as the bare key, which the window's key
    // preview has seen already: no beep.
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier)) {
        if (isModifierKey(event->key()))
            return;
        if (!event->text().isEmpty() && event->text().front().isPrint()) {
            Desktop::current().beep();
            return;
        }
        QKeyEvent bare(event->type(), event->key(), event->modifiers() & ~(Qt::AltModifier | Qt::MetaModifier),
                       event->text(), event->isAutoRepeat(), ushort(event->count()));
        QLineEdit::keyPressEvent(&bare);
        event->setAccepted(bare.isAccepted());
        return;
    }
    // Every other key the line edit would insert text for goes through the hook, several
    // characters in one event and format characters included.
    const QString text = event->text();
    const bool bringsText = !text.isEmpty() && text.front().category() != QChar::Other_Control;
    if (bringsText && !(modifiers & Qt::ControlModifier)) {
        typeText(text);
        return;
    }
    // The line edit would insert the text of a Ctrl chord that brings printable text (Ctrl
    // with a keypad or digit key) past the filter and the limit: it is no text. Its own Ctrl
    // shortcuts (copy, undo, select all …) bring control characters or none.
    if (bringsText && !event->matches(QKeySequence::Copy) && !event->matches(QKeySequence::Cut)
        && !event->matches(QKeySequence::Undo) && !event->matches(QKeySequence::Redo)
        && !event->matches(QKeySequence::SelectAll)) {
        Desktop::current().beep();   // as for any character a box refuses
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void FilteredLineEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // A composed character is committed here, not as a key press; it is typed like one.
    const QString commit = event->commitString();
    if (commit.isEmpty() || isReadOnly()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    rest.setCommitString({}, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&rest);
    typeText(commit);
}

void FilteredLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    // The menu's Paste is found by its connection: its text is translated and Qt connects
    // it by name in some versions and by pointer in others.
    for (QAction* action : menu->actions()) {
        if (disconnect(action, SIGNAL(triggered()), this, SLOT(paste()))
            || disconnect(action, &QAction::triggered, this, &QLineEdit::paste))
            connect(action, &QAction::triggered, this, &FilteredLineEdit::pasteFiltered);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void FilteredLineEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton)
        return;
    QLineEdit::mouseReleaseEvent(event);
}

} // namespace kvx
