#pragma once
// Clear: empties every field through its own change reaction, then puts back the layout
// of a fresh start that those reactions leave behind.
class QPushButton;

namespace kvx {

class FormSurface;
struct GridBoxes;
struct OptionBoxes;

class ClearSequence {
public:
    ClearSequence(GridBoxes& grid, OptionBoxes& options, FormSurface& form);
    void attach(QPushButton* clear);

    void CmdClear_Click();

private:
    GridBoxes& g;
    OptionBoxes& o;
    FormSurface& f;
};

} // namespace kvx
