#pragma once
// The designed layout of the main window, in twips, as data: one table per row of the
// grid and one for the other controls. Everything is converted to logical pixels once,
// through px().
#include "toolkit/PricingRequest.h"

#include <QColor>
#include <QRect>
#include <array>

namespace kvx::layout {

inline constexpr int TwipsPerPixel = 15;
[[nodiscard]] constexpr int px(int twips) { return (twips + TwipsPerPixel / 2) / TwipsPerPixel; }
[[nodiscard]] constexpr QRect rect(int left, int top, int width, int height)
{
    return {px(left), px(top), px(width), px(height)};
}

inline const QColor Yellow{255, 255, 0};
inline const QColor White{255, 255, 255};
inline const QColor LightGrey{224, 224, 224};

// What typing admits into a box, after upper-casing; Backspace always passes.
enum class CharFilter { Any, Letters, Indicator };

// The six rows of the grid, top to bottom, in the order of their tab indexes.
enum class Row { Dest, Ind, Date, Air, Class, GlobalRouting };
inline constexpr std::array AllRows{Row::Dest, Row::Ind, Row::Date, Row::Air, Row::Class, Row::GlobalRouting};

struct RowSpec {
    const char* name;     // control name without the index: "txtDest"
    int width, height;    // twips
    int limit;            // characters a user can type
    CharFilter filter;
    std::array<int, ColumnCount> left;
    std::array<int, ColumnCount> top;
};

inline constexpr std::array<int, ColumnCount> same(int value)
{
    std::array<int, ColumnCount> a{};
    a.fill(value);
    return a;
}

inline constexpr std::array<RowSpec, 6> Rows{{
    {"txtDest", 615, 285, 3, CharFilter::Letters,
     {1980, 2760, 3555, 4365, 5175, 5985, 6795, 7560, 8325, 9120, 9945}, same(90)},
    {"txtInd", 420, 285, 2, CharFilter::Indicator,
     {2475, 3277, 4074, 4873, 5672, 6471, 7270, 8069, 8868, 9667, 10350},
     {465, 465, 480, 465, 450, 465, 465, 465, 450, 450, 450}},
    {"txtDate", 735, 285, 5, CharFilter::Any,
     {1520, 2319, 3118, 3917, 4716, 5515, 6314, 7113, 7912, 8711, 9510}, same(825)},
    {"txtAir", 420, 285, 2, CharFilter::Any,
     {1680, 2475, 3277, 4074, 4873, 5672, 6471, 7270, 8069, 8868, 9667},
     {1215, 1215, 1215, 1215, 1215, 1215, 1215, 1215, 1215, 1200, 1200}},
    {"txtClass", 420, 285, 1, CharFilter::Letters,
     {1680, 2475, 3277, 4080, 4873, 5672, 6471, 7270, 8069, 8868, 9667}, same(1620)},
    {"txtGlobalRouting", 420, 285, 2, CharFilter::Letters,
     {1680, 2475, 3277, 4074, 4873, 5672, 6480, 7270, 8040, 8868, 9667}, same(2040)},
}};

[[nodiscard]] constexpr const RowSpec& spec(Row row) { return Rows[static_cast<std::size_t>(row)]; }

struct ControlSpec {
    const char* name;
    int left, top, width, height;
};

inline constexpr ControlSpec Origin{"txtOrigin", 1200, 90, 615, 285};
inline constexpr int CodeLimit = 3;

inline constexpr std::array<ControlSpec, 8> Labels{{
    {"Label1", 240, 120, 915, 195}, {"Label2", 495, 540, 660, 195}, {"Label3", 765, 900, 390, 195},
    {"Label4", 690, 1260, 465, 195}, {"Label5", 735, 1665, 420, 195}, {"Label6", 240, 2760, 945, 195},
    {"Label7", 240, 3600, 1290, 195}, {"Label8", 2040, 2760, 675, 195},
}};
inline constexpr std::array<const char*, 8> LabelTexts{
    "Destinations:", "Indicator:", "Date:", "Airline:", "Class:", "Point of Sale:", "Point of Ticketing:", "Discount:"};

inline constexpr ControlSpec GlobalRoutingCheck{"chkGlobalRouting", 120, 1920, 1360, 495};
inline constexpr ControlSpec Sales{"txtSales", 240, 3000, 645, 285};
inline constexpr ControlSpec Discount{"cboDisc", 2040, 3000, 2085, 315};
inline constexpr ControlSpec Ticket{"txtTicket", 240, 3840, 645, 285};
inline constexpr ControlSpec KeepImage{"chkRedisplay", 2040, 3600, 1335, 255};
inline constexpr ControlSpec MirrorImage{"chkMirrrorImage", 2040, 3960, 1335, 375};
inline constexpr ControlSpec Frame{"fraControl", 4500, 2625, 1695, 1935};
inline constexpr ControlSpec StatusBar{"StatusBar1", 0, 4740, 10950, 420};
inline constexpr int LineY = 2520, LineLeft = 120, LineRight = 10680;

// The four buttons, relative to the frame.
inline constexpr std::array<ControlSpec, 4> Buttons{{
    {"CmdEncDec", 240, 120, 1215, 375}, {"CmdOK", 240, 720, 1215, 375},
    {"CmdClear", 240, 1140, 1215, 375}, {"CmdCancel", 240, 1560, 1215, 375},
}};
inline constexpr std::array<const char*, 4> ButtonCaptions{"&Encode", "OK", "&Clear", "Cancel"};

inline constexpr int ClientWidth = 10950, ClientHeight = 5160;
// The outer width includes the border; the client area is this much narrower.
inline constexpr int BorderAllowance = 90;

// Outer window width and frame left edge by the highest destination box shown.
struct WidthStep {
    int highestShown;   // txtDest index; 4 stands for "4 or lower"
    int windowWidth;
    int frameLeft;
};
inline constexpr std::array<WidthStep, 7> Widths{{
    {4, 6300, 4500}, {5, 7035, 5400}, {6, 7860, 6240}, {7, 8640, 6960},
    {8, 9390, 7800}, {9, 10200, 8520}, {10, 10935, 9240},
}};
[[nodiscard]] constexpr const WidthStep& widthFor(int highestShown)
{
    return Widths[static_cast<std::size_t>(highestShown < 4 ? 0 : highestShown - 4)];
}

inline const QString Caption = QStringLiteral(" KVX - Informative Pricing");

} // namespace kvx::layout
