/*
 * Turns local dates and times into tick counts and carries those to and from text laid out by
 * language. Format splits a count into calendar parts and writes them by the CultureForm that
 * FormOf picks. Parse walks a text through Reader by the same form and hands the parts to
 * FromCivil, which decides whether such a date exists. Nothing is kept between calls, and text
 * that does not fit gives nullopt.
 */
#include "lib/core/local_time.h"

#include <charconv>
#include <chrono>
#include <ctime>

namespace kiv::core {
namespace {

using vorra::SystemLanguage;

// Days from 1 January of year 1 to 1 January 1970.
constexpr std::int64_t DAYS_TO_1970 = 719'162;

// The parts of one culture's default form.
struct CultureForm {
    char dateSeparator;
    bool monthFirst;  // M/d/yyyy instead of dd.MM.yyyy
    bool padDate;     // dd and MM with a leading zero
    bool twelveHour;  // h:mm:ss AM/PM
    bool padHour;     // HH instead of H
};

CultureForm FormOf(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::German:
            return {'.', false, true, false, true};
        case SystemLanguage::French:
            return {'/', false, true, false, true};
        case SystemLanguage::Russian:
            return {'.', false, true, false, false};
        default:
            return {'/', true, false, true, false};
    }
}

// Pads on the left and never cuts: 5 at width 2 gives "05", while 12 at width 1 stays whole.
void AppendNumber(std::string& out, int value, int width) {
    std::string digits = std::to_string(value);
    for (int i = static_cast<int>(digits.size()); i < width; ++i) {
        out += '0';
    }
    out += digits;
}

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Reads the form's parts off the front of a text, each step failing for good once one fails.
class Reader {
  public:
    explicit Reader(std::string_view text) : rest_(text) {}

    // minDigits to maxDigits decimal digits.
    bool Number(int& value, size_t minDigits, size_t maxDigits) {
        // Takes digits greedily up to maxDigits and leaves the next one in place, so "123/" with a
        // maximum of 2 yields 12 and the separator check then fails on "3". With too few digits,
        // neither the value nor the position changes.
        size_t count = 0;
        while (count < rest_.size() && count < maxDigits && rest_[count] >= '0' &&
               rest_[count] <= '9') {
            ++count;
        }
        if (count < minDigits) {
            return false;
        }
        std::from_chars(rest_.data(), rest_.data() + count, value);
        rest_.remove_prefix(count);
        return true;
    }
    bool Char(char c) {
        if (rest_.empty() || rest_.front() != c) {
            return false;
        }
        rest_.remove_prefix(1);
        return true;
    }
    // A failed match consumes nothing, which lets Parse try " AM" and then " PM" at the same
    // place.
    bool Word(std::string_view word) {
        if (!rest_.starts_with(word)) {
            return false;
        }
        rest_.remove_prefix(word.size());
        return true;
    }
    bool AtEnd() const { return rest_.empty(); }

  private:
    std::string_view rest_;
};

}  // namespace

std::int64_t LocalTime::Now() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto sinceEpoch =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    // Microseconds since 1970 in UTC, times 10, are ticks; adding the zone's offset at this
    // instant, daylight saving included, makes them local. The count can therefore step back when
    // the clocks do.
    return DAYS_TO_1970 * TICKS_PER_DAY + sinceEpoch * 10 +
           static_cast<std::int64_t>(local.tm_gmtoff) * TICKS_PER_SECOND;
}

std::optional<std::int64_t> LocalTime::FromCivil(int year, int month, int day, int hour, int minute,
                                                 int second) {
    using namespace std::chrono;
    const year_month_day date{std::chrono::year(year), std::chrono::month(month),
                              std::chrono::day(day)};
    // ok() knows month lengths and leap years but also accepts years outside 1 to 9999, so the
    // year has its own bounds. A leap second written as 60 is refused.
    if (year < 1 || year > 9999 || !date.ok() || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59) {
        return std::nullopt;
    }
    // sys_days counts from 1970 and is negative before it: 1 January of year 1 is -719162 there
    // and becomes day 0.
    const std::int64_t days = sys_days(date).time_since_epoch().count() + DAYS_TO_1970;
    return days * TICKS_PER_DAY +
           (static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second) * TICKS_PER_SECOND;
}

