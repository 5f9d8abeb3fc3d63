#pragma once
// The global-routing row, shown on request by its check box and on activation when a
// segment already carries a code.
namespace kvx {

class frmKVX;

class RoutingRow {
public:
    explicit RoutingRow(frmKVX& form);
    void attach();

    void chkGlobalRouting_Click();
    void applyActivationRule();

private:
    frmKVX& f;
};

} // namespace kvx
