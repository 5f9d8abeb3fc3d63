#pragma once
// A dark desktop colour scheme, as a dark theme hands it to Qt: light text on dark bases.
// Set for the whole application while it lives; the previous palette comes back after.
#include <QApplication>
#include <QPalette>

namespace kvx::test {

class DarkPalette {
public:
    DarkPalette()
    {
        QPalette dark;
        const QColor window(45, 45, 48), base(30, 30, 30), light(235, 235, 235), button(60, 60, 64);
        for (auto [role, colour] : {std::pair{QPalette::Window, window}, {QPalette::Base, base},
                                    {QPalette::AlternateBase, window}, {QPalette::Button, button},
                                    {QPalette::WindowText, light}, {QPalette::Text, light},
                                    {QPalette::ButtonText, light}, {QPalette::PlaceholderText, QColor(150, 150, 150)}})
            dark.setColor(role, colour);
        dark.setColor(QPalette::Disabled, QPalette::Text, QColor(130, 130, 130));
        QApplication::setPalette(dark);
    }
    ~DarkPalette() { QApplication::setPalette(m_previous); }
    DarkPalette(const DarkPalette&) = delete;
    DarkPalette& operator=(const DarkPalette&) = delete;

private:
    QPalette m_previous = QApplication::palette();
};

} // namespace kvx::test
