#include "model/same_color_goal.h"

#include "model/game_random.h"
#include "platform/core/device.h"

namespace Marlix {

std::shared_ptr<SameColorGoal> SameColorGoal::CreateSameColorGoal(int32_t cardAmount) {
    return std::shared_ptr<SameColorGoal>(new SameColorGoal(cardAmount));
}

void SameColorGoal::FreezeGroup(CardList& group) const {
    const Card* first = FirstNumberCard(group);
    if (first == nullptr) {
        return;
    }
    const int32_t color = first->color;
    for (const CardPtr& card : group) {
        if (card->IsWildCard()) {
            card->Value = Game::RND.Next(1, 13);
        }
        card->color = color;
    }
}

std::string SameColorGoal::ToString() const {
    const char* suffix = " cards of one color";
    switch (vorra::Device::Language()) {
        case vorra::SystemLanguage::Russian:
        case vorra::SystemLanguage::Belarusian:
        case vorra::SystemLanguage::Ukrainian:
            suffix = " карты одного цвета";
            break;
        case vorra::SystemLanguage::French:
            suffix = " cartes d'une même couleur";
            break;
        case vorra::SystemLanguage::German:
            suffix = " Karten einer Farbe";
            break;
        case vorra::SystemLanguage::Italian:
            suffix = " carte dello stesso colore";
            break;
        case vorra::SystemLanguage::Spanish:
            suffix = " tarjetas de un color";
            break;
        default:
            break;
    }
    return std::to_string(neededLenght) + suffix;
}

}  // namespace Marlix
