#pragma once

#include <cstdint>
#include <vector>

#include "model/card.h"

class BaseLayout2;
class CardController2;

namespace vorra::table {

// Gives a pile's layout its card objects and moves them into place by animation. The first
// time (`firstLayout` true, then cleared) the cards are first put on the layout's rectangle,
// so that the cards of the first synchronisation spread out from the pile itself.
void ShowPileCards(BaseLayout2& layout, const std::vector<CardController2*>& cards,
                   bool& firstLayout);

// Where a dropped card goes in the layout's row: its placeholder's place there, or INT32_MAX
// (the end) when the row has not placed the placeholder.
int32_t DropIndex(CardController2& card, const BaseLayout2* layout);

}  // namespace vorra::table
