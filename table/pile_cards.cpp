/*
 * Hands a pile's card objects to its layout and turns a drop placeholder back into a place in the
 * row. DropIndex relies on the transform tree: a placeholder counts only while it is a direct
 * child of the layout.
 */
#include "table/pile_cards.h"

#include <algorithm>
#include <cstddef>

#include "lib/rect_transform_extensions.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "table/cards/base_layout2.h"
#include "table/cards/card_controller2.h"

namespace vorra::table {

void ShowPileCards(BaseLayout2& layout, const std::vector<CardController2*>& cards,
                   bool& firstLayout) {
    if (firstLayout) {
        for (CardController2* card : cards) {
            RectTransformExtensions::PositionAndScaleToMatch(layout.transform(), card->transform());
        }
        // An empty first list clears the flag too, so cards that come later are not placed on the
        // pile first.
        firstLayout = false;
    }
    layout.SetCards(cards);
    layout.LayoutChildren(true);
}

int32_t DropIndex(CardController2& card, const BaseLayout2* layout) {
    if (!card.HasPlaceholder() || layout == nullptr) {
        return INT32_MAX;
    }
    const vorra::engine::Transform& placeholder = card.Placeholder().transform();
    if (placeholder.parent() != &layout->transform()) {
        return INT32_MAX;
    }
    return placeholder.GetSiblingIndex();
}

}  // namespace vorra::table
