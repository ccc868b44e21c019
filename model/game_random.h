#pragma once

#include "platform/dotnet/random.h"

// The shared random source of the rules: frozen jokers, random phase lists and the computer's
// choice of a skip card's receiver draw from it. Clock-seeded for the whole run; tests and the
// self-play simulator assign a seeded generator to make games reproducible.
namespace Marlix::Game {
inline System::Random RND;
}  // namespace Marlix::Game
