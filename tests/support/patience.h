#pragma once

// How much longer than usual this run lets a wait for a state take. The sanitizer build runs every
// program several times slower (each memory access checked, each allocation recorded with its whole
// stack), so its test run sets VQ_WAIT_FACTOR (CMakePresets.json, the asan test preset); the walks
// in Python read the same variable. Unset: 1. Only the bounds stretch: every wait still ends as
// soon as its state holds.

#include <QtGlobal>

namespace vq::test {

inline int waitFactor()
{
    static const int factor = [] {
        bool ok = false;
        const int value = qEnvironmentVariableIntValue("VQ_WAIT_FACTOR", &ok);
        return ok && value > 1 ? value : 1;
    }();
    return factor;
}

// A bound of `milliseconds` in an ordinary run, stretched by the run's factor.
inline int patient(int milliseconds)
{
    return milliseconds * waitFactor();
}

} // namespace vq::test
