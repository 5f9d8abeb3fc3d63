#pragma once
// The single-line text box of every code, date and option box of the windows.
//
// Typed and pasted characters reach `onCharacter` one at a time, already upper-cased;
// the hook returns the character to insert or nothing to discard it (one beep). The
// length limit applies to typing and pasting only: text assigned by code is kept whole,
// so that the checks at OK can refuse it. Text changes, focus gained and focus lost run
// their reactions synchronously.
#include <QLineEdit>
#include <functional>
#include <optional>

namespace kvx {

class TextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

    using CharacterHook = std::function<std::optional<QChar>(QChar)>;
    using Reaction = std::function<void()>;

    void setCharacterHook(CharacterHook hook) { m_onCharacter = std::move(hook); }
    void setChangeReaction(Reaction reaction) { m_onChange = std::move(reaction); }
    void setFocusReactions(Reaction gained, Reaction lost);

    void setLimit(int characters) { m_limit = characters; }
    [[nodiscard]] int limit() const { return m_limit; }

    void setBackground(const QColor& colour);
    [[nodiscard]] QColor background() const;
    void setBold(bool bold = true);
    [[nodiscard]] bool isBold() const { return font().bold(); }

    // Gives the box the focus, then selects its first `length` characters (0: the caret
    // at the start).
    void focusWithSelection(int length = 0);

    // Offers `text` character by character, as if typed.
    void typeText(const QString& text);

    [[nodiscard]] static QChar upperCased(QChar c);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void typeCharacter(QChar c);
    void pasteFiltered();

    CharacterHook m_onCharacter;
    Reaction m_onChange, m_onFocusIn, m_onFocusOut;
    int m_limit = 32767;
};

} // namespace kvx
