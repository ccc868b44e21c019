#include "tools/vorra-services/purchase_store.h"

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <memory>

namespace vorra::services {

namespace {

constexpr int kBusyTimeoutMilliseconds = 5000;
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

// Leaves a prepared statement ready for its next use whatever happened in this one.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

  private:
    sqlite3_stmt* statement_;
};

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

SqlitePurchaseStore::SqlitePurchaseStore(const std::filesystem::path& file) {
    const int opened =
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK) {
        std::string reason = "cannot open ";
        reason += file.string();
        reason += ": ";
        reason += db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(opened);
        sqlite3_close(db_);
        db_ = nullptr;
        throw PurchaseStoreError(reason);
    }
    try {
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMilliseconds);
        Execute("PRAGMA journal_mode=WAL");
        Execute("PRAGMA synchronous=NORMAL");
        Execute(kCreateTable);
        Execute(kCreateIndex);
        insert_ = Prepare(kInsert);
        unconfirmed_ = Prepare(kUnconfirmed);
        confirm_ = Prepare(kConfirm);
    } catch (const PurchaseStoreError& error) {
        sqlite3_finalize(insert_);
        sqlite3_finalize(unconfirmed_);
        sqlite3_finalize(confirm_);
        sqlite3_close(db_);
        std::string reason = "cannot use ";
        reason += file.string();
        reason += ": ";
        reason += error.what();
        throw PurchaseStoreError(reason);
    }
}

SqlitePurchaseStore::~SqlitePurchaseStore() {
    sqlite3_finalize(insert_);
    sqlite3_finalize(unconfirmed_);
    sqlite3_finalize(confirm_);
    sqlite3_close(db_);
}

Purchase SqlitePurchaseStore::Record(std::string_view clientId, std::string_view store,
                                     std::string_view productId) {
    Purchase purchase{NewTransactionId(), std::string(clientId), std::string(store),
                      std::string(productId)};
    const std::lock_guard<std::mutex> lock(mutex_);
    const StatementUse use(insert_);
    Bind(insert_, 1, purchase.transactionId);
    Bind(insert_, 2, purchase.clientId);
    Bind(insert_, 3, purchase.store);
    Bind(insert_, 4, purchase.productId);
    if (sqlite3_step(insert_) != SQLITE_DONE) {
        Fail("storing the purchase");
    }
    return purchase;
}

std::vector<Purchase> SqlitePurchaseStore::Unconfirmed(std::string_view clientId) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const StatementUse use(unconfirmed_);
    Bind(unconfirmed_, 1, clientId);
    std::vector<Purchase> purchases;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(unconfirmed_)) == SQLITE_ROW) {
        purchases.push_back({ColumnText(unconfirmed_, 0), std::string(clientId),
                             ColumnText(unconfirmed_, 1), ColumnText(unconfirmed_, 2)});
    }
    if (step != SQLITE_DONE) {
        Fail("reading the purchases");
    }
    return purchases;
}

bool SqlitePurchaseStore::Confirm(std::string_view clientId, std::string_view transactionId) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const StatementUse use(confirm_);
    Bind(confirm_, 1, transactionId);
    Bind(confirm_, 2, clientId);
    if (sqlite3_step(confirm_) != SQLITE_DONE) {
        Fail("confirming the purchase");
    }
    return sqlite3_changes(db_) > 0;
}

void SqlitePurchaseStore::Execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string reason = message != nullptr ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        throw PurchaseStoreError(reason);
    }
}

sqlite3_stmt* SqlitePurchaseStore::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
        throw PurchaseStoreError(sqlite3_errmsg(db_));
    }
    return statement;
}

// The text must outlive the statement's step: SQLITE_STATIC copies nothing.
void SqlitePurchaseStore::Bind(sqlite3_stmt* statement, int index, std::string_view text) {
    if (sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_STATIC) != SQLITE_OK) {
        Fail("binding a value");
    }
}

void SqlitePurchaseStore::Fail(const std::string& what) {
    throw PurchaseStoreError(what + ": " + sqlite3_errmsg(db_));
}

}  // namespace vorra::services
