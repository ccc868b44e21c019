#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorra::services::store {

// The sandbox store's replies as the game reads them. Everything comes from outside, so each
// reply is checked whole: a field of the wrong type, a text over its bound, a transaction id of
// the wrong form or too many entries refuse the reply, with the reason in `error`.

inline constexpr size_t MAX_STORE_REPLY_BYTES = 64 * 1024;
inline constexpr size_t MAX_LISTINGS = 32;
inline constexpr size_t MAX_PENDING_PURCHASES = 256;
inline constexpr size_t MAX_PRODUCT_ID_LENGTH = 64;
inline constexpr size_t MAX_LISTING_TEXT_LENGTH = 512;

// One product on sale, as the store lists it in the player's language.
struct StoreListing {
    std::string id;       // the store's own name of the product
    std::string storeId;  // its id in the store the game runs under
    std::string title;
    std::string description;
    std::string price;  // already in the language's form, "2,49 €"
};

// A purchase recorded by the store and owed to the game until it confirms it.
struct Receipt {
    std::string transactionId;  // 32 lowercase hex digits
    std::string productId;      // the store's own name of the product
};

bool IsTransactionId(std::string_view text);
// 1 to MAX_PRODUCT_ID_LENGTH letters, digits, '_', '-' and '.'.
bool IsProductId(std::string_view text);

std::optional<std::vector<StoreListing>> ReadListings(std::string_view body, std::string& error);
// The answer to a purchase: one receipt.
std::optional<Receipt> ReadReceipt(std::string_view body, std::string& error);
// The purchases still owed; those of another store than `storeName` are left out.
std::optional<std::vector<Receipt>> ReadPendingPurchases(std::string_view body,
                                                         std::string_view storeName,
                                                         std::string& error);

}  // namespace vorra::services::store
