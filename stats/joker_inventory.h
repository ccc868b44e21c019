#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace vorra {
class EncryptedPrefs;
}

// The jokers the player owns, in the encrypted store under "jokers", sealed with the client id,
// so that the count is readable only on the installation that wrote it. Beside the count the
// store keeps the transaction ids of the purchases already credited, written in the same write
// as the count: a purchase delivered again (the game stopped before the store heard that it was
// delivered) is then counted once.
class JokerInventory {
  public:
    static constexpr std::string_view JOKERS_KEY = "jokers";
    static constexpr std::string_view CREDITED_KEY = "jokers.credited";
    // The newest credited purchases that are remembered. A purchase is confirmed to the store
    // right after it is credited, so only the last few can ever come back.
    static constexpr size_t MAX_CREDITED = 256;

    enum class Credit { Added, AlreadyCredited, NotWritten };

    JokerInventory(std::filesystem::path file, std::string_view clientId);
    ~JokerInventory();
    JokerInventory(const JokerInventory&) = delete;
    JokerInventory& operator=(const JokerInventory&) = delete;

    int32_t Count() const;
    // False when it cannot be written; the count stays. Below 0 counts as 0.
    bool SetCount(int32_t count);
    // Adds the jokers of the purchase of this transaction id unless it was credited before; an
    // empty id is always added. The sum stops at the largest integer.
    Credit CreditPurchase(std::string_view transactionId, int32_t jokers);
    bool WasCredited(std::string_view transactionId) const;

  private:
    std::unique_ptr<vorra::EncryptedPrefs> store_;
};
