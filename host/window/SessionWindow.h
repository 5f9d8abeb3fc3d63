#pragma once
// kvx-host's window, "KVX Session - <office id>": the session's screen, where every
// exchange shows as a terminal shows it, newest at the bottom, and a command line for
// typing commands by hand. It takes what the server feeds it when it gets round to it, so
// the server never waits for it. Closing it ends the session.
#include <QWidget>

class QPlainTextEdit;

namespace kvx {

class CommandLine;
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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void addFontKeys();
    void showWaitingLines();
    void run(const QString& command);
    void setFontSize(int points);
    [[nodiscard]] QSize defaultSize() const;
    void restoreSettings();
    void saveSettings() const;

    SessionThread& m_session;
    QPlainTextEdit* m_screen;
    CommandLine* m_commandLine;
    const int m_defaultFontSize;
    int m_fontSize;
};

} // namespace kvx
