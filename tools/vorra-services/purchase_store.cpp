#include "tools/vorra-services/purchase_store.h"

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <memory>

namespace vorra::services {

namespace {

constexpr std::size_t kTransactionIdBytes = 16;

// rowid keeps the order of recording, which created_at (to the second) cannot.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS purchases ("
    " transaction_id VARCHAR(32) NOT NULL PRIMARY KEY,"
    " client_id VARCHAR(64) NOT NULL,"
    " store VARCHAR(16) NOT NULL,"
    " product_id VARCHAR(64) NOT NULL,"
    " created_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,"
    " confirmed INTEGER NOT NULL DEFAULT 0)";
constexpr const char* kCreateIndex =
    "CREATE INDEX IF NOT EXISTS purchases_client ON purchases (client_id, confirmed)";
constexpr const char* kInsert =
    "INSERT INTO purchases (transaction_id, client_id, store, product_id) VALUES (?, ?, ?, ?)";
constexpr const char* kUnconfirmed =
    "SELECT transaction_id, store, product_id FROM purchases"
    " WHERE client_id = ? AND confirmed = 0 ORDER BY created_at, rowid";
constexpr const char* kConfirm =
    "UPDATE purchases SET confirmed = 1 WHERE transaction_id = ? AND client_id = ?";

std::exception_ptr MakePurchaseStoreError(const std::string& message) {
    return std::make_exception_ptr(PurchaseStoreError(message));
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

std::string NewTransactionId() {
    std::array<unsigned char, kTransactionIdBytes> bytes{};
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> source(std::fopen("/dev/urandom", "rb"),
                                                                 &std::fclose);
    if (!source || std::fread(bytes.data(), 1, bytes.size(), source.get()) != bytes.size()) {
        throw PurchaseStoreError("cannot read /dev/urandom");
    }
    constexpr const char* kHex = "0123456789abcdef";
    std::string id;
    for (const unsigned char byte : bytes) {
        id += kHex[byte >> 4];
        id += kHex[byte & 0xf];
    }
    return id;
}

SqlitePurchaseStore::SqlitePurchaseStore(const std::filesystem::path& file)
    : db_(file, {kCreateTable, kCreateIndex}, MakePurchaseStoreError),
      insert_(db_.Prepare(kInsert)),
      unconfirmed_(db_.Prepare(kUnconfirmed)),
      confirm_(db_.Prepare(kConfirm)) {}

Purchase SqlitePurchaseStore::Record(std::string_view clientId, std::string_view store,
                                     std::string_view productId) {
    Purchase purchase{NewTransactionId(), std::string(clientId), std::string(store),
                      std::string(productId)};
    const std::lock_guard<std::mutex> lock(mutex_);
    const StatementUse use(insert_);
    db_.BindText(insert_, 1, purchase.transactionId);
    db_.BindText(insert_, 2, purchase.clientId);
    db_.BindText(insert_, 3, purchase.store);
    db_.BindText(insert_, 4, purchase.productId);
    if (sqlite3_step(insert_) != SQLITE_DONE) {
        db_.Fail("storing the purchase");
    }
    return purchase;
}

std::vector<Purchase> SqlitePurchaseStore::Unconfirmed(std::string_view clientId) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const StatementUse use(unconfirmed_);
    db_.BindText(unconfirmed_, 1, clientId);
    std::vector<Purchase> purchases;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(unconfirmed_)) == SQLITE_ROW) {
        purchases.push_back({ColumnText(unconfirmed_, 0), std::string(clientId),
                             ColumnText(unconfirmed_, 1), ColumnText(unconfirmed_, 2)});
    }
    if (step != SQLITE_DONE) {
        db_.Fail("reading the purchases");
    }
    return purchases;
}

bool SqlitePurchaseStore::Confirm(std::string_view clientId, std::string_view transactionId) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const StatementUse use(confirm_);
    db_.BindText(confirm_, 1, transactionId);
    db_.BindText(confirm_, 2, clientId);
    if (sqlite3_step(confirm_) != SQLITE_DONE) {
        db_.Fail("confirming the purchase");
    }
    return sqlite3_changes(db_.handle()) > 0;
}

}  // namespace vorra::services
