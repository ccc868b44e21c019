#include "table/pile_cards.h"

#include "lib/rect_transform_extensions.h"
#include "platform/engine/game_object.h"
#include "table/cards/base_layout2.h"
#include "table/cards/card_controller2.h"

namespace vorra::table {

void ShowPileCards(BaseLayout2& layout, const std::vector<CardController2*>& cards,
                   bool& firstLayout) {
    if (firstLayout) {
        for (CardController2* card : cards) {
            RectTransformExtensions::PositionAndScaleToMatch(layout.transform(), card->transform());
        }
        firstLayout = false;
    }
    layout.SetCards(cards);
    layout.LayoutChildren(true);
}

}  // namespace vorra::table
