#include "SessionWindow.h"

#include "CommandLine.h"
#include "SessionThread.h"
#include "toolkit/SessionFrame.h"
#include "Transcript.h"
#include "WindowSettings.h"

#include <QAction>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kvx {
namespace {

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 30;
constexpr int TabColumns = 8;

int defaultFontSize()
{
    const int points = QFontDatabase::systemFont(QFontDatabase::FixedFont).pointSize();
    return points > 0 ? points : 10;
}

// Key sequences are made once the application runs: standard ones depend on the platform.
struct FontKey {
    QKeySequence::StandardKey standard;
    QKeyCombination other;
    int step;   // 0: back to the default size
};
constexpr FontKey FontKeyTable[] = {
    {QKeySequence::ZoomIn, Qt::CTRL | Qt::Key_Equal, +1},   // Ctrl+=: the plus key without Shift
    {QKeySequence::ZoomOut, {}, -1},
    {QKeySequence::UnknownKey, Qt::CTRL | Qt::Key_0, 0},
};

} // namespace

SessionWindow::SessionWindow(SessionThread& session, QWidget* parent)
    : QWidget(parent),
      m_session(session),
      m_screen(new QPlainTextEdit(this)),
      m_commandLine(new CommandLine(this)),
      m_defaultFontSize(defaultFontSize()),
      m_fontSize(m_defaultFontSize)
{
    setWindowTitle(QStringLiteral("KVX Session - %1").arg(session.officeId()));

    m_screen->setReadOnly(true);
    m_screen->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_screen->setUndoRedoEnabled(false);
    m_screen->setMaximumBlockCount(int(ScrollbackLines));
    m_screen->setTabChangesFocus(true);
    m_screen->setAccessibleName(QStringLiteral("Session screen"));
    m_screen->setAccessibleDescription(QStringLiteral("Every command the session received and its answer, newest at the bottom."));

    m_commandLine->setAccessibleName(QStringLiteral("Command line"));
    m_commandLine->setAccessibleDescription(
        QStringLiteral("Type a command for the session and press Enter. Up and Down bring back earlier commands; Esc empties the line."));
    m_commandLine->setPlaceholderText(QStringLiteral("Command, then Enter (Up: earlier commands, Esc: empty the line)"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(m_screen, 1);
    layout->addWidget(m_commandLine);
    setTabOrder(m_commandLine, m_screen);
    m_commandLine->setFocus();

    addFontKeys();
    restoreSettings();

    connect(&session.feed(), &ExchangeFeed::linesWaiting, this, &SessionWindow::showWaitingLines);
    connect(&session, &SessionThread::notice, this, &SessionWindow::showNotice);
    connect(m_commandLine, &CommandLine::entered, this, &SessionWindow::run);
    showWaitingLines();   // what came before the connection, which nothing announces again
}

void SessionWindow::addFontKeys()
{
    for (const FontKey& entry : FontKeyTable) {
        QList<QKeySequence> keys = QKeySequence::keyBindings(entry.standard);
        if (entry.other.key() != Qt::Key_unknown)
            keys.append(QKeySequence(entry.other));
        auto* action = new QAction(this);
        action->setShortcuts(keys);
        connect(action, &QAction::triggered, this,
                [this, step = entry.step] { setFontSize(step == 0 ? m_defaultFontSize : m_fontSize + step); });
        addAction(action);
    }
}

void SessionWindow::showWaitingLines()
{
    const QStringList lines = m_session.feed().take();
    if (!lines.isEmpty())
        m_screen->appendPlainText(lines.join(u'\n'));
}

void SessionWindow::showNotice(const QString& text)
{
    showWaitingLines();
    m_screen->appendPlainText(noticeLines(text).join(u'\n'));
}

void SessionWindow::run(const QString& command)
{
    // As on a terminal, the screen goes to its end to show what becomes of the command.
    showWaitingLines();
    m_screen->verticalScrollBar()->setValue(m_screen->verticalScrollBar()->maximum());
    // A refused line stays in the input, to be put right.
    if (const std::optional<QString> refusal = commandRefusal(command))
        return showNotice(*refusal + QStringLiteral("; nothing was run."));
    if (!m_session.submit(command))
        return showNotice(QStringLiteral("The session has stopped; nothing was run."));
    m_commandLine->commandRun(command);
}

void SessionWindow::setFontSize(int points)
{
    // A screen that showed the newest lines still shows them in the new size.
    QScrollBar* bar = m_screen->verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    m_fontSize = std::clamp(points, MinFontSize, MaxFontSize);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(m_fontSize);
    m_screen->setFont(font);
    m_commandLine->setFont(font);
    m_screen->setTabStopDistance(TabColumns * QFontMetricsF(font).horizontalAdvance(u' '));
    // The screen lays its lines out anew once control returns to the event loop.
    if (atEnd)
        QMetaObject::invokeMethod(bar, [bar] { bar->setValue(bar->maximum()); }, Qt::QueuedConnection);
}

void SessionWindow::restoreSettings()
{
    const WindowSettings settings;
    bool isNumber = false;
    const int stored = settings.value(FontSizeKey).toInt(&isNumber);
    setFontSize(isNumber ? stored : m_defaultFontSize);
    if (!restoreGeometry(settings.value(GeometryKey).toByteArray()))
        resize(defaultSize());
}

// Room for ScreenColumns by ScreenRows of text beside the scroll bar, and the command line.
QSize SessionWindow::defaultSize() const
{
    const QFontMetrics metrics(m_screen->font());
    const int textMargins = 2 * (m_screen->frameWidth() + int(m_screen->document()->documentMargin()));
    const QMargins outer = layout()->contentsMargins();
    const int width = ScreenColumns * metrics.horizontalAdvance(u'M') + textMargins
                    + m_screen->verticalScrollBar()->sizeHint().width() + outer.left() + outer.right();
    const int height = ScreenRows * metrics.lineSpacing() + textMargins + layout()->spacing()
                     + m_commandLine->sizeHint().height() + outer.top() + outer.bottom();
    return {width, height};
}

void SessionWindow::saveSettings() const
{
    WindowSettings settings;
    settings.setValue(GeometryKey, saveGeometry());
    settings.setValue(FontSizeKey, m_fontSize);
}

void SessionWindow::closeEvent(QCloseEvent* event)
{
    saveSettings();
    m_session.stop();
    QWidget::closeEvent(event);
}

} // namespace kvx
