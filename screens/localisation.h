#pragma once

#include <string>
#include <string_view>

namespace vorra::engine {
class Text;
}

// The screens' ties to the localised texts and the statistics, in one place.
namespace vorra::screens {

// The localised text for a key (the key itself when the language has none).
std::string Tr(std::string_view key);
// The label's text is a key: it shows the localised text whenever it is enabled.
void LabelKey(vorra::engine::Text& label);
// The label shows `german` or `russian` on such a device, its French on a French one, else the
// English text it has.
void LabelVariants(vorra::engine::Text& label, std::string german, std::string russian);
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
