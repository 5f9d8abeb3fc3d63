#pragma once
// The session window's screen: the exchanges, newest at the bottom, one screen line for
// each line of text (a line wider than the screen scrolls sideways rather than wrapping
// into what would look like a line of its own). The screen follows the newest line through
// new output, font changes and resizes until the agent scrolls back; then it stays where
// the agent is, and a marker over its bottom tells of output below, until the agent is
// back at the end. Keys that type go to the command line.
#include <QPlainTextEdit>

class QToolButton;

namespace kvx {

class SessionScreen : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SessionScreen(QWidget* parent = nullptr);

    // Where typing in the screen goes.
    void setTypingTarget(QWidget* target) { m_typingTarget = target; }
    void appendLines(const QStringList& lines);
    void clearScreen();
    // As the scroll bar's page buttons do.
    void pageUp();
    void pageDown();
    void scrollToEnd();
    [[nodiscard]] bool isFollowing() const { return m_following; }
    // The "new output below" marker, over the screen while it is shown.
    [[nodiscard]] QToolButton* newOutputMarker() const { return m_marker; }
    // Actions of the window offered in the screen's context menu, after the standard ones.
    void setMenuActions(const QList<QAction*>& actions) { m_menuActions = actions; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void setFollowing(bool following);
    // Sets the scroll bar for the screen's own reasons, not the agent's.
    void moveTo(int value);
    // Back at the newest line, now and once the screen has laid its lines out anew.
    void keepFollowing();
    void placeMarker();

    QToolButton* m_marker;
    QWidget* m_typingTarget = nullptr;
    QList<QAction*> m_menuActions;
    bool m_following = true;
    bool m_outputBelow = false;
    bool m_moving = false;      // in moveTo()
};

} // namespace kvx
