#pragma once
// The text box of every code, date and option box of the main window: a filtered entry
// that upper-cases what is typed, runs its change and focus reactions synchronously, and
// shows its state as a background colour, with dark text on it under any desktop scheme,
// and its first edit in bold.
#include "toolkit/ui/FilteredLineEdit.h"

#include <QColor>

namespace kvx {

// What a box's background tells the agent. The colour is drawn from the state; rules ask
// the state, never the colour.
enum class BoxState {
    Open,            // white: complete, or open for typing
    Required,        // yellow: required but incomplete
    NotApplicable,   // light grey
};

inline const QColor Yellow{255, 255, 0};
inline const QColor White{255, 255, 255};
inline const QColor LightGrey{224, 224, 224};
// The text on any of them, and on a disabled box.
inline const QColor BoxText{0, 0, 0};
inline const QColor DisabledBoxText{109, 109, 109};
[[nodiscard]] const QColor& colourOf(BoxState state);

class TextBox : public FilteredLineEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

    using Reaction = std::function<void()>;
    void setChangeReaction(Reaction reaction) { m_onChange = std::move(reaction); }
    void setFocusReactions(Reaction gained, Reaction lost);

    void setState(BoxState state);
    [[nodiscard]] BoxState state() const { return m_state; }
    [[nodiscard]] QColor background() const;
    void setBold(bool bold = true);
    [[nodiscard]] bool isBold() const { return font().bold(); }

    // Gives the box the focus, then selects its first `length` characters (0: the caret
    // at the start).
    void focusWithSelection(int length = 0);

protected:
    void refusedAtLimit() override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    Reaction m_onChange, m_onFocusIn, m_onFocusOut;
    BoxState m_state = BoxState::Open;
};

} // namespace kvx
