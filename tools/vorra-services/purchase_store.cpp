/*
 * Keeps purchases in one SQL table, from recording to confirmation. The constructor brings the
 * table up to date before any other method can use it. Each method then runs a single statement
 * through SqlDatabase::Use, inside AsStoreError so that database failures reach the caller as
 * PurchaseStoreError. The same code serves SQLite and PostgreSQL; only statements that differ
 * carry a second text.
 */
#include "tools/vorra-services/purchase_store.h"

#include <array>
#include <cstdio>
#include <utility>

#include "tools/vorra-services/schema_migration.h"
#include "tools/vorra-services/sql_database.h"
#include "tools/vorra-services/sqlite_database.h"

namespace vorra::services {

namespace {

// Two hex digits for each byte make 32 characters, the full width of the transaction_id column;
// change both together.
constexpr std::size_t kTransactionIdBytes = 16;

// The order of recording: SQLite's rowid, a server database's own sequence (created_at, to
// the second in SQLite, cannot tell them apart).
const SchemaStep kPurchases = {
    {"CREATE TABLE IF NOT EXISTS purchases ("
     " transaction_id VARCHAR(32) NOT NULL PRIMARY KEY,"
     " client_id VARCHAR(64) NOT NULL,"
     " store VARCHAR(16) NOT NULL,"
     " product_id VARCHAR(64) NOT NULL,"
     " created_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,"
     " confirmed INTEGER NOT NULL DEFAULT 0)",
     "CREATE TABLE IF NOT EXISTS purchases ("
     " transaction_id VARCHAR(32) NOT NULL PRIMARY KEY,"
     " client_id VARCHAR(64) NOT NULL,"
     " store VARCHAR(16) NOT NULL,"
     " product_id VARCHAR(64) NOT NULL,"
     " created_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,"
     " confirmed INTEGER NOT NULL DEFAULT 0,"
     " recorded BIGINT GENERATED ALWAYS AS IDENTITY)"},
    {"CREATE INDEX IF NOT EXISTS purchases_client ON purchases (client_id, confirmed)"},
};
const SchemaStep kSchema[] = {kPurchases};

// Leaves created_at and confirmed to their defaults, so a new row starts unconfirmed. The primary
// key makes a repeated transaction id fail rather than replace a purchase.
constexpr SqlStatement kInsert{
    "INSERT INTO purchases (transaction_id, client_id, store, product_id) VALUES (?, ?, ?, ?)"};
// Two texts are needed because rowid exists only in SQLite and the recorded column only in the
// PostgreSQL table. Both take the client id as their one parameter and return the same columns in
// the same order.
constexpr SqlStatement kUnconfirmed{
    "SELECT transaction_id, store, product_id FROM purchases"
    " WHERE client_id = ? AND confirmed = 0 ORDER BY created_at, rowid",
    "SELECT transaction_id, store, product_id FROM purchases"
    " WHERE client_id = $1 AND confirmed = 0 ORDER BY recorded"};
constexpr SqlStatement kConfirm{
    "UPDATE purchases SET confirmed = 1 WHERE transaction_id = ? AND client_id = ?"};

// The file is opened before the base constructor runs, outside that constructor's own
// AsStoreError, so its errors are converted here.
std::shared_ptr<SqlDatabase> OpenSqlite(const std::filesystem::path& file) {
    return AsStoreError<PurchaseStoreError>(
        [&] { return std::shared_ptr<SqlDatabase>(std::make_shared<SqliteDatabase>(file)); });
}

}  // namespace

std::string NewTransactionId() {
    std::array<unsigned char, kTransactionIdBytes> bytes{};
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> source(std::fopen("/dev/urandom", "rb"),
                                                                 &std::fclose);
    // A short read is refused as well, as the remaining bytes would be zeros and the id less
    // random. With no file opened, unique_ptr does not call fclose.
    if (!source || std::fread(bytes.data(), 1, bytes.size(), source.get()) != bytes.size()) {
        throw PurchaseStoreError("cannot read /dev/urandom");
    }
    constexpr const char* kHex = "0123456789abcdef";
    std::string id;
    for (const unsigned char byte : bytes) {
        // High half first: byte 0xa7 gives 'a', then '7'.
        id += kHex[byte >> 4];
        id += kHex[byte & 0xf];
    }
    return id;
}

SqlPurchaseStore::SqlPurchaseStore(std::shared_ptr<SqlDatabase> database)
    : database_(std::move(database)) {
    AsStoreError<PurchaseStoreError>([this] {
        MigrateSchema(*database_, "purchases", kSchema);
        return 0;
    });
}

SqlPurchaseStore::~SqlPurchaseStore() = default;

Purchase SqlPurchaseStore::Record(std::string_view clientId, std::string_view store,
                                  std::string_view productId) {
    // The id is made before the database is touched, so a failure of the random source records
    // nothing.
    Purchase purchase{NewTransactionId(), std::string(clientId), std::string(store),
                      std::string(productId)};
    AsStoreError<PurchaseStoreError>([&] {
        database_->Use([&](SqlConnection& connection) {
            connection.Execute(kInsert, {purchase.transactionId, purchase.clientId, purchase.store,
                                         purchase.productId});
        });
        return 0;
    });
    return purchase;
}

std::vector<Purchase> SqlPurchaseStore::Unconfirmed(std::string_view clientId) {
    return AsStoreError<PurchaseStoreError>([&] {
        std::vector<Purchase> purchases;
        database_->Use([&](SqlConnection& connection) {
            for (std::vector<std::string>& row : connection.Query(kUnconfirmed, {clientId})) {
                // Follows the column order of kUnconfirmed: id, store, product. The client id is
                // not selected, since it equals the argument.
                purchases.push_back({std::move(row.at(0)), std::string(clientId),
                                     std::move(row.at(1)), std::move(row.at(2))});
            }
        });
        return purchases;
    });
}

bool SqlPurchaseStore::Confirm(std::string_view clientId, std::string_view transactionId) {
    return AsStoreError<PurchaseStoreError>([&] {
        bool confirmed = false;
        database_->Use([&](SqlConnection& connection) {
            // Values are bound by position, so the transaction id comes first here, unlike in the
            // parameter list. The UPDATE counts matching rows even if already confirmed, so a
            // repeated call still gives true, while another client's id matches none.
            confirmed = connection.Execute(kConfirm, {transactionId, clientId}) > 0;
        });
        return confirmed;
    });
}

SqlitePurchaseStore::SqlitePurchaseStore(const std::filesystem::path& file)
    : SqlPurchaseStore(OpenSqlite(file)) {}

}  // namespace vorra::services
