// Local date and time as the day-counting components keep it: the culture forms of the four
// languages, read back; the tick counts; and the delayed action's days since the first start.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/core/local_time.h"
#include "lib/engine/delayed_action.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefs/preferences_store.h"
#include "platform/engine/testing/harness.h"
#include "tests/prefs/temp_folder.h"

namespace {

using kiv::core::LocalTime;
using vorra::SystemLanguage;

// Shorthand for dates that exist: value() throws when FromCivil returns nothing, so impossible
// dates have to be tested on FromCivil itself.
std::int64_t At(int year, int month, int day, int hour, int minute, int second) {
    return LocalTime::FromCivil(year, month, day, hour, minute, second).value();
}

TEST(LocalTime, TicksCountFromTheFirstDayOfYearOne) {
    EXPECT_EQ(At(1, 1, 1, 0, 0, 0), 0);
    // 719,162 days lie between the two dates; times 86,400 seconds and 10,000,000 ticks per second
    // that gives this number.
    EXPECT_EQ(At(1970, 1, 1, 0, 0, 0), 621'355'968'000'000'000);
    // MAX_TICKS is the last tick of the year 9999 and is itself still a valid time.
    EXPECT_EQ(At(9999, 12, 31, 23, 59, 59) + LocalTime::TICKS_PER_SECOND - 1, LocalTime::MAX_TICKS);
    // 2026 is no leap year and 2028 is. An impossible day gives no value instead of rolling over
    // into March.
    EXPECT_FALSE(LocalTime::FromCivil(2026, 2, 29, 0, 0, 0));
    EXPECT_TRUE(LocalTime::FromCivil(2028, 2, 29, 0, 0, 0));
}

TEST(LocalTime, EachCultureWritesItsDefaultFormAndReadsItBack) {
    struct Case {
        SystemLanguage language;
        std::int64_t ticks;
        const char* text;
    };
    // The hours are picked for the 12-hour clock, where 0:30 is written 12:30 AM and 12:00 stays
    // 12 PM, and for the leading zero, which German and French write before a single-digit hour
    // and Russian does not.
    const std::vector<Case> cases = {
        {SystemLanguage::English, At(2026, 12, 7, 21, 5, 7), "12/7/2026 9:05:07 PM"},
        {SystemLanguage::English, At(2026, 3, 2, 0, 30, 0), "3/2/2026 12:30:00 AM"},
        {SystemLanguage::English, At(2026, 3, 2, 12, 0, 59), "3/2/2026 12:00:59 PM"},
        {SystemLanguage::German, At(2026, 3, 2, 8, 5, 7), "02.03.2026 08:05:07"},
        {SystemLanguage::French, At(2026, 3, 2, 8, 5, 7), "02/03/2026 08:05:07"},
        {SystemLanguage::Russian, At(2026, 3, 2, 8, 5, 7), "02.03.2026 8:05:07"},
        {SystemLanguage::Russian, At(2026, 11, 30, 23, 59, 0), "30.11.2026 23:59:00"},
        // A language without texts of its own takes the English form.
        {SystemLanguage::Italian, At(2026, 3, 2, 8, 5, 7), "3/2/2026 8:05:07 AM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LocalTime::Format(c.ticks, c.language), c.text);
        // Reading back gives the exact ticks because every case falls on a whole second.
        EXPECT_EQ(LocalTime::Parse(c.text, c.language), c.ticks);
    }
    // Fractions of a second are dropped.
    EXPECT_EQ(LocalTime::Format(At(2026, 3, 2, 8, 5, 7) + 9'999'999, SystemLanguage::German),
              "02.03.2026 08:05:07");
    // Blanks and line ends around the text are ignored.
    EXPECT_EQ(LocalTime::Parse("  02.03.2026 08:05:07\n", SystemLanguage::German),
              At(2026, 3, 2, 8, 5, 7));
}

TEST(LocalTime, TextsOfAnotherFormAreNoDate) {
    struct Case {
        SystemLanguage language;
        const char* text;
    };
    // The last three cases are near misses of an otherwise right form: text after the time, a year
    // of two digits, and a minute of one digit.
    const std::vector<Case> cases = {
        {SystemLanguage::English, ""},
        {SystemLanguage::English, "yesterday"},
        {SystemLanguage::English, "12/7/2026 21:05:07"},     // no AM or PM
        {SystemLanguage::English, "12/7/2026 13:05:07 PM"},  // no such hour
        {SystemLanguage::English, "2/30/2026 9:05:07 AM"},   // no such day
        {SystemLanguage::French, "12/7/2026 9:05:07 PM"},    // English in French
        {SystemLanguage::French, "30/13/2026 09:05:07"},     // no such month
        {SystemLanguage::German, "02.03.2026 08:05:07 extra"},
        {SystemLanguage::German, "02.03.26 08:05:07"},
        {SystemLanguage::Russian, "02.03.2026 8:5:07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(LocalTime::Parse(c.text, c.language));
    }
}

TEST(LocalTime, TickCountsAreDecimalNumbersWithinTheCalendar) {
    EXPECT_EQ(LocalTime::ParseTicks(" 639338340075111520 "), 639'338'340'075'111'520);
    EXPECT_EQ(LocalTime::ParseTicks("0"), 0);
    // The two long numbers fail for different reasons: the first is one more than MAX_TICKS, the
    // second does not even fit into 64 bits.
    for (const char* text :
         {"", "  ", "abc", "12x", "-1", "1e9", "3155378976000000000", "99999999999999999999"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(LocalTime::ParseTicks(text));
    }
}

TEST(LocalTime, WholeDaysCountTowardsZero) {
    const std::int64_t monday = At(2026, 3, 2, 9, 0, 0);
    // One second short of two full days counts as one day.
    EXPECT_EQ(LocalTime::WholeDaysBetween(monday, At(2026, 3, 4, 8, 59, 59)), 1);
    EXPECT_EQ(LocalTime::WholeDaysBetween(monday, At(2026, 3, 4, 9, 0, 0)), 2);
    // Going back by one second less than a day gives 0, where rounding down would give -1.
    EXPECT_EQ(LocalTime::WholeDaysBetween(monday, At(2026, 3, 1, 9, 0, 1)), 0);
    EXPECT_EQ(LocalTime::WholeDaysBetween(monday, At(2026, 2, 28, 9, 0, 0)), -2);
}

// Starts of a scene with one delayed action on a clock the test sets, over one preferences
// file.
class DelayedActionStarts : public ::testing::Test {
  protected:
    DelayedActionStarts() {
        // The builder runs at each LoadScene, so every start gets a new component while the
        // preferences, the clock value and the counter live on in the fixture.
        harness.Register("scene", [this](vorra::engine::Engine& engine) {
            vorra::engine::GameObject& holder = engine.CreateObject("Holder");
            auto& delayed = holder.AddComponent<kiv::engine::DelayedAction>();
            delayed.daysAfterFirstRun = 3;
            // Reads the fixture's field at the time of the call, so a test moves the clock by
            // assigning now.
            delayed.clock = [this] { return now; };
            delayed.preferences = &preferences;
            delayed.action.AddListener([this] { ++fired; });
            // Known only once the scene has been built; before the first Start the key is empty.
            key = delayed.PreferenceKey();
        });
    }
    // One start; true when the action fired.
    bool Start() {
        // Compares the counter around the load, so the action must fire during LoadScene itself to
        // be noticed.
        const int before = fired;
        harness.LoadScene("scene");
        return fired > before;
    }

    vorra::test::TempFolder folder;
    // Members are built in this order and destroyed in reverse: the file path needs the folder,
    // and the component holds a pointer to the preferences, which therefore must outlive the
    // harness.
    vorra::PreferencesStore preferences{folder.Path() / "preferences.json"};
    vorra::engine::testing::Harness harness;
    std::int64_t now = At(2026, 3, 2, 9, 0, 0);
    int fired = 0;
    std::string key;
};

TEST_F(DelayedActionStarts, FiresOnEveryStartFromThreeDaysAfterTheFirst) {
    const std::int64_t first = now;
    EXPECT_FALSE(Start());
    // The first start stores its own time as a decimal tick count and does not fire.
    EXPECT_EQ(preferences.GetString(key), std::to_string(first));
    now = first + 2 * LocalTime::TICKS_PER_DAY;
    EXPECT_FALSE(Start());
    // One tick short of three days still counts as two whole days.
    now = first + 3 * LocalTime::TICKS_PER_DAY - 1;
    EXPECT_FALSE(Start());
    now = first + 3 * LocalTime::TICKS_PER_DAY;
    EXPECT_TRUE(Start());
    // Once the days have passed, the action fires again at later starts, not just once.
    now += LocalTime::TICKS_PER_SECOND;
    EXPECT_TRUE(Start());
    // The first start stays the one kept.
    EXPECT_EQ(preferences.GetString(key), std::to_string(first));
}

TEST_F(DelayedActionStarts, KeepsItsKeyAcrossRunsAndFindsItAgain) {
    // Fills in key; on an empty one the substr below would throw.
    Start();
    const std::string first = key;
    EXPECT_EQ(first.substr(first.size() - 8), "firstRun");
    // The first character that is no digit is where the eight letters of "firstRun" begin, so all
    // before it is digits.
    EXPECT_EQ(first.find_first_not_of("0123456789"), first.size() - 8);
    // Another engine, as at the next run of the game: the same key.
    vorra::engine::testing::Harness next;
    // The expectations inside run only when LoadScene calls this builder at the end of the test.
    next.Register("scene", [&](vorra::engine::Engine& engine) {
        auto& delayed = engine.CreateObject("Holder").AddComponent<kiv::engine::DelayedAction>();
        delayed.preferences = &preferences;
        EXPECT_EQ(delayed.PreferenceKey(), first);
        // An action on an object of another name gets a key of its own, so the two do not share a
        // stored first start.
        auto& other = engine.CreateObject("Other").AddComponent<kiv::engine::DelayedAction>();
        other.preferences = &preferences;
        EXPECT_NE(other.PreferenceKey(), first);
    });
    next.LoadScene("scene");
}

TEST_F(DelayedActionStarts, AStoredValueThatIsNoTickCountFiresNothing) {
    // A normal first start comes first, so that key is known and there is a stored value to
    // overwrite.
    Start();
    vorra::LogCapture log;
    for (const char* stored : {"soon", "12:00", "-5"}) {
        SCOPED_TRACE(stored);
        preferences.SetString(key, stored);
        // Ten more days pass each time, well over the three needed, so only the unreadable value
        // can hold the action back.
        now += 10 * LocalTime::TICKS_PER_DAY;
        EXPECT_FALSE(Start());
        // The bad text is left as it was, not replaced by a new first start.
        EXPECT_EQ(preferences.GetString(key), stored);
    }
    size_t logged = 0;
    for (const std::string& line : log.Texts()) {
        // Counts only the matching lines, so other messages in the log do not disturb the result.
        logged += line.find("is not a tick count") != std::string::npos ? 1 : 0;
    }
    // One message for each of the three bad values.
    EXPECT_EQ(logged, 3u);
}

TEST_F(DelayedActionStarts, AFirstStartInTheFutureWaitsForItsDays) {
    Start();
    // The stored first start now lies 30 days ahead, so the days passed come out as -30, which is
    // below 3.
    now -= 30 * LocalTime::TICKS_PER_DAY;  // the clock was set back
    EXPECT_FALSE(Start());
    EXPECT_FALSE(Start());
}

}  // namespace
