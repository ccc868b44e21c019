/*
 * Takes the top card off, or returns null when empty.
 */
#include "model/pile.h"

namespace Marlix {

CardPtr Pile::Pop() {
    if (pile.empty()) {
        return nullptr;
    }
    CardPtr top = std::move(pile.back());
    pile.pop_back();
    return top;
}

}  // namespace Marlix
