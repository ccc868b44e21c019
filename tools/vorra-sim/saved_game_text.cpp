/*
 * Serializes a game state into memory and encodes the bytes as Base64, so that binary data can be
 * written as text.
 */
#include "tools/vorra-sim/saved_game_text.h"

#include <sstream>

#include "platform/dotnet/base64.h"

namespace vorra::sim {

std::string SavedGameText(const Marlix::GameState& state) {
    std::ostringstream stream;
    state.Serialize(stream);
    const std::string bytes = stream.str();
    return System::Convert::ToBase64String(
        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace vorra::sim
