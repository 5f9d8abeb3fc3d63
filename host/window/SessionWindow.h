#pragma once
// kvx-host's window, "KVX Session - <office id>": the session's screen, where every
// exchange shows as a terminal shows it, newest at the bottom, and a command line for
// typing commands by hand. It takes what the server feeds it when it gets round to it, so
// the server never waits for it. Closing it ends the session.
//
// Keys, wherever the focus is: Ctrl+plus, Ctrl+minus and Ctrl+0 size the screen's font;
// Shift+PageUp and Shift+PageDown scroll the screen; Ctrl+L clears it (also in the screen's
// context menu).
#include <QWidget>

namespace kvx {

class CommandLine;
class SessionScreen;
class SessionThread;

class SessionWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int MinFontSize = 6;
    static constexpr int MaxFontSize = 40;

    explicit SessionWindow(SessionThread& session, QWidget* parent = nullptr);

    // A line of kvx-host's own (a refused client, a log failure) on the screen.
    void showNotice(const QString& text);
    [[nodiscard]] int fontSize() const { return m_fontSize; }
    // Why the window's own settings file could not be read at the start, or written when
    // the window closed; empty when it could.
    [[nodiscard]] QString settingsNotice() const { return m_settingsNotice; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void addFontKeys();
    void addScreenKeys();
    void showWaitingLines();
    void run(const QString& command);
    void setFontSize(int points);
    [[nodiscard]] QSize defaultSize() const;
    void restoreSettings();
    void saveSettings();

    SessionThread& m_session;
    SessionScreen* m_screen;
    CommandLine* m_commandLine;
    const int m_defaultFontSize;
    int m_fontSize;
    QString m_settingsNotice;
};

} // namespace kvx
