/*
 * Joins a session to its screen and command line. Lines waiting in the session's feed are taken on
 * this side and appended to the screen, while an entered command is checked, submitted and only
 * then reported back to the command line. The window's own notices first fetch what is waiting, so
 * they appear below the exchanges that came before them. Font size and geometry are restored
 * during construction, before the signals are connected, and saved on close, just before the
 * session is stopped.
 */
#include "SessionWindow.h"

#include "CommandLine.h"
#include "SessionScreen.h"
#include "SessionThread.h"
#include "toolkit/SessionFrame.h"
#include "toolkit/ShownText.h"
#include "Transcript.h"
#include "WindowSettings.h"

#include <QAction>
#include <QFontDatabase>
#include <QSettings>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace kvx {
namespace {

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 30;
// Characters quoted either side of a control character that refuses a command.
constexpr qsizetype QuotedAround = 30;

int defaultFontSize()
{
    // pointSize() is -1 for a font whose size was given in pixels, so anything not positive falls
    // back to 10.
    const int points = QFontDatabase::systemFont(QFontDatabase::FixedFont).pointSize();
    return points > 0 ? points : 10;
}

// Key sequences are made once the application runs: standard ones depend on the platform.
struct FontKey {
    QKeySequence::StandardKey standard;
    QKeyCombination other;
    int step;   // 0: back to the default size
};
// Each entry joins the platform's standard bindings with one extra key. An empty `other` is
// Key_unknown and adds nothing; the last entry has no standard bindings, so Ctrl+0 is its sole
// key.
constexpr FontKey FontKeyTable[] = {
    {QKeySequence::ZoomIn, Qt::CTRL | Qt::Key_Equal, +1},   // Ctrl+=: the plus key without Shift
    {QKeySequence::ZoomOut, {}, -1},
    {QKeySequence::UnknownKey, Qt::CTRL | Qt::Key_0, 0},
};

// `command` around its character at `at`, spelled out, with "…" where it was cut.
QString quotedAround(const QString& command, qsizetype at)
{
    // The end steps one further than the start, to take in the character at `at` itself. With
    // plain characters, 100 of them and `at` 50, this quotes 20 up to but not including 81, with
    // "…" on both sides.
    const qsizetype from = characterStep(command, at, -QuotedAround);
    const qsizetype to = characterStep(command, at, QuotedAround + 1);
    return (from > 0 ? QStringLiteral("…") : QString()) + spelledOut(QStringView(command).sliced(from, to - from))
         + (to < command.size() ? QStringLiteral("…") : QString());
}

} // namespace

// m_fontSize is initialised from m_defaultFontSize, which works because the header declares the
// default first; keep that order. The screen and command line are children of the window, which
// deletes them.
SessionWindow::SessionWindow(SessionThread& session, QWidget* parent)
    : QWidget(parent),
      m_session(session),
      m_screen(new SessionScreen(this)),
      m_commandLine(new CommandLine(this)),
      m_defaultFontSize(defaultFontSize()),
      m_fontSize(m_defaultFontSize)
{
    setWindowTitle(QStringLiteral("KVX Session - %1").arg(session.officeId()));

    // Past this number of lines the text edit drops the oldest ones, so a long session does not
    // grow without end.
    m_screen->setMaximumBlockCount(int(ScrollbackLines));
    m_screen->setTypingTarget(m_commandLine);
    m_screen->setAccessibleName(QStringLiteral("Session screen"));
    m_screen->setAccessibleDescription(
        QStringLiteral("Every command the session received and its answer, newest at the bottom. Shift+PageUp and "
                       "Shift+PageDown scroll it, Ctrl+L clears it."));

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
    addScreenKeys();
    // Comes after the layout is built, because defaultSize() reads the layout's margins and
    // spacing when no stored geometry can be used.
    restoreSettings();

    // Connected before the first showWaitingLines(), so that a line arriving between the two is
    // still announced.
    connect(&session.feed(), &ExchangeFeed::linesWaiting, this, &SessionWindow::showWaitingLines);
    connect(&session, &SessionThread::notice, this, &SessionWindow::showNotice);
    connect(m_commandLine, &CommandLine::entered, this, &SessionWindow::run);
    showWaitingLines();   // what came before the connection, which nothing announces again
    if (!m_settingsNotice.isEmpty())
        showNotice(m_settingsNotice);
}

void SessionWindow::addFontKeys()
{
    for (const FontKey& entry : FontKeyTable) {
        QList<QKeySequence> keys = QKeySequence::keyBindings(entry.standard);
        // Without this test the default key combination would be added as a shortcut of its own.
        if (entry.other.key() != Qt::Key_unknown)
            keys.append(QKeySequence(entry.other));
        auto* action = new QAction(this);
        action->setShortcuts(keys);
        // The step is copied into the lambda, since the action outlives the loop. Stepping beyond
        // a limit is harmless: setFontSize() clamps, so 40 + 1 stays 40.
        connect(action, &QAction::triggered, this,
                [this, step = entry.step] { setFontSize(step == 0 ? m_defaultFontSize : m_fontSize + step); });
        // An action's shortcut works only once a widget holds the action; on the window it works
        // whichever child has the focus.
        addAction(action);
    }
}

