#include "model/saved_game_text.h"

#include "model/stored_game.h"
#include "platform/dotnet/base64.h"

namespace Marlix {

std::string ToSavedText(const GameState& state) {
    return System::Convert::ToBase64String(WriteStoredGame(state));
}

GameStatePtr FromSavedText(std::string_view text) {
    GameStatePtr state = ReadStoredGame(System::Convert::FromBase64String(text));
    if (!state) {
        // A stream of a lone null is well-formed, but there is no game to resume in it.
        throw StoredGameError("the stream's root is null, not a Marlix.GameState");
    }
    return state;
}

}  // namespace Marlix
