#pragma once

#include "platform/core/device.h"

namespace Marlix {

// The languages that have their own goal names; Russian names serve Belarusian and Ukrainian
// devices too, every other language gets the English names.
enum class GoalLanguage { English, Russian, French, German, Italian, Spanish };

inline GoalLanguage CurrentGoalLanguage() {
    switch (vorra::Device::Language()) {
        case vorra::SystemLanguage::Russian:
        case vorra::SystemLanguage::Belarusian:
        case vorra::SystemLanguage::Ukrainian:
            return GoalLanguage::Russian;
        case vorra::SystemLanguage::French:
            return GoalLanguage::French;
        case vorra::SystemLanguage::German:
            return GoalLanguage::German;
        case vorra::SystemLanguage::Italian:
            return GoalLanguage::Italian;
        case vorra::SystemLanguage::Spanish:
            return GoalLanguage::Spanish;
        default:
            return GoalLanguage::English;
    }
}

}  // namespace Marlix
