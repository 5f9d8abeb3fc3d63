#pragma once
// The full request of the benchmarks: eleven destinations, every leg with a date, an
// airline and a class, an indicator, a point of sale and a point of ticketing. Its command
// takes exactly the 162 characters the window sends at most:
// FQIOSL-LON01SEP+BAC-FRA03SEP+LHC-PAR05SEP:1B+AFY-AMS07SEP+KLY-…-CAI21SEP+MSY/SOSL/TCPH
#include "toolkit/PricingRequest.h"

#include <QList>
#include <QStringList>
#include <utility>

namespace kvx {
class PricingInput;
}

namespace kvx::bench {

[[nodiscard]] const PricingRequest& fullRequest();
void fill(PricingInput& input, const PricingRequest& request = fullRequest());

// The request's grid as an agent types it: the box clicked into, then the keys, which
// carry on into the next boxes as each one fills (origin and destinations in one run,
// then the dates, airlines and classes row by row).
using TypingRun = std::pair<QString, QString>;   // object name of the first box, keys
[[nodiscard]] QList<TypingRun> typingRuns(const PricingRequest& request = fullRequest());

// The request as assignments to the window's boxes ("txtDest(3)=AMS"), row by row from the
// destinations on; "cboDisc" names the discount's edit area.
[[nodiscard]] QStringList assignments(const PricingRequest& request = fullRequest());

} // namespace kvx::bench
