/*
 * Passes the screens' requests for texts and game counts on to the text components and the
 * statistics controller. Only French is looked up here, in a table keyed by the English wording;
 * German and Russian go to a component on the label.
 */
#include "screens/localisation.h"

#include <map>
#include <utility>

#include "platform/core/device.h"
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

namespace {

// The French of the screens' own words (the labels without a key in the shared table), found
// by their English text; the German and Russian ones come with each label.
std::string_view French(std::string_view english) {
    // Built once, on the first call; its views point to string literals, which last as long as the
    // program.
    static const std::map<std::string_view, std::string_view> texts = {
        {"Back", "Retour"},
        {"Exit", "Quitter"},
        {"Main menu", "Menu principal"},
        {"Rules", "Règles"},
        {"Scores", "Scores"},
        {"Settings", "Paramètres"},
        {"Sound", "Son"},
        {"Ten phases of sets and runs", "Dix phases de séries et de suites"},
        {"The game table is being built. Soon you will play your phases here.",
         "La table de jeu est en construction. Bientôt, tu joueras tes phases ici."},
        {"The score summary is being built.", "Le tableau des scores est en construction."},
        {"Volume", "Volume"},
    };
    // A text without an entry comes back as the caller's own view, so it is valid only while the
    // caller's string is unchanged.
    const auto found = texts.find(english);
    return found != texts.end() ? found->second : english;
}

}  // namespace

void LabelVariants(vorra::engine::Text& label, std::string german, std::string russian) {
    // French goes straight into the label's text because the component added below receives only
    // German and Russian.
    if (I18nText::SystemLanguage() == vorra::SystemLanguage::French) {
        // The explicit copy is complete before the assignment, which matters because French may
        // return a view into this same text.
        label.text = std::string(French(label.text));
    }
    label.gameObject().AddComponent<I18Label>(std::move(german), std::move(russian));
}

void CountGameStarted() {
    PlayerStatisticsController::IncGamesStarted();
}

GameCounts ReadGameCounts() {
    // Filled by position, so the order must stay that of the GameCounts fields: started, won,
    // lost.
    return {PlayerStatisticsController::GamesStarted(), PlayerStatisticsController::GamesWon(),
            PlayerStatisticsController::GamesLost()};
}

}  // namespace vorra::screens
