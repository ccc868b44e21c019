#include "screens/localisation.h"

#include <utility>

#include "platform/engine/game_object.h"
#include "platform/engine/prefs/preferences_store.h"
#include "platform/engine/text.h"
#ifdef HAVE_VORRA_SCREENS_TEXTS
#include "screens/texts/i18_label.h"
#include "screens/texts/i18n_text.h"
#endif
#ifdef HAVE_VORRA_STATS
#include "stats/player_statistics_controller.h"
#endif

namespace vorra::screens {

#ifdef HAVE_VORRA_SCREENS_TEXTS

std::string Tr(std::string_view key) {
    return std::string(I18nText::GetI18nString(key));
}

void LabelKey(vorra::engine::Text& label) {
    label.gameObject().AddComponent<I18nText>();
}

void LabelVariants(vorra::engine::Text& label, std::string german, std::string russian) {
    label.gameObject().AddComponent<I18Label>(std::move(german), std::move(russian));
}

#else

// Without the texts every label shows what the screen lays out.
std::string Tr(std::string_view key) {
    return std::string(key);
}

void LabelKey(vorra::engine::Text&) {}

void LabelVariants(vorra::engine::Text&, std::string, std::string) {}

#endif

#ifdef HAVE_VORRA_STATS

void CountGameStarted() {
    PlayerStatisticsController::IncGamesStarted();
}

GameCounts ReadGameCounts() {
    return {PlayerStatisticsController::GamesStarted(), PlayerStatisticsController::GamesWon(),
            PlayerStatisticsController::GamesLost()};
}

#else

// The same keys as the statistics use, until they are linked.
void CountGameStarted() {
    vorra::PreferencesStore& store = vorra::PreferencesStore::Shared();
    store.SetInt("games_started", store.GetInt("games_started", 0) + 1);
}

GameCounts ReadGameCounts() {
    const vorra::PreferencesStore& store = vorra::PreferencesStore::Shared();
    return {store.GetInt("games_started", 0), store.GetInt("games_won", 0),
            store.GetInt("games_lost", 0)};
}

#endif

}  // namespace vorra::screens
