/*
 * Credits bought joker packs to a sealed inventory and tells the store whether a delivery is
 * settled. Start records what to open, a routine has a worker thread open it after the first
 * frame, and only then is the purchase service initialized, so that a purchase delivered at once
 * finds the inventory if it could be opened. The service reaches the manager through the listener.
 * The inventory, the waiting request and the running opening are process-wide statics used without
 * a lock, so they belong to the main thread.
 */
#include "stats/iap_manager.h"

#include <chrono>
#include <exception>
#include <future>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs/encrypted_prefs.h"
#include "stats/joker_inventory.h"
#include "stats/player_statistics_controller.h"

using vorra::Log;
using namespace vorra::services::store;

namespace {

// Null until the opening routine stores a result, and still null when opening fails; the functions
// that use it check for that first.
std::unique_ptr<JokerInventory>& Inventory() {
    static std::unique_ptr<JokerInventory> inventory;
    return inventory;
}

std::optional<std::filesystem::path>& InventoryFile() {
    static std::optional<std::filesystem::path> file;
    return file;
}

// Valid from the launch until get() takes the result, so valid() tells whether an opening is
// running or waiting to be collected.
std::future<std::unique_ptr<JokerInventory>>& Opening() {
    static std::future<std::unique_ptr<JokerInventory>> opening;
    return opening;
}

// The inventory to open once the first frame is out: deriving its key fills tens of megabytes
// at once, which holds up the frame drawn meanwhile.
struct PendingOpen {
    std::filesystem::path file;
    std::string clientId;
};
std::optional<PendingOpen>& Pending() {
    static std::optional<PendingOpen> pending;
    return pending;
}

// The inventory sealed with the client id; none without a data folder.
std::unique_ptr<JokerInventory> OpenInventory(std::filesystem::path file, std::string clientId) {
    // A std::exception ends here as a null inventory; otherwise the future would carry it to get()
    // and throw inside the routine, before the purchase service starts.
    try {
        return std::make_unique<JokerInventory>(std::move(file), clientId);
    } catch (const std::exception& error) {
        Log::Error(std::string("the joker inventory cannot be opened: ") + error.what());
        return nullptr;
    }
}

// Starts opening the pending inventory on a thread of its own, if one waits.
void StartOpening() {
    // The exchange empties the slot as it reads it, so a second call, as when WaitForInventory ran
    // before the routine got here, starts no second opening.
    if (std::optional<PendingOpen> pending = std::exchange(Pending(), std::nullopt)) {
        // The async policy is needed: a deferred task would never report ready to the polling
        // loop. The arguments are moved into the task, so the worker touches none of the statics.
        Opening() = std::async(std::launch::async, OpenInventory, std::move(pending->file),
                               std::move(pending->clientId));
    }
}

}  // namespace

::vorra::engine::Ref<IAPManager> IAPManager::Instance;

// Forwards the service's calls to the manager while it lives; the service holds it weakly.
class IAPManager::Listener final : public StoreListener {
  public:
    explicit Listener(IAPManager& manager) : manager_(&manager) {}

    void OnInitialized(StoreController& controller, StoreExtensions& extensions) override {
        if (IAPManager* manager = manager_.get()) {
            manager->OnInitialized(controller, extensions);
        }
    }
    void OnInitializeFailed(InitializationFailureReason reason) override {
        if (IAPManager* manager = manager_.get()) {
            manager->OnInitializeFailed(reason);
        }
    }
    PurchaseProcessingResult ProcessPurchase(const Product& product) override {
        // With the manager gone nobody can credit the jokers, so the purchase is left pending
        // rather than confirmed.
        IAPManager* manager = manager_.get();
        return manager != nullptr ? manager->ProcessPurchase(product)
                                  : PurchaseProcessingResult::Pending;
    }
    void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) override {
        if (IAPManager* manager = manager_.get()) {
            manager->OnPurchaseFailed(product, reason);
        }
    }

  private:
    ::vorra::engine::Ref<IAPManager> manager_;
};

int32_t IAPManager::AvailableJokers() {
    return Inventory() ? Inventory()->Count() : 0;
}

void IAPManager::SetAvailableJokers(int32_t jokers) {
    if (!Inventory()) {
        Log::Warning("the jokers cannot be stored: the joker inventory is not open");
        return;
    }
    Inventory()->SetCount(jokers);
}

bool IAPManager::IsInitialized() {
    return Instance && Instance->_initialized;
}

