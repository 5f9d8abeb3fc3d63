#pragma once
// The one place that decides whether OK is enabled and whether it is the default button.
// The window reports what happened; each report applies its rule to the request as it
// stands after the reaction that made the report, so the order of the reports is the
// order of the agent's keys. The rules read facts of the request, never a widget.
//
//   destinationChanged      OK is disabled and stops being the default while the origin
//                           or the first destination is incomplete; otherwise it is
//                           disabled while a segment needs its date.
//   dateRowPassed           the highest column whose date is complete or whose
//                           destination is filled decides: OK is enabled when that date is
//                           complete, disabled when not. No such column: unchanged. A
//                           surface leg has no date and never decides.
//   destinationKeyReleased  with the first leg complete, OK is enabled and made the
//                           default; then disabled again while a segment of columns 0 to 9
//                           needs its date.
//   requestRestored         at start, with the first leg complete: enabled and default.
//   cleared                 disabled and no longer the default: a fresh start.
//
// Only an incomplete first leg and Clear take the default role away. Every other rule only
// disables: a disabled default button does not fire, and fires again once enabled, so
// Enter after the last date sends the request.
#include <functional>

namespace kvx {

class PricingInput;

struct OkState {
    bool enabled = false;
    bool isDefault = false;
    bool operator==(const OkState&) const = default;
};

class OkRules {
public:
    using Apply = std::function<void(const OkState&)>;
    // `apply` shows each new state on the button; the button starts as `OkState{}`.
    OkRules(const PricingInput& request, Apply apply);

    void destinationChanged();
    void dateRowPassed();
    void destinationKeyReleased();
    void requestRestored();
    void cleared();

    [[nodiscard]] const OkState& state() const { return m_state; }

private:
    void set(bool enabled, bool isDefault);
    void enable() { set(true, m_state.isDefault); }
    void disable() { set(false, m_state.isDefault); }
    void makeDefault() { set(true, true); }
    void dropDefault() { set(false, false); }

    const PricingInput& m_request;
    Apply m_apply;
    OkState m_state;
};

} // namespace kvx
