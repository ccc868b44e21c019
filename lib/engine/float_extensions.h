#pragma once

namespace kiv::engine {

// Float comparisons with a tolerance.
class FloatExtensions {
  public:
    // True when oldValue already equals val; otherwise writes val into oldValue.
    static bool CompareAndSet(float val, float& oldValue);
    // |a - b| < precision.
    static bool EqualsWithPrecision(float a, float b, float precision);
    // |a - b| <= margin.
    static bool Approx(float a, float b, float margin);
};

}  // namespace kiv::engine