void SessionWindow::addScreenKeys()
{
    const auto add = [this](const QString& text, QKeyCombination key, auto slot) {
        auto* action = new QAction(text, this);
        action->setShortcut(QKeySequence(key));
        connect(action, &QAction::triggered, m_screen, slot);
        addAction(action);
        return action;
    };
    add(QStringLiteral("Page Up"), Qt::SHIFT | Qt::Key_PageUp, &SessionScreen::pageUp);
    add(QStringLiteral("Page Down"), Qt::SHIFT | Qt::Key_PageDown, &SessionScreen::pageDown);
    QAction* clear = add(QStringLiteral("Clear Screen"), Qt::CTRL | Qt::Key_L, &SessionScreen::clearScreen);
    clear->setObjectName(QStringLiteral("clearScreen"));
    m_screen->setMenuActions({clear});
}

// Runs on the feed's signal, and directly wherever the window is about to add lines of its own and
// must keep the order.
void SessionWindow::showWaitingLines() { m_screen->appendLines(m_session.feed().take()); }

void SessionWindow::showNotice(const QString& text)
{
    showWaitingLines();
    m_screen->appendLines(noticeLines(text));
}

void SessionWindow::run(const QString& command)
{
    // As on a terminal, the screen goes to its end to show what becomes of the command.
    showWaitingLines();
    m_screen->scrollToEnd();
    // A refused line stays in the input, to be put right. A control character shows as a
    // blank there, if at all: the notice quotes the command around it spelled out, and the
    // line selects it.
    if (const std::optional<QString> refusal = commandRefusal(command)) {
        // Finds the first control character. A command refused for another reason has none, and
        // gets the plain notice without a quotation.
        const auto control = std::find_if(command.begin(), command.end(), isControlCharacter);
        if (control == command.end())
            return showNotice(*refusal + QStringLiteral("; nothing was run."));
        const qsizetype at = control - command.begin();
        m_commandLine->setSelection(int(at), 1);
        // Fetches again right before the notice, for lines that came since the start of run().
        showWaitingLines();
        QStringList lines = noticeLines(*refusal + QStringLiteral("; nothing was run."));
        // Goes in after the notice's first line, so noticeLines() must give at least one line for
        // each text here; further lines of the refusal follow the quotation.
        lines.insert(1, noticeLines(QStringLiteral("The line: ") + quotedAround(command, at)).first());
        return m_screen->appendLines(lines);
    }
    // The command line hears of the command only after submit() has accepted it, so when the
    // session has stopped the text is not treated as run.
    if (!m_session.submit(command))
        return showNotice(QStringLiteral("The session has stopped; nothing was run."));
    m_commandLine->commandRun(command);
}

// The one place where the size changes, for keys and stored settings alike, so the limits hold for
// both: a stored 100 becomes 40. Screen and command line get the same font.
void SessionWindow::setFontSize(int points)
{
    // A screen that showed the newest lines still shows them in the new size: it follows.
    m_fontSize = std::clamp(points, MinFontSize, MaxFontSize);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(m_fontSize);
    m_screen->setFont(font);
    m_commandLine->setFont(font);
}

// Falls back separately for each setting: a missing or non-numeric font size gives the default
// size, and missing or unusable geometry gives defaultSize(). A problem is only remembered here;
// the constructor shows it once the waiting lines are on the screen.
void SessionWindow::restoreSettings()
{
    const SettingsFile file = windowSettingsFile();
    QString problem;
    const std::unique_ptr<QSettings> settings = file.read(WindowGroup, problem);
    bool isNumber = false;
    const int stored = settings ? settings->value(FontSizeKey).toInt(&isNumber) : 0;
    // Before the geometry, because defaultSize() measures the screen's font: the other way round,
    // the window would be sized for the old font.
    setFontSize(isNumber ? stored : m_defaultFontSize);
    if (!settings || !restoreGeometry(settings->value(GeometryKey).toByteArray()))
        resize(defaultSize());
    if (!problem.isEmpty())
        m_settingsNotice = QStringLiteral("The window's settings %1 were not read: %2").arg(file.path(), problem);
}

// Room for ScreenColumns by ScreenRows of text beside the scroll bar, and the command line.
QSize SessionWindow::defaultSize() const
{
    const QFontMetrics metrics(m_screen->font());
    // Frame and document margin lie on both sides of the text, hence twice.
    const int textMargins = 2 * (m_screen->frameWidth() + int(m_screen->document()->documentMargin()));
    const QMargins outer = layout()->contentsMargins();
    // With an M 8 pixels wide the text takes 80 * 8 = 640; the margins and the scroll bar's hinted
    // width come on top.
    const int width = ScreenColumns * metrics.horizontalAdvance(u'M') + textMargins
                    + m_screen->verticalScrollBar()->sizeHint().width() + outer.left() + outer.right();
    const int height = ScreenRows * metrics.lineSpacing() + textMargins + layout()->spacing()
                     + m_commandLine->sizeHint().height() + outer.top() + outer.bottom();
    return {width, height};
}

void SessionWindow::saveSettings()
{
    const SettingsFile file = windowSettingsFile();
    // Drops a notice left from reading at the start, so that after closing the notice speaks of
    // the save alone.
    m_settingsNotice.clear();
    if (const QString problem = file.write(WindowGroup, {{GeometryKey, saveGeometry()}, {FontSizeKey, m_fontSize}});
        !problem.isEmpty())
        m_settingsNotice = QStringLiteral("The window's settings %1 were not saved: %2").arg(file.path(), problem);
}

void SessionWindow::closeEvent(QCloseEvent* event)
{
    // Saved first, while the window still has the geometry the agent gave it. A failed save does
    // not keep the window open or the session running.
    saveSettings();
    m_session.stop();
    QWidget::closeEvent(event);
}

} // namespace kvx
