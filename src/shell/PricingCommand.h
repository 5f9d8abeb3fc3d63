#pragma once
// The finished request, rendered and sent to the terminal session.
#include "toolkit/PricingRequest.h"

#include <QString>

namespace kvx {

class HostSession;
class PricingInput;

// Maps the discount list's two fare options to their codes, fetches the command (the
// mirrored one when `mirrorReturn`) and sends it; returns the session's answer. Raises the
// too-long error for a line beyond MaxCommandLength, "Failed to send Vestrel Command." for
// any other failure.
QString SendPricingCommand(PricingInput& input, HostSession& session, bool mirrorReturn);

} // namespace kvx
