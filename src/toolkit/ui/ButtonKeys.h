#pragma once
// Enter on a focused push button presses that button, as Space does. Only in a box does
// Enter go to the dialog's default button. The buttons keep autoDefault off, so Qt never
// makes one the default on its own when the dialog is shown.
class QDialog;

namespace kvx {

// Applies the rule to every push button of `dialog` and turns their autoDefault off.
void pressFocusedButtonOnEnter(QDialog& dialog);

} // namespace kvx
