#include "toolkit/ui/EncodeDecode.h"

#include "toolkit/ErrorReporter.h"
#include "toolkit/ui/EventGuard.h"
#include "toolkit/HostSession.h"
#include "toolkit/LetterFold.h"
#include "toolkit/PricingRequest.h"
#include "toolkit/ShownText.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

namespace kvx {
namespace {
constexpr int VisibleRows = 10;

bool plain(const QKeyEvent* event)
{
    return !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}
} // namespace

EncodeDecode::EncodeDecode(QWidget* parent) : FilteredLineEdit(parent), m_list(new QListWidget(this))
{
    // Every character must reach the hook one key at a time: no input-method composition.
    setAttribute(Qt::WA_InputMethodEnabled, false);

    QAction* drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    drop->setToolTip(tr("Look up (F4)"));
    connect(drop, &QAction::triggered, this, &EncodeDecode::openList);

    m_list->setObjectName(QStringLiteral("list"));
    m_list->setWindowFlags(Qt::Popup);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setFocusProxy(this);
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(m_list->row(item)); });
}

EncodeDecode::~EncodeDecode() = default;

void EncodeDecode::AttachSession(std::shared_ptr<HostSession> session)
{
    m_session = std::move(session);
    // The look-up command around the text is one command line: what is typed or pasted
    // stops where that line would grow past what the host takes.
    if (m_session)
        setLimit(MaxCommandLength - int(m_session->profile().lookupQuery(QString()).size()));
}

bool EncodeDecode::isListOpen() const { return m_list->isVisible(); }

void EncodeDecode::openList()
{
    if (text().size() < MinimumLookup)
        return;
    if (!m_session) {
        showReason(tr("No terminal session is attached for the look-up."));
        return;
    }
    try {
        const HostProfile& host = m_session->profile();
        m_entries = parseLookupAnswer(m_session->SendCommand(buildLookupQuery(lookupText(), host)), host);
    } catch (...) {
        showReason(tr("The look-up failed: %1").arg(describeCurrentException()));
        return;
    }
    if (m_entries.isEmpty()) {
        // A long text is cut in the reason, which would otherwise stretch the list across
        // the screen.
        constexpr int Quoted = 24;
        const QString typed = text().trimmed();
        showReason(tr("No city or airport matches \"%1\".").arg(quotedExcerpt(typed, Quoted)));
        return;
    }
    m_list->clear();
    for (const LookupEntry& entry : std::as_const(m_entries))
        m_list->addItem(entry.line());
    m_list->setCurrentRow(0);
    placeList();
}

QString EncodeDecode::lookupText() const
{
    // Letters beyond ASCII go as the host's directory folds them (Ü as U, ß as SS): every
    // session carries plain ASCII, and the host finds the same cities. A letter that folds
    // to two must not push the command past the line the host takes.
    return foldBeyondAscii(text()).left(limit());
}

void EncodeDecode::showReason(const QString& reason)
{
    m_entries.clear();
    m_list->clear();
    auto* item = new QListWidgetItem(reason, m_list);
    item->setFlags(Qt::NoItemFlags);
    placeList();
}

void EncodeDecode::placeList()
{
    // A popup is a window of its own and does not take the control's font by itself.
    m_list->setFont(font());
    const int rows = std::min(m_list->count(), VisibleRows);
    const int frame = 2 * m_list->frameWidth();
    int width = m_list->sizeHintForColumn(0) + frame;
    if (m_list->count() > VisibleRows)
        width += m_list->verticalScrollBar()->sizeHint().width();
    const QRect screen = this->screen()->availableGeometry();
    const QSize size(std::clamp(width, this->width(), screen.width()), rows * m_list->sizeHintForRow(0) + frame);
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (at.y() + size.height() > screen.bottom())
        at.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
    at.setX(std::clamp(at.x(), screen.left(), screen.right() - size.width()));
    m_list->setGeometry(QRect(at, size));
    m_list->show();
}

void EncodeDecode::closeList() { m_list->hide(); }

void EncodeDecode::choose(int row)
{
    if (row < 0 || row >= m_entries.size())
        return;
    const QString line = m_entries.at(row).line();
    closeList();
    setText(line);
    // The code about to be transferred stands at the start: show it, not the line's end.
    setCursorPosition(0);
    Q_EMIT choiceMade();
}

void EncodeDecode::moveCurrent(int rows)
{
    const int count = static_cast<int>(m_entries.size());
    if (count == 0)
        return;
    const int current = m_list->currentRow();
    const int row = current < 0 ? (rows > 0 ? 0 : count - 1) : std::clamp(current + rows, 0, count - 1);
    m_list->setCurrentRow(row);
}

bool EncodeDecode::listKey(QKeyEvent* event)
{
    const int page = std::max(1, m_list->viewport()->height() / std::max(1, m_list->sizeHintForRow(0)));
    switch (event->key()) {
    case Qt::Key_Up:
        moveCurrent(-1);
        return true;
    case Qt::Key_Down:
        moveCurrent(1);
        return true;
    case Qt::Key_PageUp:
        moveCurrent(-page);
        return true;
    case Qt::Key_PageDown:
        moveCurrent(page);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_list->currentRow() >= 0 && m_list->currentRow() < m_entries.size())
            choose(m_list->currentRow());
        else
            closeList();
        return true;
    case Qt::Key_Escape:
    case Qt::Key_F4:
        closeList();
        return true;
    default:
        // Any other key edits the text, which makes the list stale.
        closeList();
        return false;
    }
}

void EncodeDecode::keyPressEvent(QKeyEvent* event)
{
    if (isListOpen() && listKey(event)) {
        event->accept();
        return;
    }
    // Down or Alt+Down opens the list, as they open a drop-down list.
    const bool altOnly = (event->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
    if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && (plain(event) || altOnly))) {
        openList();
        event->accept();
        return;
    }
    FilteredLineEdit::keyPressEvent(event);
}

void EncodeDecode::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // The list taking and giving back the keyboard is no focus change of the control.
    if (event->reason() != Qt::PopupFocusReason)
        Q_EMIT gotFocus();
}

void EncodeDecode::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        Q_EMIT lostFocus();
}

bool EncodeDecode::eventFilter(QObject* watched, QEvent* event)
{
    // While the list is open it gets the keyboard; the control handles every key.
    if (watched == m_list && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        QCoreApplication::sendEvent(this, event);
        return true;
    }
    return FilteredLineEdit::eventFilter(watched, event);
}

void EncodeDecode::hideEvent(QHideEvent* event)
{
    // The list is a window of its own: hiding the control's window would leave it open.
    closeList();
    QLineEdit::hideEvent(event);
}

} // namespace kvx
