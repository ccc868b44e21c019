/*
 * Turns the problem that the model finds in a goal row into a short phrase in the player's
 * language. GoalHint judges nothing itself beyond the empty row: ShortfallOf names one problem and
 * the switch picks the words, while Numbers and More format the values some phrases carry. An
 * empty result means there is nothing to show.
 */
#include "table/goal_hint.h"

#include "model/goal_shortfall.h"
#include "screens/shell/localisation.h"

namespace vorra::table {

namespace {

using vorra::screens::InLanguage;

std::string Numbers(const std::vector<int32_t>& values) {
    std::string text;
    for (const int32_t value : values) {
        // The separator goes before each value but the first: {5, 7} gives "5, 7", and an empty
        // list gives an empty string.
        if (!text.empty()) {
            text += ", ";
        }
        text += std::to_string(value);
    }
    return text;
}

std::string More(int32_t cards) {
    const std::string n = std::to_string(cards);
    // One card has its own singular wording. The Russian plural puts the number last, "ещё карт:
    // 3", so the noun needs no form that depends on the count.
    return cards == 1 ? InLanguage("1 more card", "noch 1 Karte", "encore 1 carte", "ещё 1 карта")
                      : InLanguage(n + " more cards", "noch " + n + " Karten",
                                   "encore " + n + " cartes", "ещё карт: " + n);
}

}  // namespace

std::string GoalHint(const Marlix::PhaseGoal& goal, const Marlix::CardList& row) {
    using Problem = Marlix::GoalShortfall::Problem;
    if (row.empty()) {
        return {};
    }
    const Marlix::GoalShortfall shortfall = Marlix::ShortfallOf(goal, row);
    switch (shortfall.problem) {
        case Problem::None:
            return "\xE2\x9C\x93";  // a check mark
        case Problem::TooFew: {
            if (shortfall.gaps.empty()) {
                return More(shortfall.moreCards);
            }
            std::string text = InLanguage("missing ", "es fehlt ", "il manque ", "не хватает ") +
                               Numbers(shortfall.gaps);
            // The gaps are counted within moreCards, so they are taken off before the rest is
            // named: gaps {5} with moreCards 3 leaves 2, giving "missing 5 and 2 more cards". The
            // signed cast lets a smaller moreCards come out negative and fail the test below
            // instead of wrapping to a huge count.
            const auto beyond = shortfall.moreCards - static_cast<int32_t>(shortfall.gaps.size());
            if (beyond > 0) {
                text += InLanguage(" and ", " und ", " et ", " и ") + More(beyond);
            }
            return text;
        }
        case Problem::MixedKeys:
            // One problem value serves two rules: a SameColor goal speaks of colours, and every
            // other kind gets the number wording.
            return goal.Kind() == Marlix::GoalKind::SameColor
                       ? InLanguage("one colour only", "nur eine Farbe", "une seule couleur",
                                    "только один цвет")
                       : InLanguage("one number only", "nur eine Zahl", "un seul chiffre",
                                    "только одно число");
        case Problem::RepeatedNumber:
            return InLanguage("each number once", "jede Zahl nur einmal", "chaque chiffre une fois",
                              "каждое число один раз");
        case Problem::OutOfOrder:
            return InLanguage("put them in rising order", "aufsteigend ordnen",
                              "range-les dans l'ordre croissant", "разложи по возрастанию");
        case Problem::NoNumberCard:
            return InLanguage("needs a number card", "braucht eine Zahlenkarte",
                              "il faut une carte à chiffre", "нужна карта с числом");
        case Problem::SkipCard:
            return InLanguage("no skip card", "keine Aussetzen-Karte", "pas de carte Passe",
                              "без «Пропуска хода»");
    }
    // Each case above returns, so a Problem value without a case ends here and shows no hint.
    return {};
}

}  // namespace vorra::table
