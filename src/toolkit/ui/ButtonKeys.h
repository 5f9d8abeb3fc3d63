#pragma once
// The keys of a dialog's buttons. Enter on a focused push button presses that button, as
// Space does; only in a box does Enter go to the dialog's default button. The buttons keep
// autoDefault off, so Qt never makes one the default on its own when the dialog is shown.
// An access key (Alt with a caption's marked letter) presses its button or check box at
// once, and an Alt chord that no access key and no control takes beeps.
class QDialog;

namespace kvx {

// Applies the Enter rule to every push button of `dialog` and turns their autoDefault off.
void pressFocusedButtonOnEnter(QDialog& dialog);

// Applies the access-key rules to every button and check box of `dialog`; call it once the
// captions are set.
void pressAccessKeysAtOnce(QDialog& dialog);

} // namespace kvx
