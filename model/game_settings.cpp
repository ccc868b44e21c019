/*
 * Turns settings into a line of readable text, with floats in their shortest form.
 */
#include "model/game_settings.h"

#include <array>
#include <charconv>

namespace Marlix {

std::string FormatFloat(float value) {
    std::array<char, 32> buffer{};
    // to_chars writes no terminating zero, so result.ptr marks the end of the text.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string GameSettings::ToString() const {
    return std::string("[GameSettings: RandomPhases=") + (RandomPhases ? "True" : "False") +
           ", Difficulty=" + FormatFloat(Difficulty) + ", Players=" + std::to_string(Players) + "]";
}

}  // namespace Marlix
