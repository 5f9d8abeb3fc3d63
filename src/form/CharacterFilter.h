#pragma once
// What each kind of box admits when typed into, as one mechanism for every row.
#include "form/FormLayout.h"
#include "toolkit/ui/TextBox.h"

namespace kvx {

[[nodiscard]] bool admits(layout::CharFilter filter, QChar upper);

// The hook of a box: the box turns bold on every character entered, Backspace and refused
// ones included; Backspace always passes, and a character the filter refuses is dropped
// with one beep.
[[nodiscard]] TextBox::CharacterHook filteringHook(TextBox* box, layout::CharFilter filter);

} // namespace kvx
