#include "toolkit/ui/TextBox.h"

#include "toolkit/Desktop.h"
#include "toolkit/ui/EventGuard.h"

namespace kvx {

const QColor& colourOf(BoxState state)
{
    switch (state) {
    case BoxState::Required:
        return Yellow;
    case BoxState::NotApplicable:
        return LightGrey;
    case BoxState::Open:
        break;
    }
    return White;
}

TextBox::TextBox(QWidget* parent) : FilteredLineEdit(parent)
{
    setUpperCase(true);
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (m_onChange)
            EventGuard::run(m_onChange);
    });
    setState(BoxState::Open);
}

void TextBox::setFocusReactions(Reaction gained, Reaction lost)
{
    m_onFocusIn = std::move(gained);
    m_onFocusOut = std::move(lost);
}

void TextBox::setState(BoxState state)
{
    m_state = state;
    // The reactions set whole rows on every key; setting an unchanged palette would still
    // resolve and propagate it and repaint the box.
    const QColor& colour = colourOf(state);
    QPalette p = palette();
    const auto isSet = [&](QPalette::ColorGroup group) {
        return p.isBrushSet(group, QPalette::Base) && p.color(group, QPalette::Base) == colour;
    };
    if (isSet(QPalette::Active) && isSet(QPalette::Inactive) && isSet(QPalette::Disabled))
        return;
    p.setColor(QPalette::Base, colour);
    // The designed backgrounds are light whatever the desktop's scheme, so the text on them
    // is the designed dark too: a dark scheme's light text would vanish on them.
    p.setColor(QPalette::Text, BoxText);
    p.setColor(QPalette::Disabled, QPalette::Text, DisabledBoxText);
    p.setColor(QPalette::PlaceholderText, DisabledBoxText);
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

// A full box takes nothing more: one beep, as for any refused key.
void TextBox::refusedAtLimit() { Desktop::current().beep(); }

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

} // namespace kvx
