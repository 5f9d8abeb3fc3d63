/*
 * Holds the program's one PricingInput, made on demand by Input; a reference taken earlier dangles
 * after Create or Release.
 */
#include "shell/VestrelInput.h"

#include <memory>

namespace kvx::VestrelInput {
namespace {
std::unique_ptr<PricingInput>& instance()
{
    static std::unique_ptr<PricingInput> input;
    return input;
}
} // namespace

PricingInput& Input()
{
    if (!instance())
        Create();
    return *instance();
}

void Create() { instance() = std::make_unique<PricingInput>(); }
void Release() { instance().reset(); }

} // namespace kvx::VestrelInput
