#pragma once
// Clear: empties every field through its own change reaction, then puts back the layout
// of a fresh start that those reactions leave behind.
namespace kvx {

class frmKVX;

class ClearSequence {
public:
    explicit ClearSequence(frmKVX& form);
    void attach();

    void CmdClear_Click();

private:
    frmKVX& f;
};

} // namespace kvx
