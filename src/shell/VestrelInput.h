#pragma once
// The one pricing-input instance of the program, reachable from every reaction.
#include "toolkit/PricingInput.h"

namespace kvx::VestrelInput {

// The current instance; a new one is made on first use.
[[nodiscard]] PricingInput& Input();
void Create();    // replaces the current instance by a new, empty one
void Release();

} // namespace kvx::VestrelInput
