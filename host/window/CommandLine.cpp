#include "CommandLine.h"

#include "toolkit/SessionFrame.h"

#include <QKeyEvent>
#include <QValidator>

namespace kvx {
namespace {

// Letters arrive in capitals, as host commands are written, typed or pasted.
class Capitals : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

CommandLine::CommandLine(QWidget* parent) : QLineEdit(parent)
{
    // Longer than any frame, so a paste over the limit stays over it and is refused
    // whole instead of being cut to a command nobody typed.
    setMaxLength(int(MaxFrameBody) + 1);
    setValidator(new Capitals(this));
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (!text().isEmpty())
            Q_EMIT entered(text());
    });
}

void CommandLine::commandRun(const QString& command)
{
    m_history.add(command);
    clear();
}

void CommandLine::recall(const std::optional<QString>& command)
{
    if (command)
        setText(*command);
}

void CommandLine::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Up:
            return recall(m_history.older(text()));
        case Qt::Key_Down:
            return recall(m_history.newer());
        case Qt::Key_Escape:
            m_history.restart();
            return clear();
        default:
            break;
        }
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace kvx
