/*
 * Keeps the ad overlays' words in a constant table and picks a set by language code. The texts are
 * views of string literals, so a copied AdTexts stays valid for the whole run.
 */
#include "platform/services/ads/ad_texts.h"

#include "platform/core/device.h"
#include "platform/core/language_table.h"

namespace vorra::services::ads {

namespace {

// The strings follow the field order of AdTexts. They share one type, so two swapped entries would
// compile and show up just on screen.
constexpr LanguageEntry<AdTexts> TEXTS[] = {
    {"en",
     {"Ad", "Close", "Keep watching", "Close the video? The joker is given only at its end.",
      "Reward in", "s"}},
    {"de",
     {"Anzeige", "Schließen", "Weiter ansehen",
      "Das Video schließen? Den Joker gibt es erst an seinem Ende.", "Belohnung in", "s"}},
    {"fr",
     {"Publicité", "Fermer", "Continuer à regarder",
      "Fermer la vidéo ? Le joker n'est donné qu'à la fin.", "Récompense dans", "s"}},
    {"ru",
     {"Реклама", "Закрыть", "Смотреть дальше", "Закрыть видео? Джокер дают только в самом конце.",
      "Награда через", "с"}},
};

}  // namespace

std::string AdTexts::RewardCountdown(int seconds) const {
    return std::string(rewardIn) + " " + std::to_string(seconds) + " " + std::string(secondsUnit);
}

const AdTexts& AdTextsFor(std::string_view language) {
    return TextsForCode(TEXTS, language);
}

std::string CurrentLanguageCode() {
    return std::string(Device::TextLanguageCode());
}

}  // namespace vorra::services::ads
