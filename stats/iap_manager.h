#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/services/store/purchasing.h"

class JokerInventory;

// The joker packs on sale and the jokers the player owns. The first manager to start becomes
// `Instance`, survives scene loads, opens the inventory (sealed with the client id) and then
// starts the purchase service with itself as the listener; a later one stays inert. The
// inventory's key takes a noticeable fraction of a second to derive, so it is opened on a worker
// thread, off the path of the first frames; until then the jokers read as 0. Main thread only.
class IAPManager final : public ::vorra::engine::Component {
  public:
    // The store product ids of the packs of 10, 30 and 100 jokers, in that order.
    std::array<std::string, 3> products = {"jokers_10", "jokers_30", "jokers_100"};

    // The purchase service's side, once it is ready.
    vorra::services::store::StoreController* controller = nullptr;
    vorra::services::store::StoreExtensions* extensions = nullptr;

    static ::vorra::engine::Ref<IAPManager> Instance;

    // The jokers owned, read from and written to the inventory at every access; 0 (and writes
    // refused) until a manager has started.
    static int32_t AvailableJokers();
    static void SetAvailableJokers(int32_t jokers);
    // A manager has started and its purchase service is ready.
    static bool IsInitialized();

    void Start() override;
    void OnDestroy() override;

    // The purchase service's listener operations.
    void OnInitialized(vorra::services::store::StoreController& storeController,
                       vorra::services::store::StoreExtensions& storeExtensions);
    void OnInitializeFailed(vorra::services::store::InitializationFailureReason reason);
    vorra::services::store::PurchaseProcessingResult ProcessPurchase(
        const vorra::services::store::Product& product);
    void OnPurchaseFailed(const vorra::services::store::Product& product,
                          vorra::services::store::PurchaseFailureReason reason);

    // Blocks until the inventory of the started manager is open (at once when it is). For tests.
    static void WaitForInventory();
    // The inventory's file; nothing: the default file in the data folder. For tests.
    static void UseInventoryFile(std::optional<std::filesystem::path> file);
    // Forgets the instance and closes the inventory, as at the start of a process. For tests.
    static void Reset();

  private:
    class Listener;
    int32_t JokersOf(const std::string& productId) const;
    ::vorra::engine::Routine OpenThenStartService();
    void StartPurchaseService();

    bool _initialized = false;
    std::shared_ptr<Listener> listener_;
};
