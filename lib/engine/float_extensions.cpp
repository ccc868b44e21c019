/*
 * Compares floats exactly or by absolute difference; a NaN makes each comparison false, so
 * CompareAndSet then writes the value and returns false.
 */
#include "lib/engine/float_extensions.h"

#include <cmath>

namespace kiv::engine {

bool FloatExtensions::CompareAndSet(float val, float& oldValue) {
    if (oldValue == val) {
        return true;
    }
    oldValue = val;
    return false;
}

bool FloatExtensions::EqualsWithPrecision(float a, float b, float precision) {
    // Being strict, a precision of 0 rejects even equal values, whereas Approx accepts them with a
    // margin of 0.
    return std::fabs(a - b) < precision;
}

bool FloatExtensions::Approx(float a, float b, float margin) {
    return std::fabs(a - b) <= margin;
}

}  // namespace kiv::engine
