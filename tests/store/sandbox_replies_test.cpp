// The sandbox store's replies are read whole or refused: the server is outside the game.
#include "platform/services/store/sandbox_replies.h"

#include <gtest/gtest.h>

#include <string>

namespace vorra::services::store {
namespace {

// Thirty-two lower-case hex digits, the shape a transaction id must have. The refused receipts
// below depart from it by length or by case.
const std::string kTransaction = "0123456789abcdef0123456789abcdef";

// Wraps `fields` in a products reply with one product whose id, storeId and title are already
// filled in. The text goes in as it stands, so a case can leave a field out, give it the wrong
// type or put broken bytes in it.
std::string Listing(const std::string& fields) {
    return R"({"products": [{"id": "jokers_10", "storeId": "jokers_10", "title": "10 jokers", )" +
           fields + "}]}";
}

TEST(SandboxReplies, ReadsTheStoresRepliesAsTheyAreMeant) {
    std::string error;
    // The `amount` is no part of what is checked here, but its presence must not get the reply
    // refused.
    const auto listings =
        ReadListings(Listing(R"("description": "A few", "price": "€0.99", "amount": 10)"), error);
    ASSERT_TRUE(listings) << error;
    ASSERT_EQ(listings->size(), 1u);
    EXPECT_EQ((*listings)[0].price, "€0.99");

    const auto receipt = ReadReceipt(
        R"({"transactionId": ")" + kTransaction + R"(", "product": "jokers_30", "amount": 30})",
        error);
    ASSERT_TRUE(receipt) << error;
    EXPECT_EQ(receipt->productId, "jokers_30");

    // Both entries are well formed and differ only in their store. Asked for "Desktop", the reader
    // leaves the AppStore entry out and still accepts the reply, so one of two remains.
    const auto owed =
        ReadPendingPurchases(R"({"purchases": [{"transactionId": ")" + kTransaction +
                                 R"(", "product": "jokers_10", "store": "Desktop"},
        {"transactionId": ")" + kTransaction +
                                 R"(", "product": "jokers_10", "store": "AppStore"}]})",
                             "Desktop", error);
    ASSERT_TRUE(owed) << error;
    EXPECT_EQ(owed->size(), 1u);
}

TEST(SandboxReplies, RefusesAReplyWithAnyFieldOutOfShape) {
    const std::string tooLong(MAX_LISTING_TEXT_LENGTH + 1, 'x');
    std::string tooMany = R"({"products": [)";
    // The `<=` makes one entry more than MAX_LISTINGS. The first entry, where i is 0, gets no
    // comma before it, which keeps the text valid JSON.
    for (size_t i = 0; i <= MAX_LISTINGS; i++) {
        tooMany += std::string(i ? "," : "") +
                   R"({"id": "a", "storeId": "a", "title": "t", "description": "d", "price": "p"})";
    }
    tooMany += "]}";
    const struct {
        const char* what;
        std::string body;
    } listings[] = {
        {"garbage", "<html>offline</html>"},
        {"no list", R"({"products": {}})"},
        {"a number for a text", Listing(R"("description": 5, "price": "€0.99")")},
        {"a missing price", Listing(R"("description": "A few")")},
        {"an empty price", Listing(R"("description": "A few", "price": "")")},
        {"an overlong description",
         Listing(R"("description": ")" + tooLong + R"(", "price": "1")")},
        {"too many products", tooMany},
        {"an id with a slash",
         R"({"products": [{"id": "../x", "storeId": "a", "title": "t", "description": "d", "price": "p"}]})"},
        {"text that is no UTF-8", Listing("\"description\": \"\xff\xfe\", \"price\": \"1\"")},
    };
    for (const auto& c : listings) {
        SCOPED_TRACE(c.what);
        // A new string for each case, so a message left by an earlier refusal cannot satisfy the
        // check below.
        std::string error;
        EXPECT_FALSE(ReadListings(c.body, error));
        EXPECT_FALSE(error.empty());
    }
    const struct {
        const char* what;
        std::string body;
    } receipts[] = {
        {"a short transaction id", R"({"transactionId": "abc", "product": "jokers_10"})"},
        {"upper-case hex",
         R"({"transactionId": "0123456789ABCDEF0123456789ABCDEF", "product": "jokers_10"})"},
        {"no product", R"({"transactionId": ")" + kTransaction + R"("})"},
        {"a list", "[]"},
    };
    for (const auto& c : receipts) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(ReadReceipt(c.body, error));
        // The same body as the one entry of a list must get the whole reply refused. An empty list
        // would count as an answer here and fail the check.
        EXPECT_FALSE(ReadPendingPurchases(R"({"purchases": [)" + c.body + "]}", "Desktop", error));
    }
}

}  // namespace
}  // namespace vorra::services::store
