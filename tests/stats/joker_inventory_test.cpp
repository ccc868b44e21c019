// The jokers owned: kept sealed with the client id, each purchase counted once, across restarts.
#include "stats/joker_inventory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "tests/prefs/temp_folder.h"

namespace {

std::string Transaction(int n) {
    std::string id = std::to_string(n);
    id.insert(0, 32 - id.size(), 'f');
    return id;
}

class JokerInventoryTest : public ::testing::Test {
  protected:
    vorra::test::TempFolder folder_;
    std::filesystem::path file_ = folder_.Path() / "vault.bin";
};

TEST_F(JokerInventoryTest, CountsEachPurchaseOnceAcrossRestarts) {
    {
        JokerInventory inventory(file_, "0.123");
        EXPECT_EQ(inventory.Count(), 0);
        EXPECT_EQ(inventory.CreditPurchase(Transaction(1), 30), JokerInventory::Credit::Added);
        EXPECT_EQ(inventory.CreditPurchase(Transaction(1), 30),
                  JokerInventory::Credit::AlreadyCredited);
        EXPECT_EQ(inventory.Count(), 30);
        EXPECT_TRUE(inventory.SetCount(29));
    }
    JokerInventory again(file_, "0.123");
    EXPECT_EQ(again.Count(), 29);
    EXPECT_EQ(again.CreditPurchase(Transaction(1), 30), JokerInventory::Credit::AlreadyCredited);
    EXPECT_EQ(again.CreditPurchase(Transaction(2), 10), JokerInventory::Credit::Added);
    // A purchase without an id cannot be recognised again; it is simply added.
    EXPECT_EQ(again.CreditPurchase("", 10), JokerInventory::Credit::Added);
    EXPECT_EQ(again.Count(), 49);
}

TEST_F(JokerInventoryTest, RemembersTheNewestPurchasesAndNeverOverflows) {
    JokerInventory inventory(file_, "0.123");
    const int total = static_cast<int>(JokerInventory::MAX_CREDITED) + 10;
    for (int i = 1; i <= total; i++) {
        ASSERT_EQ(inventory.CreditPurchase(Transaction(i), 100), JokerInventory::Credit::Added);
    }
    EXPECT_FALSE(inventory.WasCredited(Transaction(10)));
    EXPECT_TRUE(inventory.WasCredited(Transaction(11)));
    EXPECT_TRUE(inventory.WasCredited(Transaction(total)));

    inventory.SetCount(std::numeric_limits<int32_t>::max() - 5);
    inventory.CreditPurchase(Transaction(total + 1), 100);
    EXPECT_EQ(inventory.Count(), std::numeric_limits<int32_t>::max());
    inventory.SetCount(-3);
    EXPECT_EQ(inventory.Count(), 0);
}

TEST_F(JokerInventoryTest, AFileOfAnotherClientOrEditedByHandGivesNoJokers) {
    {
        JokerInventory inventory(file_, "0.123");
        inventory.CreditPurchase(Transaction(1), 100);
    }
    {
        // Copied from another installation: another client id.
        JokerInventory other(file_, "0.456");
        EXPECT_EQ(other.Count(), 0);
        EXPECT_FALSE(other.WasCredited(Transaction(1)));
        // It still takes new purchases, in a file of its own; the old one is kept aside.
        EXPECT_EQ(other.CreditPurchase(Transaction(2), 10), JokerInventory::Credit::Added);
        EXPECT_EQ(other.Count(), 10);
    }
    EXPECT_EQ(folder_.Names().size(), 2u);
    {
        // Edited by hand: a count written over the sealed bytes.
        std::fstream edit(file_, std::ios::in | std::ios::out | std::ios::binary);
        edit.seekp(-8, std::ios::end);
        edit << "99999999";
    }
    JokerInventory edited(file_, "0.456");
    EXPECT_EQ(edited.Count(), 0);
}

}  // namespace
