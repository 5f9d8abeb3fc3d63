#pragma once
// What each kind of box admits when typed into, as one mechanism for every row.
#include "grid/GridLayout.h"
#include "grid/TextBox.h"

namespace kvx {

[[nodiscard]] bool admits(layout::CharFilter filter, QChar upper);

// The hook of a box: the box turns bold on every typed character, admitted or not, and
// takes the character only when `filter` admits it.
[[nodiscard]] TextBox::CharacterHook filteringHook(TextBox* box, layout::CharFilter filter);

} // namespace kvx
