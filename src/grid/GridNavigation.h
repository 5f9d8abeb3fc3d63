#pragma once
// The keyboard beyond the tab order: arrow keys between neighbouring boxes of the grid,
// Home back to the origin, F1 for help, and the key releases that switch OK and Encode or
// carry the focus from a complete point of sale or ticketing onward. The window previews
// every key through here and never consumes it, so the key still acts on the box it was
// pressed in.
#include "form/FormLayout.h"

#include <QSet>

#include <optional>

class QKeyEvent;
class QObject;
class QWidget;

namespace kvx {

class FormSurface;
struct GridBoxes;
class HelpProvider;
struct OptionBoxes;
class TextBox;

class GridNavigation {
public:
    // The help window opens over `window`.
    GridNavigation(GridBoxes& grid, OptionBoxes& options, FormSurface& form, QWidget* window);

    // Called by the window for every key press, release and shortcut offer delivered to
    // one of its controls.
    void keyPreview(QObject* watched, const QKeyEvent& event);

    void Form_KeyDown(int key);
    void Form_KeyUp(int key);
    void txtDest_KeyUp();
    void txtSales_KeyUp();
    void txtTicket_KeyUp();

    // Null until the first F1.
    [[nodiscard]] HelpProvider* helpProvider() const { return m_help; }

    // A box of the grid: the origin, or the box of a row in column k.
    enum class Place { Origin, Dest, Ind, Date, Air, Class, GlobalRouting };
    struct Location {
        Place place;
        int k;
    };

private:
    void arrowKey(Location from, int key);
    [[nodiscard]] std::optional<Location> locate(const QObject* widget) const;
    [[nodiscard]] TextBox* boxAt(Location at) const;
    void segmentRowStep(layout::Row row, int k, int direction);

    GridBoxes& g;
    OptionBoxes& o;
    FormSurface& f;
    QWidget* m_window;
    QSet<int> m_chordKeys;   // keys pressed with Ctrl or Alt held, until their release
    HelpProvider* m_help = nullptr;   // a child of the window, which owns it
};

} // namespace kvx
