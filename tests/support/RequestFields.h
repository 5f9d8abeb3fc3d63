#pragma once
// Puts texts into the window's boxes by control name ("txtDest(3)=FRA", "cboDisc=CH"), the
// way code assigns them: each assignment runs the box's change reaction.
#include <QStringList>

namespace kvx {
class frmKVX;
class TextBox;
} // namespace kvx

namespace kvx::test {

[[nodiscard]] TextBox* boxNamed(frmKVX& form, const QString& name);
// Returns false (with a warning naming it) when a name matches no box.
[[nodiscard]] bool setFields(frmKVX& form, const QStringList& assignments);

// A complete one-leg request: OSL to LON on 01SEP.
inline const QStringList OneLeg{"txtOrigin=OSL", "txtDest(0)=LON", "txtDate(0)=01SEP"};

} // namespace kvx::test
