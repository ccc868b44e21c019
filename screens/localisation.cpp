#include "screens/localisation.h"

#include <utility>

#include "platform/engine/game_object.h"
#include "platform/engine/text.h"
#include "screens/texts/i18_label.h"
#include "screens/texts/i18n_text.h"
#include "stats/player_statistics_controller.h"

namespace vorra::screens {

std::string Tr(std::string_view key) {
    return std::string(I18nText::GetI18nString(key));
}

void LabelKey(vorra::engine::Text& label) {
    label.gameObject().AddComponent<I18nText>();
}

void LabelVariants(vorra::engine::Text& label, std::string german, std::string russian) {
    label.gameObject().AddComponent<I18Label>(std::move(german), std::move(russian));
}

void CountGameStarted() {
    PlayerStatisticsController::IncGamesStarted();
}

GameCounts ReadGameCounts() {
    return {PlayerStatisticsController::GamesStarted(), PlayerStatisticsController::GamesWon(),
            PlayerStatisticsController::GamesLost()};
}

}  // namespace vorra::screens
