/*
 * Builds a fan of small cards as nested panels under one element of fixed size. Each card is a
 * face with a coloured panel inset in it, which in turn holds a text mark. The number of cards
 * sets both the element's width and each card's offset from the centre, so another entry in the
 * list widens the fan without further changes.
 */
#include "platform/services/ads/ad_emblem.h"

#include <cmath>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/text.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_rect.h"

namespace vorra::services::ads {

using namespace vorra::engine;

void BuildAdEmblem(UIBuilder& ui, Transform& parent, bool joker) {
    struct MiniCard {
        Color face;
        Color outline;
        Color color;
        const char* mark;
        Color markColor;
    };
    const Color ink = Color::Rgb(34, 30, 24);
    const Color white = Color::white();
    const Color edge = Color::Rgb(178, 182, 192);
    const Color gold = Color::Rgb(242, 196, 84);
    std::vector<MiniCard> cards = {{white, edge, Color::Rgb(206, 50, 48), "\u25CF", white},
                                   {white, edge, Color::Rgb(240, 190, 30), "\u25B2", ink},
                                   {white, edge, Color::Rgb(46, 150, 70), "\u25A0", white},
                                   {white, edge, Color::Rgb(40, 100, 200), "\u25C6", white}};
    if (joker) {
        cards.push_back({Color::Rgb(58, 62, 84), gold, Color::Rgb(30, 30, 30), "*", gold});
    }
    constexpr Vector2 CARD{46, 66};
    // Less than the card's width of 46, so neighbouring cards overlap by 6.
    constexpr float STEP = 40;
    const float count = static_cast<float>(cards.size());
    GameObject& emblem = ui.CreateElement("Emblem", parent);
    // Four cards take 40 * 3 + 46 = 166 in width, five take 206.
    UIBuilder::Size(emblem, STEP * (count - 1) + CARD.x, CARD.y + 8);
    emblem.GetComponent<LayoutElement>()->flexibleWidth = 0;
    for (size_t i = 0; i < cards.size(); ++i) {
        GameObject& card = ui.CreatePanel("Card", emblem.transform(), cards[i].face, 7);
        auto& face = *card.GetComponent<UIImage>();
        face.outlineColor = cards[i].outline;
        face.outlineWidth = 1.5f;
        // Counted from the middle: four cards get -1.5, -0.5, 0.5 and 1.5, five get -2 to 2.
        const float offset = static_cast<float>(i) - (count - 1) / 2;
        // The middle cards stand a little higher, as in a hand.
        const float lift = 6 - std::abs(offset) * 4;
        // With four cards the inner two have a lift of 4 and the outer two of 0, so after the -4
        // they stand at 0 and -4.
        UIBuilder::Rect(card).Place(UIRect::CENTER, {offset * STEP, lift - 4}, CARD);
        GameObject& panel = ui.CreatePanel("Panel", card.transform(), cards[i].color, 5);
        auto& centre = *panel.GetComponent<UIImage>();
        centre.outlineWidth = 0;
        centre.gradientBottom =
            Color(cards[i].color.r * 0.8f, cards[i].color.g * 0.8f, cards[i].color.b * 0.8f);
        UIBuilder::Rect(panel).Stretch(6, 8, 6, 8);
        // The joker is the last entry pushed, so its index identifies it; the flag is needed as
        // well, or the fourth card would count as one in a fan without a joker.
        const bool isJoker = joker && i + 1 == cards.size();
        // The asterisk sits high and small in its line; it is set larger and lower.
        Text& mark = ui.CreateLabel("Mark", panel.transform(), cards[i].mark, isJoker ? 40 : 22);
        mark.color = cards[i].markColor;
        mark.bold = isJoker;
        if (isJoker) {
            UIBuilder::Rect(mark.gameObject()).Stretch(0, -12, 0, 0);
        }
    }
}

}  // namespace vorra::services::ads
