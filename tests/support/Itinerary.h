#pragma once
// A typed itinerary for tests that need some columns open: origin OSL and up to eleven
// destinations, each typed as a person would.
#include "FormFixture.h"

#include <QStringList>

namespace kvx::test {

inline const QStringList DestinationCodes{"LON", "FRA", "PAR", "MAD", "ROM", "ATH", "IST", "CAI", "DXB", "BKK", "SIN"};

// Types origin OSL and the first `count` destinations, starting in the origin.
inline void typeChain(FormFixture& fx, int count)
{
    fx->txtOrigin->setFocus();
    fx.type(QStringLiteral("osl"));
    for (int k = 0; k < count; ++k)
        fx.type(DestinationCodes[k].toLower());
}

// Focuses `box` and types `keys` into it.
inline void typeInto(FormFixture& fx, QWidget* box, const QString& keys)
{
    box->setFocus();
    fx.type(keys);
}

} // namespace kvx::test
