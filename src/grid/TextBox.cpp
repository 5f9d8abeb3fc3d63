#include "grid/TextBox.h"

#include "toolkit/Desktop.h"
#include "toolkit/ui/EventGuard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>

namespace kvx {

TextBox::TextBox(QWidget* parent) : QLineEdit(parent)
{
    // A dropped text would bypass the character hook.
    setAcceptDrops(false);
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (m_onChange)
            EventGuard::run(m_onChange);
    });
}

void TextBox::setFocusReactions(Reaction gained, Reaction lost)
{
    m_onFocusIn = std::move(gained);
    m_onFocusOut = std::move(lost);
}

void TextBox::setBackground(const QColor& colour)
{
    // The reactions colour whole rows on every key; setting an unchanged palette would
    // still resolve and propagate it and repaint the box.
    QPalette p = palette();
    const auto isSet = [&](QPalette::ColorGroup group) {
        return p.isBrushSet(group, QPalette::Base) && p.color(group, QPalette::Base) == colour;
    };
    if (isSet(QPalette::Active) && isSet(QPalette::Inactive) && isSet(QPalette::Disabled))
        return;
    p.setColor(QPalette::Base, colour);
    setPalette(p);
}

QColor TextBox::background() const { return palette().color(QPalette::Base); }

void TextBox::setBold(bool bold)
{
    if (font().bold() == bold)
        return;
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}

void TextBox::focusWithSelection(int length)
{
    setFocus();
    if (length > 0 && !text().isEmpty())
        setSelection(0, std::min<int>(length, text().size()));
    else
        setCursorPosition(0);
}

QChar TextBox::upperCased(QChar c)
{
    // One character to one character; a letter whose upper case is longer stays as typed.
    const QString upper = QString(c).toUpper();
    return upper.size() == 1 ? upper.front() : c;
}

void TextBox::typeText(const QString& text)
{
    for (QChar c : text)
        typeCharacter(c);
}

void TextBox::typeCharacter(QChar typed)
{
    std::optional<QChar> c = upperCased(typed);
    if (m_onCharacter)
        c = m_onCharacter(*c);
    if (!c) {
        Desktop::current().beep();
        return;
    }
    if (text().size() - selectedText().size() >= m_limit)
        return;
    insert(QString(*c));
}

void TextBox::pasteFiltered()
{
    if (isReadOnly())
        return;
    typeText(QApplication::clipboard()->text());
}

void TextBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        pasteFiltered();
        return;
    }
    // Every key the line edit would insert text for goes through the hook: several
    // characters in one event, Alt combinations and format characters included.
    const QString text = event->text();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool shortcut = modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
    if (!text.isEmpty() && text.front().category() != QChar::Other_Control && !shortcut && !isReadOnly()) {
        typeText(text);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TextBox::inputMethodEvent(QInputMethodEvent* event)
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

void TextBox::focusInEvent(QFocusEvent* event)
{
    // Gaining the focus neither selects the text nor moves the caret.
    const int caret = cursorPosition();
    const int start = selectionStart();
    const int length = selectedText().size();
    QLineEdit::focusInEvent(event);
    if (start >= 0)
        setSelection(start, length);
    else
        setCursorPosition(caret);
    if (m_onFocusIn)
        EventGuard::run(m_onFocusIn);
}

void TextBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (m_onFocusOut)
        EventGuard::run(m_onFocusOut);
}

void TextBox::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    // The menu's Paste is found by its connection: its text is translated and it has no
    // name. Qt connects it by name in some versions and by pointer in others.
    for (QAction* action : menu->actions()) {
        if (disconnect(action, SIGNAL(triggered()), this, SLOT(paste()))
            || disconnect(action, &QAction::triggered, this, &QLineEdit::paste))
            connect(action, &QAction::triggered, this, &TextBox::pasteFiltered);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TextBox::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle-button paste of the selection would bypass the character hook.
    if (event->button() == Qt::MiddleButton)
        return;
    QLineEdit::mouseReleaseEvent(event);
}

} // namespace kvx
