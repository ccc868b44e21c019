/*
 * Keeps the joker count and the list of credited transaction ids in one encrypted store, so that a
 * repeated purchase adds nothing while its id is remembered. CreditPurchase looks the id up, then
 * writes the new count and the extended list in a single call. Negative counts read and write as
 * 0.
 */
#include "stats/joker_inventory.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "platform/engine/prefs/encrypted_prefs.h"

namespace {

constexpr size_t kTransactionIdLength = 32;

// The credited ids as the store keeps them: one text of ids separated by commas, oldest first.
std::string WithCredited(std::string list, std::string_view transactionId) {
    if (!list.empty()) {
        list += ',';
    }
    list += transactionId;
    // Room for 256 ids of 32 characters and 255 commas is 256 * 33 - 1 = 8447. One id more makes
    // 8480, so the oldest goes, with its comma. Shorter ids let more than 256 stay.
    const size_t entry = kTransactionIdLength + 1;
    while (list.size() > JokerInventory::MAX_CREDITED * entry - 1) {
        const size_t comma = list.find(',');
        if (comma == std::string::npos) {
            break;
        }
        list.erase(0, comma + 1);
    }
    return list;
}

bool ListHolds(std::string_view list, std::string_view id) {
    size_t start = 0;
    // Compares whole entries, so 12 is not found in 123,4. After the last comma find gives npos,
    // which min cuts to the end of the list.
    while (start <= list.size()) {
        const size_t end = std::min(list.find(',', start), list.size());
        if (list.substr(start, end - start) == id) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace

JokerInventory::JokerInventory(std::filesystem::path file, std::string_view clientId)
    : store_(std::make_unique<vorra::EncryptedPrefs>(std::move(file), clientId)) {}

JokerInventory::~JokerInventory() = default;

int32_t JokerInventory::Count() const {
    return std::max(0, store_->GetInt(JOKERS_KEY, 0));
}

bool JokerInventory::SetCount(int32_t count) {
    return store_->SetInt(JOKERS_KEY, std::max(0, count));
}

bool JokerInventory::WasCredited(std::string_view transactionId) const {
    return !transactionId.empty() && ListHolds(store_->GetString(CREDITED_KEY), transactionId);
}

JokerInventory::Credit JokerInventory::CreditPurchase(std::string_view transactionId,
                                                      int32_t jokers) {
    if (WasCredited(transactionId)) {
        return Credit::AlreadyCredited;
    }
    const int64_t sum = static_cast<int64_t>(Count()) + std::max(0, jokers);
    vorra::EncryptedPrefs::Values values;
    // Summed in 64 bits and then capped: 2147483640 + 10 is stored as 2147483647.
    values.ints.emplace(JOKERS_KEY, static_cast<int32_t>(std::min<int64_t>(
                                        sum, std::numeric_limits<int32_t>::max())));
    if (!transactionId.empty()) {
        values.texts.emplace(CREDITED_KEY,
                             WithCredited(store_->GetString(CREDITED_KEY), transactionId));
    }
    return store_->Set(values) ? Credit::Added : Credit::NotWritten;
}
