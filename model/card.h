#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Marlix {

// One playing card: a number card 1 to 12 in colours 1 to 4, a joker (value 0) or a skip card
// (value -1). Cards are shared by reference between the hands, the groups and the discard pile,
// and are identified by their Id: every search in a card list compares ids, so a card is found
// even when a copied state carries another instance of it.
class Card {
  public:
    static constexpr int32_t JOCKER_VALUE = 0;
    static constexpr int32_t SKIP_VALUE = -1;

    // Ascending by value (skips and jokers before 1).
    struct ValueComparer {
        int Compare(const Card& x, const Card& y) const { return x.Value - y.Value; }
        bool operator()(const Card& x, const Card& y) const { return Compare(x, y) < 0; }
        bool operator()(const std::shared_ptr<Card>& x, const std::shared_ptr<Card>& y) const {
            return Compare(*x, *y) < 0;
        }
    };
    // Ascending by colour number.
    struct ColorComparer {
        int Compare(const Card& x, const Card& y) const { return x.color - y.color; }
        bool operator()(const Card& x, const Card& y) const { return Compare(x, y) < 0; }
        bool operator()(const std::shared_ptr<Card>& x, const std::shared_ptr<Card>& y) const {
            return Compare(*x, *y) < 0;
        }
    };
    static const ValueComparer valueComparer;
    static const ColorComparer colorComparer;

    Card() = default;
    Card(int32_t id, int32_t value, int32_t colorNumber)
        : Id(id), Value(value), color(colorNumber) {}

    int32_t Id = 0;
    int32_t Value = 0;
    int32_t color = 0;
    // Reserved; never set by the game, but kept with a saved game.
    std::optional<std::string> PlayerIdOwner;

    std::string StringValue() const;
    bool IsWildCard() const { return Value == JOCKER_VALUE; }
    bool IsSkipCard() const { return Value == SKIP_VALUE; }
    bool IsValueCard() const { return !IsWildCard() && !IsSkipCard(); }
    int32_t Color() const { return color; }
    int32_t Points() const;
    std::string ToString() const;

    bool Equals(const Card* other) const { return other != nullptr && other->Id == Id; }
    int32_t GetHashCode() const { return Id; }
};

using CardPtr = std::shared_ptr<Card>;
using CardList = std::vector<CardPtr>;

inline bool SameCard(const CardPtr& a, const CardPtr& b) {
    return a != nullptr && a->Equals(b.get());
}

}  // namespace Marlix
