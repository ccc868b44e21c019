#pragma once

#include <string>
#include <string_view>

namespace vorra::services::ads {

// The words the ad overlays show around an advertisement, in one language.
struct AdTexts {
    std::string_view ad;            // the label that says it is an advertisement
    std::string_view close;         // the button that closes an ad (and gives a video up)
    std::string_view keepWatching;  // the button that goes back to a video
    std::string_view giveUpQuestion;
    std::string_view rewardIn;     // before the seconds left: "Reward in"
    std::string_view secondsUnit;  // after them: "s"

    // "Reward in 12 s".
    std::string RewardCountdown(int seconds) const;
};

// The texts of a language code ("en", "de", "fr", "ru"); English for every other code.
const AdTexts& AdTextsFor(std::string_view language);

// The language code of the game's current language: "en", "de", "fr" or "ru" (English for
// every language the game has no texts in).
std::string CurrentLanguageCode();

}  // namespace vorra::services::ads
