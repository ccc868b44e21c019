#include "stats/player_statistics_controller.h"

#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <exception>
#include <limits>
#include <mutex>
#include <random>

#include "platform/engine/prefs/preferences_store.h"

namespace {

std::atomic<vorra::PreferencesStore*> givenStore{nullptr};
// Two screens asking at once must not make two ids.
std::mutex clientIdMutex;

// The reference platform writes numbers in the device's culture. Every culture of the languages
// the device can report separates decimals with a comma, except English, the East Asian
// languages, Arabic and Hebrew (whose cultures write a point) and an unknown language, which
// writes as the invariant culture does.
bool UsesDecimalComma(vorra::SystemLanguage language) {
    using vorra::SystemLanguage;
    switch (language) {
        case SystemLanguage::Unknown:
        case SystemLanguage::English:
        case SystemLanguage::Japanese:
        case SystemLanguage::Chinese:
        case SystemLanguage::Korean:
        case SystemLanguage::Arabic:
        case SystemLanguage::Hebrew:
            return false;
        default:
            return true;
    }
}

// A uniform double in [0, 1) from 53 random bits. The id must differ between installations
// that start in the same second, so the system's entropy source is asked first; the clock is
// the fallback only where that source is missing.
double DrawUnitNumber() {
    uint64_t bits = 0;
    try {
        std::random_device device;
        bits = (static_cast<uint64_t>(device()) << 32) ^ static_cast<uint64_t>(device());
    } catch (const std::exception&) {
        std::mt19937_64 fallback(static_cast<uint64_t>(
            std::chrono::high_resolution_clock::now().time_since_epoch().count()));
        bits = fallback();
    }
    return static_cast<double>(bits >> 11) * 0x1p-53;
}

}  // namespace

void PlayerStatisticsController::IncGamesStarted() {
    IncValue(GAMES_STARTED_KEY);
}

void PlayerStatisticsController::IncGamesWon() {
    IncValue(GAMES_WON_KEY);
}

void PlayerStatisticsController::IncGamesLost() {
    IncValue(GAMES_LOST_KEY);
}

void PlayerStatisticsController::IncValue(std::string_view name) {
    vorra::PreferencesStore& store = Store();
    const int32_t value = store.GetInt(name, 0);
    if (value < std::numeric_limits<int32_t>::max()) {
        store.SetInt(name, value + 1);
    }
}

int32_t PlayerStatisticsController::GamesStarted() {
    return Store().GetInt(GAMES_STARTED_KEY, 0);
}

int32_t PlayerStatisticsController::GamesWon() {
    return Store().GetInt(GAMES_WON_KEY, 0);
}

int32_t PlayerStatisticsController::GamesLost() {
    return Store().GetInt(GAMES_LOST_KEY, 0);
}

std::string PlayerStatisticsController::ClientId() {
    const std::lock_guard<std::mutex> lock(clientIdMutex);
    vorra::PreferencesStore& store = Store();
    std::string id = store.GetString(CLIENT_ID_KEY);
    if (id.empty()) {
        id = FormatClientId(DrawUnitNumber(), vorra::Device::Language());
        store.SetString(CLIENT_ID_KEY, id);
    }
    return id;
}

void PlayerStatisticsController::UseStore(vorra::PreferencesStore* store) {
    givenStore = store;
}

vorra::PreferencesStore& PlayerStatisticsController::Store() {
    vorra::PreferencesStore* store = givenStore;
    return store != nullptr ? *store : vorra::PreferencesStore::Shared();
}

std::string PlayerStatisticsController::FormatClientId(double value,
                                                       vorra::SystemLanguage language) {
    // General format with 15 significant digits is the platform's own: fixed notation down to
    // 1E-4, then "1.5E-05"; trailing zeros dropped. to_chars ignores the process locale.
    std::array<char, 32> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::general, 15);
    std::string text(buffer.data(), written.ptr);
    const bool comma = UsesDecimalComma(language);
    for (char& c : text) {
        if (c == 'e') {
            c = 'E';
        } else if (c == '.' && comma) {
            c = ',';
        }
    }
    return text;
}
