#include "SessionScreen.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QToolButton>

#include <memory>

namespace kvx {
namespace {

// Keys that type into a line: text without Ctrl, Alt or Meta, and the keys that edit or
// run what was typed.
bool typesIntoTheLine(const QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste))
        return true;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Escape:
        return true;
    default:
        return !event->text().isEmpty() && event->text().front().isPrint();
    }
}

} // namespace

SessionScreen::SessionScreen(QWidget* parent) : QPlainTextEdit(parent), m_marker(new QToolButton(this))
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
    setLineWrapMode(NoWrap);
    setTabChangesFocus(true);

    m_marker->setText(QStringLiteral("New output below ▼"));
    m_marker->setToolTip(QStringLiteral("Go to the newest line (Shift+PageDown)"));
    m_marker->setAccessibleName(QStringLiteral("New output below"));
    m_marker->setAccessibleDescription(QStringLiteral("The screen is scrolled back and more has come since. Go to the newest line."));
    m_marker->setFocusPolicy(Qt::NoFocus);
    m_marker->setFont(QApplication::font());   // not the screen's, whatever its size
    m_marker->setAutoRaise(false);
    m_marker->hide();
    // A click gives the screen the focus; the command line takes it back, for what the agent
    // types next.
    connect(m_marker, &QToolButton::clicked, this, [this] {
        scrollToEnd();
        if (m_typingTarget)
            m_typingTarget->setFocus(Qt::OtherFocusReason);
    });

    QScrollBar* bar = verticalScrollBar();
    // The scroll bar's range changes with new output, a new font and a new size.
    connect(bar, &QScrollBar::rangeChanged, this, &SessionScreen::keepFollowing);
    // The agent's scrolling: the bar's buttons and slider, the mouse wheel, the keys in the
    // screen, selecting past its edge. Back at the end, the screen follows again.
    connect(bar, &QScrollBar::actionTriggered, this, [this, bar] { setFollowing(bar->sliderPosition() >= bar->maximum()); });
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        if (!m_moving)
            setFollowing(value >= bar->maximum());
    });
}

void SessionScreen::appendLines(const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    QScrollBar* bar = verticalScrollBar();
    const int top = bar->value();
    const int overflow = std::max(0, blockCount() + int(lines.size()) - maximumBlockCount());
    appendPlainText(lines.join(u'\n'));
    if (m_following) {
        keepFollowing();
        return;
    }
    // One screen line per line of text: the lines the scrollback let go from the top move
    // the view up by as many, so the view keeps its lines.
    moveTo(maximumBlockCount() > 0 ? std::max(0, top - overflow) : top);
    m_outputBelow = true;
    placeMarker();
}

void SessionScreen::clearScreen()
{
    clear();
    m_outputBelow = false;
    setFollowing(true);
}

void SessionScreen::pageUp() { verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub); }

void SessionScreen::pageDown() { verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); }

void SessionScreen::scrollToEnd()
{
    setFollowing(true);
    keepFollowing();
}

void SessionScreen::setFollowing(bool following)
{
    m_following = following;
    if (following)
        m_outputBelow = false;
    placeMarker();
}

void SessionScreen::moveTo(int value)
{
    const QScopedValueRollback moving(m_moving, true);
    verticalScrollBar()->setValue(value);
}

void SessionScreen::keepFollowing()
{
    if (m_following)
        moveTo(verticalScrollBar()->maximum());
    // The screen lays its lines out anew once control returns to the event loop, and may
    // then move the bar again.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_following)
                moveTo(verticalScrollBar()->maximum());
        },
        Qt::QueuedConnection);
}

void SessionScreen::placeMarker()
{
    const bool shown = m_outputBelow && !m_following;
    if (shown) {
        m_marker->adjustSize();
        const QRect area = viewport()->geometry();
        m_marker->move(area.right() - m_marker->width() - 4, area.bottom() - m_marker->height() - 4);
        m_marker->raise();
    }
    m_marker->setVisible(shown);
}

void SessionScreen::keyPressEvent(QKeyEvent* event)
{
    if (m_typingTarget && typesIntoTheLine(event)) {
        m_typingTarget->setFocus(Qt::OtherFocusReason);
        QCoreApplication::sendEvent(m_typingTarget, event);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void SessionScreen::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    keepFollowing();
    placeMarker();
}

void SessionScreen::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The lines are laid out anew in the new font. Left to the screen, lines measured in
        // the old font stay so in the scroll range, which could then end with the newest
        // line half below the view.
        const int top = verticalScrollBar()->value();
        {
            const QScopedValueRollback moving(m_moving, true);
            setPlainText(toPlainText());
        }
        if (!m_following)
            moveTo(top);
        keepFollowing();
        placeMarker();
    }
}

void SessionScreen::contextMenuEvent(QContextMenuEvent* event)
{
    const std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    menu->addSeparator();
    menu->addActions(m_menuActions);
    menu->exec(event->globalPos());
}

} // namespace kvx
