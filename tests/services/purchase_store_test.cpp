/*
 * Checks the purchase store on each database the fixture provides: purchases are recorded through
 * one store, then read and confirmed through a second one opened on the same database. What the
 * second store returns must therefore come from the database and not from memory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/services/each_database.h"
#include "tools/vorra-services/purchase_store.h"

namespace {

using vorra::services::Purchase;
using vorra::services::SqlPurchaseStore;

// Keeps the order of the purchases, so comparing the result also checks the order they are
// returned in.
std::vector<std::string> Ids(const std::vector<Purchase>& purchases) {
    std::vector<std::string> ids;
    for (const Purchase& purchase : purchases) {
        ids.push_back(purchase.transactionId);
    }
    return ids;
}

class PurchaseStoreTest : public vorra::test::EachDatabase {};
VORRA_ON_EACH_DATABASE(PurchaseStoreTest);

TEST_P(PurchaseStoreTest, PurchasesStayUnconfirmedInTheirOrderUntilTheirClientConfirms) {
    std::vector<std::string> recorded;
    {
        SqlPurchaseStore store(Open());
        for (const char* product : {"jokers_10", "jokers_25", "jokers_10"}) {
            recorded.push_back(store.Record("a", "GooglePlay", product).transactionId);
        }
        store.Record("b", "Desktop", "jokers_50");
    }
    SqlPurchaseStore store(Open());
    const std::vector<Purchase> pending = store.Unconfirmed("a");
    EXPECT_EQ(Ids(pending), recorded);
    ASSERT_EQ(pending.size(), 3U);
    EXPECT_EQ(pending[1].productId, "jokers_25");
    EXPECT_EQ(pending[1].store, "GooglePlay");
    EXPECT_EQ(pending[1].clientId, "a");

    // The result tells whether the purchase belongs to the client, not whether the call changed
    // anything, so repeating a confirmation succeeds.
    EXPECT_FALSE(store.Confirm("b", recorded[1]));  // not b's
    EXPECT_TRUE(store.Confirm("a", recorded[1]));
    EXPECT_TRUE(store.Confirm("a", recorded[1]));  // again: still the client's
    EXPECT_EQ(Ids(store.Unconfirmed("a")), (std::vector<std::string>{recorded[0], recorded[2]}));
    EXPECT_EQ(store.Unconfirmed("b").size(), 1U);
    // Pasted into a query, this id could turn the condition true for other clients' rows; taken as
    // text it matches nobody.
    EXPECT_TRUE(store.Unconfirmed("' OR '1'='1").empty());
}

}  // namespace
