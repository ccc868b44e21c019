/*
 * Creates the goal for cards of one value, words it in the current language and turns single
 * cards, jokers included, into plain cards of the key's value.
 */
#include "model/set_goal.h"

#include <array>

#include "model/game_random.h"
#include "model/goal_language.h"

namespace Marlix {

std::shared_ptr<SetGoal> SetGoal::CreateSetGoal(int32_t cardAmount) {
    return std::shared_ptr<SetGoal>(new SetGoal(cardAmount));
}

void SetGoal::FreezeCard(Card& card, int32_t key) const {
    if (card.IsWildCard()) {
        // The upper bound is exclusive, giving colours 1 to 4; a number card keeps its own colour.
        card.color = Game::RND.Next(1, 5);
    }
    card.Value = key;
}

std::string SetGoal::ToString() const {
    // Ordered by length from 2 to 9, so the index is the length minus 2.
    static constexpr std::array<const char*, 8> GERMAN = {"Zwillinge", "Drillinge",  "Vierlinge",
                                                          "Fünflinge", "Sechslinge", "Siebenlinge",
                                                          "Achtlinge", "Neunlinge"};
    const std::string n = std::to_string(neededLenght);
    switch (CurrentGoalLanguage()) {
        case GoalLanguage::Russian:
            return "Набор из " + n + " карт";
        case GoalLanguage::French:
            return n + " cartes d'une même valeurs";
        case GoalLanguage::German:
            // Guards the table lookup: length 3 reads index 1, "Drillinge", while 10 would run
            // past the end and gets the general wording below.
            if (neededLenght >= 2 && neededLenght <= 9) {
                return GERMAN[static_cast<size_t>(neededLenght - 2)];
            }
            return n + " gleichen Karten";
        case GoalLanguage::Italian:
            return n + " stesse carte";
        case GoalLanguage::Spanish:
            return n + " mismas tarjetas";
        case GoalLanguage::English:
            break;
    }
    // Reached for English and for a language value without a case.
    return "Set of " + n;
}

}  // namespace Marlix
