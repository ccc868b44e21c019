#include <cstdint>
#include <cstdlib>
#include <exception>

#include "model/stored_game.h"

// Feeds arbitrary bytes to the stored-game reader. Refusing them with an exception is fine;
// anything else the sanitizers or the checks below catch is a fault. A state that was read must
// write a stream that reads back and writes the same bytes again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Marlix::GameStatePtr state;
    try {
        state = Marlix::ReadStoredGame({data, size});
    } catch (const std::exception&) {
        return 0;
    }
    if (!state) {
        return 0;
    }
    const std::vector<uint8_t> written = Marlix::WriteStoredGame(*state);
    const Marlix::GameStatePtr again = Marlix::ReadStoredGame(written);
    if (!again || Marlix::WriteStoredGame(*again) != written) {
        std::abort();
    }
    return 0;
}
