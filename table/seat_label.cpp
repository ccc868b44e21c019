#include "table/seat_label.h"

#include "screens/shell/localisation.h"

namespace vorra::table {

namespace {

// Russian counts take one of three forms: 1, 21 карта; 2 to 4, 22 карты; 5 to 20, 25 карт.
std::string RussianCards(size_t cards) {
    const size_t lastTwo = cards % 100;
    const size_t last = cards % 10;
    const std::string n = std::to_string(cards);
    if (lastTwo < 11 || lastTwo > 14) {
        if (last == 1) {
            return n + " карта";
        }
        if (last >= 2 && last <= 4) {
            return n + " карты";
        }
    }
    return n + " карт";
}

}  // namespace

std::string CardCount(size_t cards) {
    const std::string n = std::to_string(cards);
    if (cards == 1) {
        return vorra::screens::InLanguage("1 card", "1 Karte", "1 carte", RussianCards(cards));
    }
    return vorra::screens::InLanguage(n + " cards", n + " Karten", n + " cartes",
                                      RussianCards(cards));
}

std::string SeatLabel(const Marlix::PlayerState& player, bool localSeat) {
    std::string label = vorra::screens::PlayerName(player.Name);
    if (!localSeat) {
        label += " \xC2\xB7 ";
        label += CardCount(player.HandCards.size());
    }
    return label;
}

}  // namespace vorra::table
