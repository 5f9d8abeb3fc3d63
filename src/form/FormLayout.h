#pragma once
// The main window as data: one table row per row of the grid with everything that row
// is (control name, settings word, accessible name, hint, length, filter, where its text
// goes in the pricing input, its designed place), one entry per single box, and the
// layout of the other controls in twips. Twips are converted to logical pixels once,
// through px().
#include "form/Twips.h"
#include "toolkit/FieldForms.h"
#include "toolkit/PricingInput.h"

#include <algorithm>
#include <array>

namespace kvx::layout {

// Columns by index.
inline constexpr int LastColumn = ColumnCount - 1;
// Columns 0 to 4 are shown from the start; the others appear as the chain reaches them.
inline constexpr int LastColumnShownAtStart = 4;
inline constexpr int FirstHiddenColumn = LastColumnShownAtStart + 1;

// Lengths at which a box is complete.
inline constexpr int CodeLength = forms::CodeLength;   // origin, destination, point of sale and of ticketing
inline constexpr int DateLength = forms::DateLength;   // 01SEP
inline constexpr int IndicatorLength = forms::IndicatorLength;

// What typing admits into a box, after upper-casing; Backspace always passes.
enum class CharFilter { Any, Letters, Indicator };

// The six rows of the grid, top to bottom, in the order of their tab indexes.
enum class Row { Dest, Ind, Date, Air, Class, GlobalRouting };
inline constexpr std::array AllRows{Row::Dest, Row::Ind, Row::Date, Row::Air, Row::Class, Row::GlobalRouting};
// The boxes of a segment that open and close with it.
inline constexpr std::array SegmentRows{Row::Date, Row::Air, Row::Class, Row::GlobalRouting};

using ColumnSetter = void (PricingInput::*)(qint16, const QString&);

struct RowSpec {
    const char* name;             // control name without the index: "txtDest"
    const char* settingsWord;     // a box's key in the store is the word and its index: "Dest10"
    const char* accessibleName;   // %1 is the column counted from 1
    const char* hint;             // the status-bar hint while a box of the row has the focus
    int limit;                    // characters a user can type
    CharFilter filter;
    ColumnSetter pass;            // where the row's text goes in the pricing input
    QString PricingSegment::*field;   // and where the pricing input keeps it
    Field modelField;             // the field it is to the pricing input's facts
    int width, height;            // twips
    std::array<int, ColumnCount> left;
    std::array<int, ColumnCount> top;
};

inline constexpr std::array<int, ColumnCount> same(int value)
{
    std::array<int, ColumnCount> a{};
    a.fill(value);
    return a;
}

inline constexpr const char* DestinationHint =
    "Enter a three letter destination code. Ex OSL (use airport codes when possible)";

inline const std::array<RowSpec, 6> Rows{{
    {"txtDest", "Dest", "Destination %1", DestinationHint, CodeLength, CharFilter::Letters,
     &PricingInput::SetDestination, &PricingSegment::dest, Field::Destination, 615, 285,
     {1980, 2760, 3555, 4365, 5175, 5985, 6795, 7560, 8325, 9120, 9945}, same(90)},
    {"txtInd", "Ind", "Indicator of destination %1",
     "1 = Stop, 2 = Surface, 3 = Stop + Surface. B = FareBreakPoint, T = Turnaround.", IndicatorLength,
     CharFilter::Indicator, &PricingInput::SetIndicator, &PricingSegment::ind, Field::Indicator, 420, 285,
     {2475, 3277, 4074, 4873, 5672, 6471, 7270, 8069, 8868, 9667, 10350},
     {465, 465, 480, 465, 450, 465, 465, 465, 450, 450, 450}},
    {"txtDate", "Date", "Date of segment %1", "Enter date; Ex 01SEP.", DateLength, CharFilter::Any,
     &PricingInput::SetDate, &PricingSegment::date, Field::Date, 735, 285,
     {1520, 2319, 3118, 3917, 4716, 5515, 6314, 7113, 7912, 8711, 9510}, same(825)},
    {"txtAir", "Air", "Airline of segment %1",
     "Enter airline code. Ex LH. (Empty airline box means same airline as in preceding box!) ", forms::AirlineLength, CharFilter::Any,
     &PricingInput::SetAirline, &PricingSegment::air, Field::Airline, 420, 285,
     {1680, 2475, 3277, 4074, 4873, 5672, 6471, 7270, 8069, 8868, 9667},
     {1215, 1215, 1215, 1215, 1215, 1215, 1215, 1215, 1215, 1200, 1200}},
    {"txtClass", "Class", "Class of segment %1",
     "Enter class. Ex C. (Empty class box means same class as in preceding box!)", forms::ClassLength, CharFilter::Letters,
     &PricingInput::SetClass, &PricingSegment::cls, Field::Class, 420, 285,
     {1680, 2475, 3277, 4080, 4873, 5672, 6471, 7270, 8069, 8868, 9667}, same(1620)},
    {"txtGlobalRouting", "GlobalRouting", "Global routing of segment %1", "Enter Global Routing code. Ex PO .", forms::RoutingLength,
     CharFilter::Letters, &PricingInput::SetGlobalRouting, &PricingSegment::gr, Field::GlobalRouting, 420, 285,
     {1680, 2475, 3277, 4074, 4873, 5672, 6480, 7270, 8040, 8868, 9667}, same(2040)},
}};

[[nodiscard]] inline const RowSpec& spec(Row row) { return Rows[static_cast<std::size_t>(row)]; }


inline constexpr ControlSpec Origin{"txtOrigin", 1200, 90, 615, 285};

inline constexpr std::array<ControlSpec, 8> Labels{{
    {"Label1", 240, 120, 915, 195}, {"Label2", 495, 540, 660, 195}, {"Label3", 765, 900, 390, 195},
    {"Label4", 690, 1260, 465, 195}, {"Label5", 735, 1665, 420, 195}, {"Label6", 240, 2760, 945, 195},
    {"Label7", 240, 3600, 1290, 195}, {"Label8", 2040, 2760, 675, 195},
}};
inline constexpr std::array<const char*, 8> LabelTexts{
    "Destinations:", "Indicator:", "Date:", "Airline:", "Class:", "Point of Sale:", "Point of Ticketing:", "Discount:"};

// The boxes outside the grid, in the order the store keeps them after the origin and the
// grid: the same facts as a grid row, for one box each.
using BoxSetter = void (PricingInput::*)(const QString&);
struct SingleBoxSpec {
    const char* name;
    const char* settingsKey;
    const char* accessibleName;
    const char* hint;
    BoxSetter pass;
    QString PricingRequest::*field;
    // Passed again after OK only when it holds text: an empty one keeps what the fresh
    // pricing input starts with.
    bool passedWhenEmpty;
};
inline const std::array<SingleBoxSpec, 4> SingleBoxes{{
    {"txtOrigin", "Origin", "Origin", DestinationHint, &PricingInput::SetOrigin, &PricingRequest::origin, false},
    {"txtSales", "Sales", "Point of sale", "Enter three letter code for place of sale. Ex FRA",
     &PricingInput::SetPointOfSale, &PricingRequest::sales, false},
    {"txtTicket", "Ticket", "Point of ticketing", "Enter three letter code for place of ticketing. Ex CPH",
     &PricingInput::SetPointOfTicketing, &PricingRequest::ticket, false},
    {"cboDisc", "Discount", "Discount",
     "Enter/choose discount code.  Multiple discounts seperated by *.  Ex CH*ZZ*IN", &PricingInput::SetDiscount,
     &PricingRequest::discount, true},
}};
enum class Single { Origin, Sales, Ticket, Discount };
[[nodiscard]] inline const SingleBoxSpec& spec(Single box) { return SingleBoxes[static_cast<std::size_t>(box)]; }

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
inline constexpr std::array<const char*, 4> ButtonCaptions{"&Encode", "&OK", "&Clear", "Cancel"};

inline constexpr int ClientWidth = 10950, ClientHeight = 5160;
// The outer width includes the border; the client area is this much narrower.
inline constexpr int BorderAllowance = 90;

// Outer window width and frame left edge by the highest destination box shown.
struct WidthStep {
    int highestShown;   // txtDest index; LastColumnShownAtStart stands for it "or lower"
    int windowWidth;
    int frameLeft;
};
inline constexpr std::array<WidthStep, 7> Widths{{
    {4, 6300, 4500}, {5, 7035, 5400}, {6, 7860, 6240}, {7, 8640, 6960},
    {8, 9390, 7800}, {9, 10200, 8520}, {10, 10935, 9240},
}};
[[nodiscard]] constexpr const WidthStep& widthFor(int highestShown)
{
    return Widths[static_cast<std::size_t>(std::max(highestShown, LastColumnShownAtStart) - LastColumnShownAtStart)];
}

inline const QString Caption = QStringLiteral(" KVX - Informative Pricing");

} // namespace kvx::layout
