/*
 * Turns each report from the window into a new OK state by asking the request for facts, then
 * passes that state to the apply callback through set().
 */
#include "toolkit/OkRules.h"

#include "toolkit/PricingInput.h"

namespace kvx {

OkRules::OkRules(const PricingInput& request, Apply apply) : m_request(request), m_apply(std::move(apply)) {}

void OkRules::set(bool enabled, bool isDefault)
{
    // Shown every time: the button is the window's, and focus may have moved the default
    // role meanwhile.
    m_state = {enabled, isDefault};
    m_apply(m_state);
}

void OkRules::destinationChanged()
{
    if (!m_request.firstLegComplete())
        dropDefault();
    else if (m_request.anyNeedsDate())
        disable();
}

void OkRules::dateRowPassed()
{
    // The search runs from the last column down and stops at the first that decides: with column 1
    // dated and column 2 filled but undated, column 2 disables OK.
    for (int k = ColumnCount - 1; k >= 0; --k) {
        if (m_request.isSurfaceLeg(k))
            continue;
        if (m_request.dateComplete(k)) {
            enable();
            return;
        }
        if (m_request.hasDestination(k)) {
            disable();
            return;
        }
    }
}

void OkRules::destinationKeyReleased()
{
    if (m_request.firstLegComplete())
        makeDefault();
    if (m_request.anyNeedsDate(ColumnCount - 2))
        disable();
}

void OkRules::requestRestored()
{
    if (m_request.firstLegComplete())
        makeDefault();
}

void OkRules::cleared() { dropDefault(); }

} // namespace kvx
