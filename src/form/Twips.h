#pragma once
// Designed positions and sizes are in twips; they become logical pixels here, once, and
// Qt scales logical pixels on high-DPI screens.
#include <QRect>

namespace kvx::layout {

inline constexpr int TwipsPerPixel = 15;
[[nodiscard]] constexpr int px(int twips) { return (twips + TwipsPerPixel / 2) / TwipsPerPixel; }
[[nodiscard]] constexpr QRect rect(int left, int top, int width, int height)
{
    return {px(left), px(top), px(width), px(height)};
}

// A control by name with its designed place in twips.
struct ControlSpec {
    const char* name;
    int left, top, width, height;
};

} // namespace kvx::layout
