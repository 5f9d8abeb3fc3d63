#pragma once
// The date row, which colours itself and decides OK, and the indicator row, whose
// indicator opens the next segment as a flown leg or closes it as a surface leg.
namespace kvx {

class frmKVX;

class DateIndicatorRows {
public:
    explicit DateIndicatorRows(frmKVX& form);
    void attach();

    void txtDate_Change(int i);
    void txtInd_Change(int i);

    static const char* const DateHint;
    static const char* const IndicatorHint;

private:
    void colourDateRow();
    void applyNextSegment(int i);

    frmKVX& f;
};

} // namespace kvx
