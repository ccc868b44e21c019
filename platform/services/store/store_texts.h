#pragma once

#include <string_view>

namespace vorra::services::store {

// The sandbox store's own words, in the player's language.
struct StoreTexts {
    std::string_view store;    // the sheet's badge
    std::string_view sandbox;  // that no money moves
    std::string_view buy;
    std::string_view cancel;
    std::string_view failed;      // a purchase that did not go through
    std::string_view failedText;  // ... and what that means
    std::string_view close;
};

// "en", "de", "fr" or "ru"; any other code gives the English texts.
const StoreTexts& StoreTextsFor(std::string_view language);

}  // namespace vorra::services::store
