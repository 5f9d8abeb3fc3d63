#pragma once
// The one place that enables OK and makes it the default button. The rows report what
// happened; each report applies its rule to the boxes as they stand after the row's own
// reaction (the date boxes already coloured), so the order of the reports is the order of
// the agent's keys, never the order in which units happen to run.
//
//   destinationChanged      OK is disabled and stops being the default while the origin
//                           or the first destination is incomplete; otherwise it is
//                           disabled while a date box is required but incomplete.
//   dateRowPassed           the highest column whose date is complete or whose
//                           destination is filled decides: OK is enabled when that date is
//                           complete, disabled when not. No such column: unchanged.
//   destinationKeyReleased  with the first leg complete, OK is enabled and made the
//                           default; then disabled again while a date box of columns 0 to 9
//                           is required but incomplete.
//   requestRestored         at start, with the first leg complete: enabled and default.
//   cleared                 disabled and no longer the default: a fresh start.
//
// Only an incomplete first leg and Clear take the default role away. Every other rule only
// disables: a disabled default button does not fire, and fires again once enabled, so
// Enter after the last date sends the request.
class QPushButton;

namespace kvx {

struct GridBoxes;

class OkRules {
public:
    OkRules(const GridBoxes& grid, QPushButton* ok);

    void destinationChanged();
    void dateRowPassed();
    void destinationKeyReleased();
    void requestRestored();
    void cleared();

private:
    [[nodiscard]] bool anyDateRequired(int lastColumn) const;
    void enable();
    void makeDefault();
    void disable();
    void dropDefault();

    const GridBoxes& g;
    QPushButton* m_ok;
};

} // namespace kvx
