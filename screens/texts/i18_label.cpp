/*
 * Picks a replacement text by the device's language and writes it into the Text widget on the same
 * object, or leaves the widget alone when no variant applies.
 */
#include "screens/texts/i18_label.h"

#include "lib/core/string_extensions.h"
#include "platform/core/device.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/text.h"

void I18Label::Awake() {
    // Stays null for a language other than German and Russian; the check after the switch has to
    // turn that away before *chosen is read.
    const std::string* chosen = nullptr;
    switch (vorra::Device::Language()) {
        case vorra::SystemLanguage::German:
            chosen = &textGerman;
            break;
        case vorra::SystemLanguage::Russian:
            chosen = &textRussian;
            break;
        default:
            break;
    }
    if (kiv::core::StringExtensions::IsNullOrEmpty(chosen)) {
        return;
    }
    auto* widget = gameObject().GetComponent<vorra::engine::Text>();
    if (widget == nullptr) {
        vorra::Log::Warning("I18Label on \"" + gameObject().name() + "\" has no text to relabel");
        return;
    }
    widget->text = *chosen;
}
