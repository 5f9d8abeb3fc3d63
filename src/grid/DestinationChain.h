#pragma once
// The origin and the eleven destinations: a destination opens when the point before it
// is complete, and completing one opens its segment, shows the next column and widens
// the window.
namespace kvx {

class FormSurface;
struct GridBoxes;
class TextBox;

class DestinationChain {
public:
    DestinationChain(GridBoxes& grid, FormSurface& form);
    void attach();                // the origin
    void attachColumn(int k);     // the destination of column k, once it is built

    void txtOrigin_Change();
    void txtDest_Change(int k);
    void txtOrigin_GotFocus();
    void txtDest_GotFocus(int k);

private:
    void openSegment(int k);      // destination k became complete
    void closeSegment(int k);     // destination k is not complete
    void applyLastColumn();
    void openSegmentBoxes(int k);
    void colourDestinationZero();
    void applyWindowWidth();
    void lostFocus(TextBox* box);

    GridBoxes& g;
    FormSurface& f;
};

} // namespace kvx
