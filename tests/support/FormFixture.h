#pragma once
// The tests' one vocabulary for the main window: a window loaded as at start-up, shown and
// active, against a real kvx-host session of its own, with beeps and message boxes
// recorded; filling a request, typing keys as a person does, and reading back what the
// pricing input holds and what the session received (host.commands(), host.entries()).
#include "HostFixture.h"
#include "RecordingDesktop.h"
#include "toolkit/ui/BusyWait.h"
#include "shell/frmKVX.h"
#include "toolkit/PricingRequest.h"

#include <QList>
#include <QStringList>
#include <QTest>
#include <array>
#include <memory>
#include <utility>

namespace kvx::test {

// Origin OSL and the destination codes of a typed chain, in order.
inline const QStringList DestinationCodes{"LON", "FRA", "PAR", "MAD", "ROM", "ATH", "IST", "CAI", "DXB", "BKK", "SIN"};

using TypingStep = std::pair<QString, QString>;   // box name, keys

class FormFixture {
public:
    // A window starts from an empty settings store, so a request an earlier test sent
    // does not come back; tests of the store itself keep what they put there.
    enum class Store { Emptied, Kept };
    explicit FormFixture(Store store = Store::Emptied);
    ~FormFixture();

    // Runs the start-up; true when the window stayed loaded and became active.
    bool load();
    [[nodiscard]] frmKVX& form() { return *m_form; }
    frmKVX* operator->() { return m_form.get(); }
    // What the window's pricing input holds now.
    [[nodiscard]] const PricingRequest& request() { return m_form->pricingInput().request(); }

    // --- filling, as code assigns (each assignment runs the box's change reaction)
    // Steps, applied in order: "name=TEXT" sets the text of the box with that control name
    // ("cboDisc" is the discount's edit area; empty after "=" empties it), "chkName=1"/"=0"
    // ticks or unticks a check box, "+name" enables a box, "chain=N" fills origin OSL and
    // the first N destinations. A script is the same steps separated by blanks. Returns
    // false, with a warning naming it, at a step that matches nothing.
    [[nodiscard]] bool fill(const QStringList& steps);
    [[nodiscard]] bool fill(const QString& script);

    // --- typing, as a person does: each key pressed where the focus is and let go where
    // the focus is after the press
    void type(const QString& keys);
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Focuses `box` and types `keys` into it.
    void typeInto(QWidget* box, const QString& keys);
    // Types origin OSL and the first `count` destinations, starting in the origin.
    void typeChain(int count);
    // Clicks into each named box (ticking Global Routing first for its row) and types.
    [[nodiscard]] bool typeFields(const QList<TypingStep>& steps);
    // Types `keys` one by one and returns what the pricing input held for the box named
    // `name` after each.
    [[nodiscard]] QStringList typeAndWatch(const QString& keys, const QString& name);

    [[nodiscard]] QWidget* focused() const;
    [[nodiscard]] QString focusedName() const;

    HostFixture host;   // the session starts before the window and stops after it
    RecordingDesktop desktop;
    BusyWait busyWait;   // waits for the session as the program does

private:
    std::unique_ptr<frmKVX> m_form;
};

// The box of a control name; "cboDisc" names the discount's edit area.
[[nodiscard]] TextBox* boxNamed(frmKVX& form, const QString& name);
// Any control by its object name, a grid box built first if need be.
[[nodiscard]] QWidget* controlNamed(frmKVX& form, const QString& name);
// Every box of a grid row, and every text box of the window, with all the grid's columns
// built first.
[[nodiscard]] std::array<TextBox*, ColumnCount> boxesOf(const Column& row);
[[nodiscard]] QList<TextBox*> allBoxes(frmKVX& form);
// What `request` holds for the box of a control name ("txtDest(3)", "txtSales", "cboDisc").
[[nodiscard]] QString requestField(const PricingRequest& request, const QString& name);
// One texts-and-states line per box of the window, for comparing two windows.
[[nodiscard]] QStringList boxStates(frmKVX& form);

// A complete one-leg request: OSL to LON on 01SEP.
inline const QStringList OneLeg{"txtOrigin=OSL", "txtDest(0)=LON", "txtDate(0)=01SEP"};

// A three-leg request with every kind of field, as an agent types it. The point of sale
// comes from the office id.
inline const QList<TypingStep> ThreeLegs{
    {"txtOrigin", "osl"},     {"txtDest(0)", "lon"},  {"txtDest(1)", "fra"},   {"txtDest(2)", "par"},
    {"txtDate(0)", "01sep"},  {"txtDate(1)", "03sep"}, {"txtDate(2)", "05sep"}, {"txtInd(0)", "1"},
    {"txtInd(1)", "1b"},      {"txtAir(0)", "lh"},     {"txtAir(1)", "sk"},     {"txtAir(2)", "af"},
    {"txtClass(0)", "c"},     {"txtClass(1)", "y"},    {"txtClass(2)", "m"},    {"txtGlobalRouting(0)", "eh"},
    {"txtTicket", "cph"},     {"cboDisc", "ch*zz"},
};

} // namespace kvx::test
