#pragma once

#include <string>

namespace vorra::engine {

// A float in the platform's default text form: the shortest digits that read back as the same
// float, in plain notation for exponents from -4 to 14 and as "1.5E-07" / "1E+15" beyond,
// "NaN", "Infinity" and "-Infinity" for the special values.
std::string FormatNumber(float value);

}  // namespace vorra::engine
