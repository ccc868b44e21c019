/*
 * Maps a language to its page with one switch, whose default serves English itself along with
 * every language lacking a page.
 */
#include "screens/texts/privacy_policy.h"

namespace privacy_policy {

Page ForLanguage(vorra::SystemLanguage language) {
    switch (language) {
        case vorra::SystemLanguage::German:
            return German();
        case vorra::SystemLanguage::French:
            return French();
        case vorra::SystemLanguage::Russian:
            return Russian();
        default:
            return English();
    }
}

}  // namespace privacy_policy
