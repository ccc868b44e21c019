/*
 * Chooses the text a screen shows in the device's language and passes the statistics counters
 * through. Texts with a key go through Tr, which asks the shared table first, then MISSING_TEXTS,
 * then the table's English. Words without a key carry their variants in the call, or, for the
 * French of LabelVariants, in a map keyed by the English text.
 */
#include "screens/shell/localisation.h"

#include <map>
#include <utility>

#include "platform/core/device.h"
#include "platform/engine/game_object.h"
#include "platform/engine/text.h"
#include "screens/texts/i18_label.h"
#include "screens/texts/i18n_text.h"
#include "stats/player_statistics_controller.h"

namespace vorra::screens {

namespace {

// The screens' texts for the keys that the shared table lacks in a language.
struct MissingText {
    vorra::SystemLanguage language;
    std::string_view key;
    std::string_view text;
};
constexpr MissingText MISSING_TEXTS[] = {
    {vorra::SystemLanguage::French, "undo", "Annuler"},
    {vorra::SystemLanguage::Russian, "undo", "Отменить"},
    {vorra::SystemLanguage::Russian, "menu", "Меню"},
    {vorra::SystemLanguage::French, "tut_take_card_from_here",
     "Au début de ton tour, pioche une carte : la pioche ou la carte du dessus de la défausse."},
    {vorra::SystemLanguage::French, "tut_collect_cards_here",
     "Rassemble ici les cartes de l'objectif de ta phase."},
    {vorra::SystemLanguage::French, "tut_discard_card_here",
     "Pour finir ton tour, pose une carte ici, sur la défausse."},
    {vorra::SystemLanguage::French, "tut_hit_cards_here",
     "La manche se termine quand un joueur a posé toutes ses cartes. Une fois ta phase posée, "
     "tu peux compléter les phases posées, les tiennes comme celles des autres, avec des cartes "
     "qui y conviennent."},
    {vorra::SystemLanguage::French, "tut_settings",
     "Ici, tu règles la vitesse du jeu et le volume."},
};

}  // namespace

// On a Russian device "menu" is not in the shared table, so the loop finds "Меню". German has no
// entries in MISSING_TEXTS, so a key lacking there goes on to the English text.
std::string Tr(std::string_view key) {
    const vorra::SystemLanguage language = I18nText::SystemLanguage();
    if (I18nText::HasText(language, key)) {
        return std::string(I18nText::GetI18nString(language, key));
    }
    for (const MissingText& missing : MISSING_TEXTS) {
        if (missing.language == language && missing.key == key) {
            return std::string(missing.text);
        }
    }
    return std::string(I18nText::GetI18nString(vorra::SystemLanguage::English, key));
}

void LabelKey(vorra::engine::Text& label) {
    I18nText& texts = label.gameObject().AddComponent<I18nText>();
    // The key has to be saved before the next line replaces it with the text to show.
    texts.key = label.text;
    label.text = Tr(texts.key);
}

std::string InLanguage(std::string_view english, std::string_view german, std::string_view french,
                       std::string_view russian) {
    switch (I18nText::SystemLanguage()) {
        case vorra::SystemLanguage::German:
            return std::string(german);
        case vorra::SystemLanguage::French:
            return std::string(french);
        case vorra::SystemLanguage::Russian:
            return std::string(russian);
        default:
            return std::string(english);
    }
}

namespace {

// The French of the screens' own words (the labels without a key in the shared table), found
// by their English text; the German and Russian ones come with each label.
std::string_view French(std::string_view english) {
    // Built once, on the first call. The keys must match the labels' English texts exactly,
    // capitals included; a word added to a screen needs an entry here, or French devices show it
    // in English.
    static const std::map<std::string_view, std::string_view> texts = {
        {"Back", "Retour"},
        {"Exit", "Quitter"},
        {"Main menu", "Menu principal"},
        {"Rules", "Règles"},
        {"Scores", "Scores"},
        {"Settings", "Paramètres"},
        {"Sound", "Son"},
        {"Ten phases of sets and runs", "Dix phases de séries et de suites"},
        {"Volume", "Volume"},
    };
    const auto found = texts.find(english);
    // The fallback is the caller's own view, so the result lives no longer than the text passed
    // in.
    return found != texts.end() ? found->second : english;
}

}  // namespace

void LabelVariants(vorra::engine::Text& label, std::string german, std::string russian) {
    if (I18nText::SystemLanguage() == vorra::SystemLanguage::French) {
        // The lookup may return a view into label.text itself, so it is copied into a new string
        // before the assignment.
        label.text = std::string(French(label.text));
    }
    label.gameObject().AddComponent<I18Label>(std::move(german), std::move(russian));
}

std::string PlayerName(std::string_view name) {
    return name.empty() ? InLanguage("You", "Du", "Toi", "Ты") : std::string(name);
}

void CountGameStarted() {
    PlayerStatisticsController::IncGamesStarted();
}

GameCounts ReadGameCounts() {
    // The order must follow the fields of GameCounts: started, won, lost. All three are ints, so a
    // swap would compile unnoticed.
    return {PlayerStatisticsController::GamesStarted(), PlayerStatisticsController::GamesWon(),
            PlayerStatisticsController::GamesLost()};
}

}  // namespace vorra::screens
