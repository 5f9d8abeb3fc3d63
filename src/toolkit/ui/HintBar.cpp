/*
 * Draws the status bar's panel and message by hand, eliding the text at each paint, while a
 * handler on messageChanged keeps the tooltip and the accessible description equal to the full
 * message.
 */
#include "toolkit/ui/HintBar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace kvx {

HintBar::HintBar(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    connect(this, &QStatusBar::messageChanged, this, [this](const QString& text) {
        setToolTip(text);
        setAccessibleDescription(text);
    });
}

// Where QStatusBar draws its message.
QRect HintBar::textRect() const { return rect().adjusted(15, 0, -15, 0); }

QString HintBar::shownText() const
{
    // Measured afresh on each call, so a resized bar or a changed font leaves no stale text
    // behind.
    return fontMetrics().elidedText(currentMessage(), Qt::ElideRight, textRect().width());
}

void HintBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, this);
    painter.setPen(palette().windowText().color());
    painter.drawText(textRect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

} // namespace kvx
