#pragma once
// The date row, which colours itself and reports each pass to the OK rules, and the
// indicator row, whose indicator opens the next segment as a flown leg or closes it as a
// surface leg.
namespace kvx {

class FormSurface;
struct GridBoxes;
class PricingInput;

// Colours the date row from the request: a surface leg's date stays grey, a complete date
// is white, a date its segment needs is yellow; any other date of columns 1 to 10 is
// white, while the first keeps its colour (it stays marked as the one date every request
// needs).
void colourDateRow(GridBoxes& grid, const PricingInput& request);

class DateIndicatorRows {
public:
    DateIndicatorRows(GridBoxes& grid, FormSurface& form);
    void attachColumn(int i);     // the boxes of column i

    void txtDate_Change(int i);
    void txtInd_Change(int i);

private:
    void passDateRow();
    void applyNextSegment(int i);

    GridBoxes& g;
    FormSurface& f;
};

} // namespace kvx
