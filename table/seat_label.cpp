#include "table/seat_label.h"

#include "screens/shell/localisation.h"

namespace vorra::table {

std::string SeatLabel(const Marlix::PlayerState& player, bool localSeat, bool roundOver) {
    std::string label = vorra::screens::PlayerName(player.Name);
    if (roundOver) {
        label += " \xC2\xB7 +";
        label += std::to_string(player.PenaltyPoints());
    } else if (!localSeat) {
        // A card's back and the count: short enough for the narrow side seats.
        label += " \xF0\x9F\x82\xA0";
        label += std::to_string(player.HandCards.size());
    }
    return label;
}

}  // namespace vorra::table
