#pragma once
// A status bar whose one line of text can always be read whole: a text wider than the
// bar ends in "…" where it is cut, and the whole of it is the bar's tooltip and its
// accessible description, for the mouse and for screen readers.
#include <QStatusBar>

namespace kvx {

class HintBar : public QStatusBar {
    Q_OBJECT
public:
    explicit HintBar(QWidget* parent = nullptr);

    // The text as drawn: elided to the room the bar has.
    [[nodiscard]] QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QRect textRect() const;
};

} // namespace kvx
