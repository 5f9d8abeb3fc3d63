#pragma once
// The grid's share of OK beyond the checks: the limit on destinations for a mirrored
// return, and handing every field to a fresh pricing-input component.
namespace kvx {

class frmKVX;

class MirrorReturn {
public:
    explicit MirrorReturn(frmKVX& form);

    // With Mirror Return ticked, more than five destinations are refused with a message
    // and the focus after the last one. Returns whether OK goes on.
    [[nodiscard]] bool CheckMirrorLimit();
    // The index of the last filled destination, 0 when there is none.
    [[nodiscard]] int lastDestination() const;

    // Transfers every field of the window to the current pricing-input component; raises
    // the re-transfer error at the first call that fails.
    void ReassignValues();

    static constexpr int MaxLastDestination = 4;

private:
    frmKVX& f;
};

} // namespace kvx
