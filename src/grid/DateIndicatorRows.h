#pragma once
// The date row, which colours itself and reports each pass to the OK rules, and the
// indicator row, whose indicator opens the next segment as a flown leg or closes it as a
// surface leg.
namespace kvx {

class FormSurface;
struct GridBoxes;

class DateIndicatorRows {
public:
    DateIndicatorRows(GridBoxes& grid, FormSurface& form);
    void attachColumn(int i);     // the boxes of column i, once it is built

    void txtDate_Change(int i);
    void txtInd_Change(int i);

private:
    void colourDateRow();
    void passDateRow();
    void applyNextSegment(int i);

    GridBoxes& g;
    FormSurface& f;
};

} // namespace kvx
