#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorra::services {

class SqlDatabase;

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

// PurchaseStore in an SQL database (SQLite or PostgreSQL), the table "purchases"; the same
// database as the rank store's may be used, through a connection of its own.
class SqlPurchaseStore : public PurchaseStore {
  public:
    // Creates or migrates the table; throws PurchaseStoreError when it cannot.
    explicit SqlPurchaseStore(std::shared_ptr<SqlDatabase> database);
    ~SqlPurchaseStore() override;
    SqlPurchaseStore(const SqlPurchaseStore&) = delete;
    SqlPurchaseStore& operator=(const SqlPurchaseStore&) = delete;

    Purchase Record(std::string_view clientId, std::string_view store,
                    std::string_view productId) override;
    std::vector<Purchase> Unconfirmed(std::string_view clientId) override;
    bool Confirm(std::string_view clientId, std::string_view transactionId) override;

  private:
    std::shared_ptr<SqlDatabase> database_;
};

// SqlPurchaseStore in an SQLite file, opened like the rank store's: WAL mode, a busy timeout.
class SqlitePurchaseStore final : public SqlPurchaseStore {
  public:
    // Throws PurchaseStoreError naming the file when it cannot be used.
    explicit SqlitePurchaseStore(const std::filesystem::path& file);
};

}  // namespace vorra::services