std::string LocalTime::Format(std::int64_t ticks, SystemLanguage language) {
    using namespace std::chrono;
    const std::int64_t days = ticks / TICKS_PER_DAY;
    // The remainder drops fractions of a second; second 75,907 of a day becomes 21:05:07. Ticks
    // must not be negative, or the time parts would be negative too.
    const std::int64_t secondOfDay = (ticks % TICKS_PER_DAY) / TICKS_PER_SECOND;
    const year_month_day date{sys_days(std::chrono::days(days - DAYS_TO_1970))};
    const int year = static_cast<int>(date.year());
    const int month = static_cast<int>(static_cast<unsigned>(date.month()));
    const int day = static_cast<int>(static_cast<unsigned>(date.day()));
    const int hour = static_cast<int>(secondOfDay / 3600);
    const int minute = static_cast<int>(secondOfDay / 60 % 60);
    const int second = static_cast<int>(secondOfDay % 60);

    const CultureForm form = FormOf(language);
    const int dateWidth = form.padDate ? 2 : 1;
    std::string text;
    AppendNumber(text, form.monthFirst ? month : day, dateWidth);
    text += form.dateSeparator;
    AppendNumber(text, form.monthFirst ? day : month, dateWidth);
    text += form.dateSeparator;
    // Parse insists on four digits, so year 476 has to be written as "0476".
    AppendNumber(text, year, 4);
    text += ' ';
    const int shownHour = form.twelveHour ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
    AppendNumber(text, shownHour, form.padHour ? 2 : 1);
    text += ':';
    AppendNumber(text, minute, 2);
    text += ':';
    AppendNumber(text, second, 2);
    if (form.twelveHour) {
        text += hour < 12 ? " AM" : " PM";
    }
    return text;
}

std::optional<std::int64_t> LocalTime::Parse(std::string_view text, SystemLanguage language) {
    const CultureForm form = FormOf(language);
    Reader read(Trim(text));
    int first = 0;
    int second = 0;
    int year = 0;
    int hour = 0;
    int minute = 0;
    int seconds = 0;
    // The chain stops at the first mismatch, so no part is read from a wrong position. One-digit
    // days, months and hours are accepted even where Format pads them; minutes and seconds need
    // two digits.
    if (!read.Number(first, 1, 2) || !read.Char(form.dateSeparator) || !read.Number(second, 1, 2) ||
        !read.Char(form.dateSeparator) || !read.Number(year, 4, 4) || !read.Char(' ') ||
        !read.Number(hour, 1, 2) || !read.Char(':') || !read.Number(minute, 2, 2) ||
        !read.Char(':') || !read.Number(seconds, 2, 2)) {
        return std::nullopt;
    }
    if (form.twelveHour) {
        const bool morning = read.Word(" AM");
        if (!morning && !read.Word(" PM")) {
            return std::nullopt;
        }
        if (hour < 1 || hour > 12) {
            return std::nullopt;
        }
        // 12 % 12 is 0, so 12 AM becomes 0, 12 PM stays 12 and 9 PM becomes 21.
        hour = hour % 12 + (morning ? 0 : 12);
    }
    if (!read.AtEnd()) {
        return std::nullopt;
    }
    // Ranges are left to FromCivil: "25/12/2026" read month first fails there as month 25.
    const int month = form.monthFirst ? first : second;
    const int day = form.monthFirst ? second : first;
    return FromCivil(year, month, day, hour, minute, seconds);
}

std::optional<std::int64_t> LocalTime::ParseTicks(std::string_view text) {
    text = Trim(text);
    std::int64_t ticks = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
    // from_chars stops at the first non-digit without an error, so the end check is what refuses
    // "12a". A number too large for 64 bits sets the error, and a minus sign is read but then
    // refused by the range.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || ticks < 0 ||
        ticks > MAX_TICKS) {
        return std::nullopt;
    }
    return ticks;
}

}  // namespace kiv::core
