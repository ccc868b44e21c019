#pragma once

#include <string>
#include <string_view>

namespace vorra::engine {
class Text;
}

// The screens' ties to the localised texts and the statistics, in one place.
namespace vorra::screens {

// The localised text for a key. Where the shared table lacks the key in the device's language
// (French has no "undo" and no hints, Russian no "menu" and "undo"), the screens' own text for
// it, else the English one: a screen never shows a bare key.
std::string Tr(std::string_view key);
// The label's text is a key: it shows the localised text whenever it is enabled, and Tr's
// text where the language lacks the key.
void LabelKey(vorra::engine::Text& label);
// The text of the device's language among four given ones (English for every other language),
// for the screens' own words that the shared table lacks.
std::string InLanguage(std::string_view english, std::string_view german, std::string_view french,
                       std::string_view russian);
// The label shows `german` or `russian` on such a device, its French on a French one, else the
// English text it has.
void LabelVariants(vorra::engine::Text& label, std::string german, std::string russian);
// A player's name as the screens show it: the local player's, empty in the game, is "You".
std::string PlayerName(std::string_view name);
// Counts a started game in the player's statistics.
void CountGameStarted();

struct GameCounts {
    int started = 0;
    int won = 0;
    int lost = 0;
};
// The games counted on this device.
GameCounts ReadGameCounts();

}  // namespace vorra::screens
