#pragma once
// The face the windows were designed with, or the closest one with the same metrics where
// it is missing.
#include <QFont>

namespace kvx {

[[nodiscard]] QFont dialogFont(bool bold = false);

// While one lives, the application's font is the dialog font. A line edit lays its empty
// text out in the application's font while it is being built, before it takes its
// window's: built in the dialog font, a window of them loads no face that none of them
// shows. The application's font comes back afterwards, for the message boxes.
class DialogFontWhileBuilding {
public:
    DialogFontWhileBuilding();
    ~DialogFontWhileBuilding();
    DialogFontWhileBuilding(const DialogFontWhileBuilding&) = delete;
    DialogFontWhileBuilding& operator=(const DialogFontWhileBuilding&) = delete;

private:
    QFont m_before;
};

} // namespace kvx
