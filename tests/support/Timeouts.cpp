/*
 * Multiplies the built-in factor by the environment's, once per process; an unset, unreadable or
 * non-positive value counts as 1.
 */
#include "Timeouts.h"

#include <QtGlobal>

#ifndef KVX_TEST_TIME_SCALE
#define KVX_TEST_TIME_SCALE 1
#endif

namespace kvx::test {

int timeScale()
{
    static const int scale = [] {
        bool ok = false;
        const int extra = qEnvironmentVariableIntValue("KVX_TEST_TIME_SCALE", &ok);
        return KVX_TEST_TIME_SCALE * (ok && extra > 0 ? extra : 1);
    }();
    return scale;
}

} // namespace kvx::test
