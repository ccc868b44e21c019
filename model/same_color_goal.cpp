/*
 * Creates the goal for cards of one colour, words it in the current language and turns single
 * cards, jokers included, into plain cards of the key's colour.
 */
#include "model/same_color_goal.h"

#include "model/game_random.h"
#include "model/goal_language.h"

namespace Marlix {

std::shared_ptr<SameColorGoal> SameColorGoal::CreateSameColorGoal(int32_t cardAmount) {
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<SameColorGoal>(new SameColorGoal(cardAmount));
}

void SameColorGoal::FreezeCard(Card& card, int32_t key) const {
    if (card.IsWildCard()) {
        // The upper bound is exclusive: 1 to 12. A number card skips this and keeps its value.
        card.Value = Game::RND.Next(1, 13);
    }
    card.color = key;
}

std::string SameColorGoal::ToString() const {
    // The English wording is preset, so a language without its own case also gets it: length 3
    // gives "3 cards of one color".
    const char* suffix = " cards of one color";
    switch (CurrentGoalLanguage()) {
        case GoalLanguage::Russian:
            suffix = " карты одного цвета";
            break;
        case GoalLanguage::French:
            suffix = " cartes d'une même couleur";
            break;
        case GoalLanguage::German:
            suffix = " Karten einer Farbe";
            break;
        case GoalLanguage::Italian:
            suffix = " carte dello stesso colore";
            break;
        case GoalLanguage::Spanish:
            suffix = " tarjetas de un color";
            break;
        case GoalLanguage::English:
            break;
    }
    return std::to_string(neededLenght) + suffix;
}

}  // namespace Marlix
