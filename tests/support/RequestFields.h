#pragma once
// Filling the window's boxes by control name: as code assigns them ("txtDest(3)=FRA",
// each assignment runs the box's change reaction), or as a person types them (a click into
// the box, then the keys).
#include <QList>
#include <QStringList>
#include <utility>

namespace kvx {
class frmKVX;
class TextBox;
} // namespace kvx

namespace kvx::test {

class FormFixture;

// "cboDisc" names the discount box's edit area.
[[nodiscard]] TextBox* boxNamed(frmKVX& form, const QString& name);
// Returns false (with a warning naming it) when a name matches no box.
[[nodiscard]] bool setFields(frmKVX& form, const QStringList& assignments);

using TypingStep = std::pair<QString, QString>;   // box name, keys
[[nodiscard]] bool typeFields(FormFixture& fx, const QList<TypingStep>& steps);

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
