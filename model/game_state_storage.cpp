/*
 * Moves a game between a stream and its stored bytes, going through one buffer in memory: the
 * bytes are complete before writing starts and read to the stream's end before parsing.
 */
#include <istream>
#include <iterator>
#include <ostream>

#include "model/game_state.h"
#include "model/stored_game.h"

namespace Marlix {

void GameState::Serialize(std::ostream& output) const {
    const std::vector<uint8_t> bytes = WriteStoredGame(*this);
    output.write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    if (!output) {
        throw std::runtime_error("cannot write the stored game");
    }
}

std::shared_ptr<GameState> GameState::Deserialize(std::istream& input) {
    // Stream buffer iterators skip no whitespace, so each byte arrives unchanged.
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(input),
                                     std::istreambuf_iterator<char>()};
    return ReadStoredGame(bytes);
}

}  // namespace Marlix
