#pragma once
// A single-line entry in which every character, however it arrives, passes one hook
// before it is applied: typed keys, several characters of one key event, an input-method
// commit, Ctrl+V, Shift+Insert and the context menu's Paste. Drops and the middle-button
// paste, which would bypass the hook, are refused. Alt chords are access keys, never text.
#include <QLineEdit>
#include <functional>
#include <optional>

namespace kvx {

class FilteredLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FilteredLineEdit(QWidget* parent = nullptr);

    // Backspace is offered to the hook as this character; returning it deletes as the
    // key does.
    static constexpr QChar Backspace{u'\b'};

    // Gets each character (upper-cased first when upperCase() is on) and returns the
    // character to apply, or nothing to drop it.
    using CharacterHook = std::function<std::optional<QChar>(QChar)>;
    void setCharacterHook(CharacterHook hook) { m_hook = std::move(hook); }

    void setUpperCase(bool on) { m_upperCase = on; }
    [[nodiscard]] bool upperCase() const { return m_upperCase; }

    // The most characters typing or pasting may leave; text assigned by code is kept whole.
    void setLimit(int characters) { m_limit = characters; }
    [[nodiscard]] int limit() const { return m_limit; }
    [[nodiscard]] bool isFull() const { return text().size() >= m_limit; }

    // Offers `text` character by character, as if typed.
    void typeText(const QString& text);

    // One character to one character; a letter whose upper case is longer stays as typed.
    [[nodiscard]] static QChar upperCased(QChar c);

    // Shift, Ctrl, Alt, AltGr, Meta or a Super key: a key that types nothing by itself.
    [[nodiscard]] static bool isModifierKey(int key);

protected:
    // A character the hook passed but the full box cannot take.
    virtual void refusedAtLimit() {}

    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void typeCharacter(QChar typed);
    void pasteFiltered();

    CharacterHook m_hook;
    bool m_upperCase = false;
    int m_limit = 32767;
    bool m_refusedAtLimit = false;
};

} // namespace kvx