void IAPManager::Start() {
    if (Instance) {
        return;
    }
    Instance = this;
    engine().DontDestroyOnLoad(gameObject());
    std::optional<std::filesystem::path> file = InventoryFile();
    if (!file) {
        // If no default file can be named, nothing is queued; the service still starts, and bought
        // packs are answered as pending.
        try {
            file = vorra::EncryptedPrefs::DefaultFile();
        } catch (const std::exception& error) {
            Log::Error(std::string("the joker inventory cannot be opened: ") + error.what());
        }
    }
    if (file) {
        // The client id is read here, on the main thread, with the preferences.
        Pending() = PendingOpen{*file, PlayerStatisticsController::ClientId()};
    }
    StartCoroutine(OpenThenStartService());
}

::vorra::engine::Routine IAPManager::OpenThenStartService() {
    // Routines resume after the frame is drawn: the first screen is out by then.
    co_await ::vorra::engine::NextFrame();
    StartOpening();
    // Polls with a zero timeout once a frame, so the main thread does not block. With nothing
    // launched the future is invalid, and control goes straight on to the service.
    while (Opening().valid() &&
           Opening().wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        co_await ::vorra::engine::NextFrame();
    }
    if (Opening().valid()) {
        Inventory() = Opening().get();
    }
    StartPurchaseService();
}

void IAPManager::StartPurchaseService() {
    PurchaseService* service = PurchaseService::Instance();
    if (service == nullptr) {
        OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
        return;
    }
    ConfigurationBuilder builder(service->StoreName());
    for (const std::string& product : products) {
        // The pack keeps its plain id, which JokersOf compares, and gets a separate one for this
        // store: jokers_10 becomes jokers_10_google there.
        builder.AddProduct(product, ProductType::Consumable, {{"GooglePlay", product + "_google"}});
    }
    listener_ = std::make_shared<Listener>(*this);
    service->Initialize(listener_, builder);
}

void IAPManager::OnDestroy() {
    listener_.reset();
}

void IAPManager::OnInitialized(StoreController& storeController, StoreExtensions& storeExtensions) {
    _initialized = true;
    Log::Info("IAP initialized succefful");
    controller = &storeController;
    extensions = &storeExtensions;
    for (const Product& product : controller->products()) {
        Log::Info(product.metadata.localizedTitle);
        Log::Info(product.metadata.localizedDescription);
        Log::Info(product.metadata.localizedPriceString);
    }
}

void IAPManager::OnInitializeFailed(InitializationFailureReason reason) {
    _initialized = false;
    Log::Info(std::string("IAP initializing failed: ") + std::string(ReasonName(reason)));
}

PurchaseProcessingResult IAPManager::ProcessPurchase(const Product& product) {
    const std::string& id = product.definition.id;
    Log::Info("Purchase successful: " + id);
    const int32_t jokers = JokersOf(id);
    // An id outside the three packs brings no jokers; completing it settles the delivery, since
    // there is nothing to store.
    if (jokers == 0) {
        return PurchaseProcessingResult::Complete;
    }
    if (!Inventory()) {
        // Kept owed by the store, so that it arrives once the inventory can take it.
        Log::Error("the purchase of " + id + " cannot be credited: no joker inventory");
        return PurchaseProcessingResult::Pending;
    }
    switch (Inventory()->CreditPurchase(product.transactionID, jokers)) {
        case JokerInventory::Credit::Added:
            return PurchaseProcessingResult::Complete;
        case JokerInventory::Credit::AlreadyCredited:
            Log::Info("the purchase of " + id + " was credited before");
            return PurchaseProcessingResult::Complete;
        case JokerInventory::Credit::NotWritten:
            Log::Error("the purchase of " + id + " could not be stored; it stays owed");
            return PurchaseProcessingResult::Pending;
    }
    return PurchaseProcessingResult::Pending;
}

void IAPManager::OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) {
    Log::Info("Purchase failed: " + product.definition.id + " " + std::string(ReasonName(reason)));
}

// The amounts follow the position in products, so reordering that array changes what a pack is
// worth: the id at index 1 brings 30. The first match wins if two entries are equal.
int32_t IAPManager::JokersOf(const std::string& productId) const {
    if (productId == products[0]) {
        return 10;
    }
    if (productId == products[1]) {
        return 30;
    }
    if (productId == products[2]) {
        return 100;
    }
    return 0;
}

void IAPManager::UseInventoryFile(std::optional<std::filesystem::path> file) {
    InventoryFile() = std::move(file);
}

void IAPManager::WaitForInventory() {
    StartOpening();
    // Waits without taking the result: AvailableJokers stays 0 until the routine resumes and moves
    // the inventory out of the future.
    if (Opening().valid()) {
        Opening().wait();
    }
}

void IAPManager::Reset() {
    Instance = nullptr;
    // The waiting request is dropped first, then a running opening is waited for and its result
    // discarded, so no worker still has the file in hand when a new manager starts.
    Pending().reset();
    if (Opening().valid()) {
        Opening().wait();
        Opening() = {};
    }
    Inventory().reset();
}
