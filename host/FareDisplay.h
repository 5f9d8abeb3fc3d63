#pragma once
// The informative-pricing display kvx-host answers with: the journey (a mirror's way back
// included), a deterministic fare worked out from the great-circle distances of the route,
// taxes and a total.
#include "AirportDirectory.h"
#include "toolkit/CommandGrammar.h"

namespace kvx {

[[nodiscard]] QString renderFareDisplay(const ParsedCommand& command, const AirportDirectory& directory);

} // namespace kvx
