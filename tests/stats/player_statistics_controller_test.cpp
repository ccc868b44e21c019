/*
 * Checks that the game counts and the client id are kept in a preferences store under fixed keys,
 * that they survive reopening the file, and that the id is the text of a number in the device
 * language. The controller works on whichever store was last given to UseStore, so the fixture
 * points it at a store in its own folder and detaches it afterwards. Tests of a restart call Save
 * and then Open, because autosave is off. The value of a new id is not known beforehand, so its
 * shape is tested with IsNumberText, while the last test gives FormatClientId fixed doubles and
 * compares exact texts.
 */
#include "stats/player_statistics_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/device.h"
#include "platform/engine/prefs/preferences_store.h"
#include "tests/prefs/temp_folder.h"

namespace {

using vorra::PreferencesStore;
using vorra::SystemLanguage;

// The shape of the platform's text of a number in [0, 1): "0", "0.ddd" with at most 15
// significant digits, or "d.dddE-dd" for the smallest ones.
bool IsNumberText(const std::string& text, char separator) {
    const auto digits = [](std::string_view part) {
        // all_of is true for an empty range, so the test for emptiness is what rejects ".5", "0."
        // and "1E-".
        return !part.empty() &&
               std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const size_t exponent = text.find("E-");
    // Without an exponent find gives npos, and the whole text becomes the mantissa. "1.2345E-05"
    // splits into "1.2345" and the digits "05".
    const std::string_view mantissa = std::string_view(text).substr(0, exponent);
    if (exponent != std::string::npos && !digits(std::string_view(text).substr(exponent + 2))) {
        return false;
    }
    // A separator of another culture is not found here and stays in the whole part: "0,5" checked
    // with '.' fails the digit test below.
    const size_t point = mantissa.find(separator);
    const std::string_view whole = mantissa.substr(0, point);
    // A plain number below 1 must start with 0, so "1" is refused. With an exponent another digit
    // may lead, as in "1.2345E-05".
    if (!digits(whole) || whole.size() != 1 || (exponent == std::string::npos && whole != "0")) {
        return false;
    }
    if (point == std::string_view::npos) {
        return true;
    }
    const std::string_view fraction = mantissa.substr(point + 1);
    // The emptiness check inside digits runs first, which makes back() valid. A trailing zero is
    // refused because the format drops them.
    if (!digits(fraction) || fraction.back() == '0') {
        return false;
    }
    // Leading zeros after "0." are no significant digits.
    const size_t significant =
        whole == "0" ? fraction.size() - fraction.find_first_not_of('0') : fraction.size() + 1;
    // For "0.00012345" the fraction has 8 digits and the first nonzero one is at index 3, which
    // leaves 5. For "1.2345E-05" the whole digit counts too: 4 + 1 = 5.
    return significant <= 15;
}

// Each test counts in a store of its own in a temporary folder.
class PlayerStatistics : public ::testing::Test {
  protected:
    void SetUp() override { Open(); }
    // store_ is destroyed after TearDown, so the controller has to let go of it here or it would
    // be left with a dangling pointer.
    void TearDown() override { PlayerStatisticsController::UseStore(nullptr); }

    // (Re)opens the store from its file, as the next start of the game would.
    void Open() {
        // The controller is detached before the store it uses is destroyed. The explicit reset
        // also ends the old store before the new one is built on the same file; assigning the new
        // one directly would let both exist for a moment.
        PlayerStatisticsController::UseStore(nullptr);
        store_.reset();
        PreferencesStore::Autosave manual;
        manual.enabled = false;
        store_ = std::make_unique<PreferencesStore>(folder_.Path() / "preferences.json", manual);
        PlayerStatisticsController::UseStore(store_.get());
    }

    // Declared before store_ so that it is destroyed after it, and the same folder serves each
    // reopening within a test.
    vorra::test::TempFolder folder_;
    std::unique_ptr<PreferencesStore> store_;
};

TEST_F(PlayerStatistics, AnEmptyStoreCountsZeroAndReadingWritesNothing) {
    EXPECT_EQ(&PlayerStatisticsController::Store(), store_.get());
    EXPECT_EQ(PlayerStatisticsController::GamesStarted(), 0);
    EXPECT_EQ(PlayerStatisticsController::GamesWon(), 0);
    EXPECT_EQ(PlayerStatisticsController::GamesLost(), 0);
    // The keys are looked up after the getters ran, so a getter that stored its default of 0 would
    // be caught.
    for (const char* key : {"games_started", "games_won", "games_lost", "client_id"}) {
        EXPECT_FALSE(store_->HasKey(key)) << key;
    }
}

TEST_F(PlayerStatistics, CountsAddUpUnderTheirKeysAndSurviveARestart) {
    for (int i = 0; i < 3; ++i) {
        PlayerStatisticsController::IncGamesStarted();
    }
    PlayerStatisticsController::IncGamesWon();
    PlayerStatisticsController::IncGamesWon();
    PlayerStatisticsController::IncGamesLost();
    // A key without a getter of its own can be counted as well, and its first increment stores 1.
    PlayerStatisticsController::IncValue("jokers_granted");

    store_->Save();
    Open();
    EXPECT_EQ(PlayerStatisticsController::GamesStarted(), 3);
    EXPECT_EQ(PlayerStatisticsController::GamesWon(), 2);
    EXPECT_EQ(PlayerStatisticsController::GamesLost(), 1);
    // Reading by literal key pins the names: renaming one would make existing players' counts
    // start from zero again.
    EXPECT_EQ(store_->GetInt("games_started"), 3);
    EXPECT_EQ(store_->GetInt("games_won"), 2);
    EXPECT_EQ(store_->GetInt("games_lost"), 1);
    EXPECT_EQ(store_->GetInt("jokers_granted"), 1);
}

TEST_F(PlayerStatistics, IncValueStartsFromTheStoredCountAndNeverWraps) {
    store_->SetInt("games_won", 41);
    PlayerStatisticsController::IncGamesWon();
    EXPECT_EQ(PlayerStatisticsController::GamesWon(), 42);

    // A float under the same key is another value; the count is the integer.
    store_->SetFloat("games_lost", 7.5f);
    // The float is not a starting point: the count goes from 0 to 1, not to 8, and 7.5 stays
    // stored beside it.
    PlayerStatisticsController::IncGamesLost();
    EXPECT_EQ(PlayerStatisticsController::GamesLost(), 1);
    EXPECT_EQ(store_->GetFloat("games_lost"), 7.5f);

    // At the largest int32 value another increment has to leave the count as it is.
    store_->SetInt("games_started", std::numeric_limits<int32_t>::max());
    PlayerStatisticsController::IncGamesStarted();
    EXPECT_EQ(PlayerStatisticsController::GamesStarted(), std::numeric_limits<int32_t>::max());
}

TEST_F(PlayerStatistics, ClientIdIsMadeOnceAndNeverChanges) {
    // English fixes the separator to a point. std::stod below would stop at a comma in the default
    // C locale and read "0,25" as 0, which would still pass the range checks.
    const vorra::ScopedLanguage english(SystemLanguage::English);
    const std::string id = PlayerStatisticsController::ClientId();
    EXPECT_TRUE(IsNumberText(id, '.')) << id;
    const double value = std::stod(id);
    EXPECT_GE(value, 0.0);
    EXPECT_LT(value, 1.0);
    EXPECT_EQ(store_->GetString("client_id"), id);
    EXPECT_EQ(PlayerStatisticsController::ClientId(), id);

    store_->Save();
    Open();
    EXPECT_EQ(PlayerStatisticsController::ClientId(), id);
    // The counts do not touch the id.
    PlayerStatisticsController::IncGamesWon();
    EXPECT_EQ(PlayerStatisticsController::ClientId(), id);
}

TEST_F(PlayerStatistics, AStoredClientIdIsKeptAndAnEmptyOneIsReplaced) {
    // The stored text is returned as it stands, neither parsed nor rewritten for the current
    // language.
    store_->SetString("client_id", "0,25");
    EXPECT_EQ(PlayerStatisticsController::ClientId(), "0,25");

    store_->SetString("client_id", "");
    const std::string made = PlayerStatisticsController::ClientId();
    EXPECT_FALSE(made.empty());
    EXPECT_EQ(store_->GetString("client_id"), made);
}

TEST_F(PlayerStatistics, ClientIdsOfTwoInstallationsDiffer) {
    const std::string first = PlayerStatisticsController::ClientId();
    // Without the key the store looks like that of a new installation, so a different id also
    // shows that the old one is not remembered elsewhere.
    store_->DeleteKey("client_id");
    EXPECT_NE(PlayerStatisticsController::ClientId(), first);
}

TEST_F(PlayerStatistics, ClientIdIsWrittenInTheDeviceCulture) {
    const vorra::ScopedLanguage german(SystemLanguage::German);
    const std::string id = PlayerStatisticsController::ClientId();
    EXPECT_TRUE(IsNumberText(id, ',')) << id;
    // "0" has no separator and passes IsNumberText, so the comma is looked for separately.
    EXPECT_NE(id.find(','), std::string::npos) << id;
}

// FormatClientId gets both value and language as arguments, so this test needs no store and no
// fixture.
TEST(PlayerStatisticsFormat, WritesTheDefaultTextFormOfADouble) {
    struct Case {
        double value;
        SystemLanguage language;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {0.5, SystemLanguage::English, "0.5"},
        {0.0, SystemLanguage::English, "0"},
        {0.25, SystemLanguage::Unknown, "0.25"},
        // 15 significant digits, rounded, trailing zeros dropped.
        {0.123456789012345678, SystemLanguage::English, "0.123456789012346"},
        {0.9999999999999999, SystemLanguage::English, "1"},
        {0.100000000000000006, SystemLanguage::English, "0.1"},
        {0.0001, SystemLanguage::English, "0.0001"},
        {0.00012345, SystemLanguage::English, "0.00012345"},
        // Below 1E-4 the platform switches to an exponent of at least two digits.
        {0.000012345, SystemLanguage::English, "1.2345E-05"},
        {1.0 / 3.0 * 1e-7, SystemLanguage::English, "3.33333333333333E-08"},
        {0x1p-53, SystemLanguage::English, "1.11022302462516E-16"},
        // The culture's decimal separator.
        {0.5, SystemLanguage::German, "0,5"},
        {0.123456789012345678, SystemLanguage::French, "0,123456789012346"},
        {0.000012345, SystemLanguage::Russian, "1,2345E-05"},
        {0.75, SystemLanguage::Italian, "0,75"},
        {0.75, SystemLanguage::Japanese, "0.75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(PlayerStatisticsController::FormatClientId(c.value, c.language), c.expected);
    }
}

}  // namespace
