/*
 * Turns the store's reply bodies into listings and receipts, and refuses a whole reply as soon as
 * one entry fails. Each reader parses the body under a size bound; the two list readers then fetch
 * their array through ArrayOfObjects, while ReadReceipt takes the reply itself as the record.
 * Texts are checked first for type and length, then ids for their form. A refusal is nullopt,
 * never a shortened list, whereas an empty array is a good reply and gives an empty vector.
 */
#include "platform/services/store/sandbox_replies.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/services/web/json_record.h"

namespace vorra::services::store {

namespace {

using nlohmann::json;

// The text under `key`, when it is a text of 1 to `maxLength` bytes.
std::optional<std::string> BoundedText(const json& record, const char* key, size_t maxLength,
                                       std::string& error) {
    // On a value that is not an object, find() gives end(), so such a record is refused here
    // rather than throwing.
    const auto found = record.find(key);
    if (found == record.end() || !found->is_string()) {
        error = std::string("\"") + key + "\" is not a text";
        return std::nullopt;
    }
    std::string text = found->get<std::string>();
    // The bound counts UTF-8 bytes, not characters: "2,49 €" is 8 bytes, as the euro sign takes
    // three.
    if (text.empty() || text.size() > maxLength) {
        error = std::string("\"") + key + "\" is empty or longer than " +
                std::to_string(maxLength) + " bytes";
        return std::nullopt;
    }
    return text;
}

// The array under `key` of the reply's object, with at most `maxEntries` objects.
const json* ArrayOfObjects(const std::optional<json>& reply, const char* key, size_t maxEntries,
                           std::string& error) {
    // `error` stays as the parser left it, so a later message does not hide the first cause.
    if (!reply) {
        return nullptr;
    }
    const auto found = reply->find(key);
    if (found == reply->end() || !found->is_array()) {
        error = std::string("\"") + key + "\" is not a list";
        return nullptr;
    }
    if (found->size() > maxEntries) {
        error =
            std::string("\"") + key + "\" has more than " + std::to_string(maxEntries) + " entries";
        return nullptr;
    }
    for (const json& entry : *found) {
        if (!entry.is_object()) {
            error = std::string("an entry of \"") + key + "\" is not an object";
            return nullptr;
        }
    }
    // Points into the caller's `reply`, which must outlive every use of the result.
    return &*found;
}

std::optional<Receipt> ReceiptOf(const json& record, std::string& error) {
    std::optional<std::string> transaction = BoundedText(record, "transactionId", 32, error);
    std::optional<std::string> product =
        BoundedText(record, "product", MAX_PRODUCT_ID_LENGTH, error);
    // Both fields are read before this test, so when both are bad `error` names the product, the
    // later one.
    if (!transaction || !product) {
        return std::nullopt;
    }
    // The length bound above stops only ids that are too long; 31 digits get past it and are
    // refused here.
    if (!IsTransactionId(*transaction)) {
        error = "\"transactionId\" is not 32 lowercase hex digits";
        return std::nullopt;
    }
    if (!IsProductId(*product)) {
        error = "\"product\" is not a product id";
        return std::nullopt;
    }
    return Receipt{std::move(*transaction), std::move(*product)};
}

}  // namespace

// Uppercase digits are refused, so an id has a single spelling and can be compared as plain text.
bool IsTransactionId(std::string_view text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool IsProductId(std::string_view text) {
    // The empty text needs its own test, because all_of is true for an empty range.
    return !text.empty() && text.size() <= MAX_PRODUCT_ID_LENGTH &&
           std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == '.';
           });
}

std::optional<std::vector<StoreListing>> ReadListings(std::string_view body, std::string& error) {
    const std::optional<json> reply = JsonRecord::Parse(body, error, MAX_STORE_REPLY_BYTES);
    const json* entries = ArrayOfObjects(reply, "products", MAX_LISTINGS, error);
    // A null here stands for a failed parse as well as for a missing, oversized or malformed list.
    if (entries == nullptr) {
        return std::nullopt;
    }
    std::vector<StoreListing> listings;
    for (const json& entry : *entries) {
        StoreListing listing;
        std::optional<std::string> id = BoundedText(entry, "id", MAX_PRODUCT_ID_LENGTH, error);
        std::optional<std::string> storeId =
            BoundedText(entry, "storeId", MAX_PRODUCT_ID_LENGTH, error);
        std::optional<std::string> title =
            BoundedText(entry, "title", MAX_LISTING_TEXT_LENGTH, error);
        std::optional<std::string> description =
            BoundedText(entry, "description", MAX_LISTING_TEXT_LENGTH, error);
        std::optional<std::string> price =
            BoundedText(entry, "price", MAX_LISTING_TEXT_LENGTH, error);
        // All five texts are read first, so `error` describes the last bad one: with a missing id
        // and an overlong price it speaks of the price.
        if (!id || !storeId || !title || !description || !price) {
            return std::nullopt;
        }
        // BoundedText looks at length only; "jokers 10" passes it and is refused here for the
        // space.
        if (!IsProductId(*id) || !IsProductId(*storeId)) {
            error = "a product's id is not a product id";
            return std::nullopt;
        }
        listings.push_back({std::move(*id), std::move(*storeId), std::move(*title),
                            std::move(*description), std::move(*price)});
    }
    return listings;
}

// The reply is one record without a list around it, under the same checks as an entry of the
// pending purchases.
std::optional<Receipt> ReadReceipt(std::string_view body, std::string& error) {
    const std::optional<json> reply = JsonRecord::Parse(body, error, MAX_STORE_REPLY_BYTES);
    if (!reply) {
        return std::nullopt;
    }
    return ReceiptOf(*reply, error);
}

std::optional<std::vector<Receipt>> ReadPendingPurchases(std::string_view body,
                                                         std::string_view storeName,
                                                         std::string& error) {
    const std::optional<json> reply = JsonRecord::Parse(body, error, MAX_STORE_REPLY_BYTES);
    const json* entries = ArrayOfObjects(reply, "purchases", MAX_PENDING_PURCHASES, error);
    if (entries == nullptr) {
        return std::nullopt;
    }
    std::vector<Receipt> receipts;
    for (const json& entry : *entries) {
        std::optional<Receipt> receipt = ReceiptOf(entry, error);
        std::optional<std::string> store = BoundedText(entry, "store", 32, error);
        // Comes before the store is compared, so a malformed entry of another store refuses the
        // reply too.
        if (!receipt || !store) {
            return std::nullopt;
        }
        // The match is exact, case included: for "GooglePlay" an "AppStore" entry is skipped
        // without an error. If no entry matches, the result is an empty vector, which callers must
        // tell apart from nullopt.
        if (*store == storeName) {
            receipts.push_back(std::move(*receipt));
        }
    }
    return receipts;
}

}  // namespace vorra::services::store
