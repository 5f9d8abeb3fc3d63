#pragma once
// The grid's share of OK beyond the checks: the limit on destinations for a mirrored
// return, and handing every field to a fresh pricing-input component.
namespace kvx {

struct GridBoxes;
struct OptionBoxes;
class PricingInput;

class MirrorReturn {
public:
    MirrorReturn(GridBoxes& grid, OptionBoxes& options, const PricingInput& request);

    // With Mirror Return ticked, more than five destinations are refused with a message
    // and the focus after the last one. Returns whether OK goes on.
    [[nodiscard]] bool CheckMirrorLimit();
    // Transfers every field of the window to `input`; raises the re-transfer error at the
    // first call that fails.
    void ReassignValues(PricingInput& input);

    static constexpr int MaxLastDestination = 4;

private:
    GridBoxes& g;
    OptionBoxes& o;
    const PricingInput& r;
};

} // namespace kvx
