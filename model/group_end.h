#pragma once

#include <cstdint>

namespace Marlix {

// The end of a group that a card is added to.
enum class GroupEnd : uint8_t { Back, Front };

}  // namespace Marlix
