#pragma once
// The session window's input line: letters arrive in capitals, Enter hands the command on,
// Up and Down bring back earlier ones, Esc empties the line.
#include "CommandHistory.h"

#include <QLineEdit>

namespace kvx {

class CommandLine : public QLineEdit {
    Q_OBJECT
public:
    explicit CommandLine(QWidget* parent = nullptr);

    // Keeps `command` for Up and empties the line, once the command is on its way.
    void commandRun(const QString& command);

Q_SIGNALS:
    // Enter on a line that is not empty; the line keeps its text until commandRun().
    void entered(const QString& command);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void recall(const std::optional<QString>& command);

    CommandHistory m_history;
};

} // namespace kvx
