#pragma once

#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/vorra-services/sqlite_database.h"

struct sqlite3_stmt;

namespace vorra::services {

// A purchase store that cannot do what it was asked; the message names the reason.
class PurchaseStoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Purchase {
    std::string transactionId;  // 32 lowercase hex digits
    std::string clientId;
    std::string store;      // the store's name, "GooglePlay"
    std::string productId;  // the game's product id, "jokers_10"
};

// The sandbox store's purchases: each one is recorded unconfirmed and stays so until the game
// confirms that it has delivered it, so a game that crashed in between finds it again.
// Implementations are safe to call from several threads.
class PurchaseStore {
  public:
    virtual ~PurchaseStore() = default;
    // Records a new purchase under a fresh random transaction id and answers it.
    virtual Purchase Record(std::string_view clientId, std::string_view store,
                            std::string_view productId) = 0;
    // The client's unconfirmed purchases, oldest first.
    virtual std::vector<Purchase> Unconfirmed(std::string_view clientId) = 0;
    // Marks the client's purchase confirmed (again, when it was already); false when the
    // client has no purchase of that id.
    virtual bool Confirm(std::string_view clientId, std::string_view transactionId) = 0;
};

// 128 bits from the system's random source as 32 lowercase hex digits; throws
// PurchaseStoreError when the source cannot be read.
std::string NewTransactionId();

// PurchaseStore in an SQLite file, the table "purchases"; the same file as SqliteRankStore's
// may be used, through a connection of its own. Opened like that store: WAL mode, a busy
// timeout, one connection guarded by a lock.
class SqlitePurchaseStore final : public PurchaseStore {
  public:
    // Opens or creates the file and its table; throws PurchaseStoreError when it cannot.
    explicit SqlitePurchaseStore(const std::filesystem::path& file);
    ~SqlitePurchaseStore() override = default;
    SqlitePurchaseStore(const SqlitePurchaseStore&) = delete;
    SqlitePurchaseStore& operator=(const SqlitePurchaseStore&) = delete;

    Purchase Record(std::string_view clientId, std::string_view store,
                    std::string_view productId) override;
    std::vector<Purchase> Unconfirmed(std::string_view clientId) override;
    bool Confirm(std::string_view clientId, std::string_view transactionId) override;

  private:
    std::mutex mutex_;
    SqliteDatabase db_;
    sqlite3_stmt* insert_;
    sqlite3_stmt* unconfirmed_;
    sqlite3_stmt* confirm_;
};

}  // namespace vorra::services
