#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/device.h"

namespace kiv::core {

// Local date and time as the components that remember days keep it: a count of 100-nanosecond
// ticks since midnight, 1 January of year 1 (proleptic Gregorian calendar), in local time.
// Components take a LocalClock so that tests set "now"; the game's is LocalTime::Now.
using LocalClock = std::function<std::int64_t()>;

class LocalTime {
  public:
    static constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;
    static constexpr std::int64_t TICKS_PER_DAY = TICKS_PER_SECOND * 86'400;
    // 31 December 9999, 23:59:59.9999999: the last tick of the calendar kept.
    static constexpr std::int64_t MAX_TICKS = 3'155'378'975'999'999'999;

    // The system clock's time in the local time zone.
    static std::int64_t Now();

    // The ticks of a calendar date and time, or nothing when it is no such date (30 February).
    static std::optional<std::int64_t> FromCivil(int year, int month, int day, int hour, int minute,
                                                 int second);

    // Whole days from `from` to `to`, counted towards zero (a time in the future gives a
    // negative count).
    static std::int64_t WholeDaysBetween(std::int64_t from, std::int64_t to) {
        return (to - from) / TICKS_PER_DAY;
    }

    // The default text form of a date and time in the culture of `language` (its short date and
    // long time): English "12/25/2026 9:05:07 PM", German "25.12.2026 21:05:07", French
    // "25/12/2026 21:05:07", Russian "25.12.2026 21:05:07" (the hour without a leading zero).
    // Other languages use the English form. Fractions of a second are not written.
    static std::string Format(std::int64_t ticks, vorra::SystemLanguage language);
    // Reads that form back (white space at either end ignored); nothing when the text is not a
    // date and time of that form.
    static std::optional<std::int64_t> Parse(std::string_view text, vorra::SystemLanguage language);

    // A decimal 64-bit tick count within the calendar (white space at either end ignored).
    static std::optional<std::int64_t> ParseTicks(std::string_view text);
};

}  // namespace kiv::core
