#pragma once
// The face the windows were designed with, or the closest one with the same metrics where
// it is missing.
#include <QFont>

namespace kvx {

[[nodiscard]] QFont dialogFont(bool bold = false);

} // namespace kvx
