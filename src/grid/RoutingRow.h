#pragma once
// The global-routing row, shown on request by its check box and on activation when a
// segment already carries a code.
namespace kvx {

struct GridBoxes;

class RoutingRow {
public:
    explicit RoutingRow(GridBoxes& grid);
    void attach();

    void chkGlobalRouting_Click();
    void applyActivationRule();

private:
    GridBoxes& g;
};

} // namespace kvx
