#include "model/set_goal.h"

#include <array>

#include "model/game_random.h"
#include "platform/core/device.h"

namespace Marlix {

std::shared_ptr<SetGoal> SetGoal::CreateSetGoal(int32_t cardAmount) {
    return std::shared_ptr<SetGoal>(new SetGoal(cardAmount));
}

void SetGoal::FreezeGroup(CardList& group) const {
    const Card* first = FirstNumberCard(group);
    if (first == nullptr) {
        return;
    }
    const int32_t value = first->Value;
    for (const CardPtr& card : group) {
        if (card->IsWildCard()) {
            card->color = Game::RND.Next(1, 5);
        }
        card->Value = value;
    }
}

std::string SetGoal::ToString() const {
    static constexpr std::array<const char*, 8> GERMAN = {"Zwillinge", "Drillinge",  "Vierlinge",
                                                          "Fünflinge", "Sechslinge", "Siebenlinge",
                                                          "Achtlinge", "Neunlinge"};
    const std::string n = std::to_string(neededLenght);
    switch (vorra::Device::Language()) {
        case vorra::SystemLanguage::Russian:
        case vorra::SystemLanguage::Belarusian:
        case vorra::SystemLanguage::Ukrainian:
            return "Набор из " + n + " карт";
        case vorra::SystemLanguage::French:
            return n + " cartes d'une même valeurs";
        case vorra::SystemLanguage::German:
            if (neededLenght >= 2 && neededLenght <= 9) {
                return GERMAN[static_cast<size_t>(neededLenght - 2)];
            }
            return n + " gleichen Karten";
        case vorra::SystemLanguage::Italian:
            return n + " stesse carte";
        case vorra::SystemLanguage::Spanish:
            return n + " mismas tarjetas";
        default:
            return "Set of " + n;
    }
}

}  // namespace Marlix
