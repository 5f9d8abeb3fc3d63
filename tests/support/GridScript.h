#pragma once
// Brings the main window into a state from one line of text and strikes keys the way a
// keyboard delivers them.
//
// A script is a list of steps separated by blanks, applied in order, each through the
// same reactions as typing or clicking:
//   chain=N       origin OSL and destinations 0 to N-1 filled (LON FRA PAR ...)
//   name=TEXT     text of the box with that object name (empty after "=": emptied)
//   name=1 / =0   tick or untick the check box with that name
//   +name         enable the box with that name
#include <QString>
#include <Qt>

namespace kvx {
class frmKVX;
}

namespace kvx::test {

void applyScript(frmKVX& form, const QString& script);

// The press goes to the widget with the focus and the release to the widget that has the
// focus after it, as when a person presses and lets go of a key.
void strike(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace kvx::test
