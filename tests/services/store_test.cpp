// The sandbox store of vorra-services: its catalogue, purchases and their confirmation.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/prefs/temp_folder.h"
#include "tools/vorra-services/purchase_store.h"
#include "tools/vorra-services/rank_store.h"
#include "tools/vorra-services/services_server.h"
#include "tools/vorra-services/store_catalogue.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using vorra::services::ServicesServer;
using vorra::services::SqlitePurchaseStore;
using vorra::services::SqliteRankStore;

// Drives a real ServicesServer over HTTP on the loopback address, with an SQLite database and a
// catalogue file in a temporary folder. StoreTest writes the catalogue, each test starts a
// StoreServer on it, and requests go through Buy, Confirm, Pending or a plain client. The server
// runs on its own thread, and the log of problems is shared with the test under a mutex. A
// purchase is made with the store's product id, answered with the game's id, and stays pending
// until it is confirmed. The last test calls the price formatter directly.
constexpr const char* kForm = "application/x-www-form-urlencoded";

// The texts are built from the id and the language, such as "jokers_10 de" and "about jokers_10
// de", so a test can tell from an answer which product and language were picked.
json Product(const std::string& id, int amount, int cents, const std::string& currency,
             const json& storeIds) {
    json texts = json::object();
    json descriptions = json::object();
    for (const char* language : {"en", "de", "fr", "ru"}) {
        texts[language] = id + " " + language;
        descriptions[language] = "about " + id + " " + language;
    }
    return {{"id", id},
            {"amount", amount},
            {"price", {{"cents", cents}, {"currency", currency}}},
            {"storeIds", storeIds},
            {"title", texts},
            {"description", descriptions}};
}

// Two products: one in euros whose store ids differ per store, one in dollars.
const json kCatalogue = {
    {"products",
     {Product(
          "jokers_10", 10, 99, "EUR",
          {{"Desktop", "desk_10"}, {"GooglePlay", "jokers_10_google"}, {"AppStore", "apple_10"}}),
      Product("gold_5", 5, 1250, "USD",
              {{"Desktop", "gold_5"}, {"GooglePlay", "gold_5_google"}, {"AppStore", "gold_5"}})}}};

// The server on a free loopback port with both stores on one database file.
class StoreServer {
  public:
    // The server is given both stores, so they are declared before it: they are built first and
    // destroyed last. The other content paths stay empty, as these tests use only the catalogue.
    StoreServer(const fs::path& database, const fs::path& catalogue)
        : ranks_(database),
          purchases_(database),
          server_(ranks_, &purchases_,
                  {.notices = {}, .remoteConfig = {}, .ads = {}, .storeCatalogue = catalogue}) {
        // The callback may run on a server thread while the test reads the list, hence the lock.
        server_.SetProblemLog([this](const std::string& line) {
            const std::lock_guard<std::mutex> lock(mutex_);
            problems_.push_back(line);
        });
        // Port 0 lets the system choose a free port, so tests can run side by side. Binding
        // happens before the thread starts, so port_ is final once the constructor returns; it
        // stays -1 if binding fails.
        port_ = server_.Bind("127.0.0.1", 0).value_or(-1);
        thread_ = std::thread([this] { server_.Serve(); });
    }
    ~StoreServer() {
        // Stop lets Serve return so that the join can end. Both must happen before the members go:
        // destroying a joinable thread ends the program, and the log callback uses mutex_ and
        // problems_, which are destroyed before server_.
        server_.Stop();
        thread_.join();
    }
    StoreServer(const StoreServer&) = delete;
    StoreServer& operator=(const StoreServer&) = delete;

    // Each call makes a new client, so requests share no connection or client state.
    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", port_);
        client.set_read_timeout(30, 0);
        return client;
    }
    // Returns a copy, so the caller can read it without the lock. It isn't const because it locks
    // mutex_, so a test that calls it needs a non-const server.
    std::vector<std::string> problems() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return problems_;
    }
    // product is the id used by that store, such as "desk_10" for Desktop, not the game's
    // "jokers_10".
    httplib::Result Buy(const std::string& cid, const std::string& store,
                        const std::string& product) const {
        return Client().Post("/store/purchases",
                             httplib::Params{{"cid", cid}, {"store", store}, {"product", product}});
    }
    httplib::Result Confirm(const std::string& cid, const std::string& transactionId) const {
        return Client().Post("/store/purchases/confirm",
                             httplib::Params{{"cid", cid}, {"transactionId", transactionId}});
    }
    // The transaction ids of the client's unconfirmed purchases, in the order answered.
    std::vector<std::string> Pending(const std::string& cid) const {
        // cid goes into the query without encoding, so pass only characters that may stand there,
        // as in "0,5".
        const httplib::Result result = Client().Get("/store/purchases?cid=" + cid);
        // A failed request also returns an empty list, but this line has already marked the test
        // as failed, so it can't pass for "nothing pending".
        EXPECT_TRUE(result && result->status == 200);
        std::vector<std::string> ids;
        if (result && result->status == 200) {
            const json answer = json::parse(result->body);
            for (const json& purchase : answer.at("purchases")) {
                ids.push_back(purchase.at("transactionId").get<std::string>());
            }
        }
        return ids;
    }

  private:
    SqliteRankStore ranks_;
    SqlitePurchaseStore purchases_;
    ServicesServer server_;
    int port_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> problems_;
};

// Returns the transaction id of a successful purchase. On failure it records the answer's body and
// returns "", so the calling test goes on with an empty id.
std::string TransactionOf(const httplib::Result& result) {
    EXPECT_TRUE(result && result->status == 200) << (result ? result->body : "no answer");
    if (!result || result->status != 200) {
        return "";
    }
    return json::parse(result->body).at("transactionId").get<std::string>();
}

class StoreTest : public ::testing::Test {
  protected:
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // test starts its server.
    void SetUp() override { std::ofstream(catalogue_) << kCatalogue.dump(); }

    // Must stay the first member: the two paths below are initialised from it in order of
    // declaration.
    vorra::test::TempFolder folder_;
    fs::path database_ = folder_.Path() / "services.db";
    fs::path catalogue_ = folder_.Path() / "catalogue.json";
};

TEST_F(StoreTest, ListsTheProductsForEachStoreAndLanguage) {
    const StoreServer server(database_, catalogue_);
    struct Case {
        const char* store;
        const char* lang;
        const char* firstStoreId;
        const char* firstPrice;
        const char* secondPrice;
    };
    // 99 euro cents give a leading sign and a point in English, but a comma and a trailing sign in
    // the other languages. The 1250 dollar cents read "12.50 USD" in all of them.
    const Case cases[] = {
        {"Desktop", "en", "desk_10", "\u20ac0.99", "12.50 USD"},
        {"GooglePlay", "de", "jokers_10_google", "0,99 \u20ac", "12.50 USD"},
        {"AppStore", "fr", "apple_10", "0,99 \u20ac", "12.50 USD"},
        {"GooglePlay", "ru", "jokers_10_google", "0,99 \u20ac", "12.50 USD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.store) + " " + c.lang);
        const httplib::Result result = server.Client().Get(std::string("/store/products?store=") +
                                                           c.store + "&lang=" + c.lang);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200) << result->body;
        EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
        const json products = json::parse(result->body).at("products");
        ASSERT_EQ(products.size(), 2U);
        EXPECT_EQ(products[0].at("id"), "jokers_10");
        // The same product has a different id in each store, so this shows that the store
        // parameter was used.
        EXPECT_EQ(products[0].at("storeId"), c.firstStoreId);
        EXPECT_EQ(products[0].at("title"), std::string("jokers_10 ") + c.lang);
        EXPECT_EQ(products[0].at("description"), std::string("about jokers_10 ") + c.lang);
        EXPECT_EQ(products[0].at("price"), c.firstPrice);
        EXPECT_EQ(products[0].at("amount"), 10);
        EXPECT_EQ(products[1].at("id"), "gold_5");
        EXPECT_EQ(products[1].at("price"), c.secondPrice);
    }
}

// Runs a table of raw requests against one server and compares only the status. The targets and
// bodies are sent as written, including repeated fields and escapes such as %20.
TEST_F(StoreTest, RefusesBadRequests) {
    const StoreServer server(database_, catalogue_);
    struct Case {
        const char* name;
        const char* method;
        const char* target;
        const char* body;
        int status;
    };
    // The rows aim at one defect each, with the rest of the request in order. The same well-formed
    // transaction id gives 404 in the body but 400 in the query, which shows that fields in the
    // query of a POST don't count.
    const Case cases[] = {
        {"unknown store in the list", "GET", "/store/products?store=Steam&lang=en", "", 400},
        {"unknown language", "GET", "/store/products?store=Desktop&lang=es", "", 400},
        {"no language", "GET", "/store/products?store=Desktop", "", 400},
        {"unknown store", "POST", "/store/purchases", "cid=0,5&store=Steam&product=desk_10", 400},
        {"unknown product", "POST", "/store/purchases", "cid=0,5&store=Desktop&product=x", 400},
        {"game id instead of the store's", "POST", "/store/purchases",
         "cid=0,5&store=Desktop&product=jokers_10", 400},
        {"product of another store", "POST", "/store/purchases",
         "cid=0,5&store=Desktop&product=jokers_10_google", 400},
        {"bad cid", "POST", "/store/purchases", "cid=a%20b&store=Desktop&product=desk_10", 400},
        {"empty cid", "POST", "/store/purchases", "cid=&store=Desktop&product=desk_10", 400},
        {"repeated field", "POST", "/store/purchases",
         "cid=0,5&store=Desktop&product=desk_10&product=desk_10", 400},
        {"missing product", "POST", "/store/purchases", "cid=0,5&store=Desktop", 400},
        {"fields in the query", "POST", "/store/purchases?cid=0,5&store=Desktop&product=desk_10",
         "", 400},
        {"bad cid in the list", "GET", "/store/purchases?cid=%3Cx%3E", "", 400},
        {"no cid in the list", "GET", "/store/purchases", "", 400},
        {"confirm in the query", "POST",
         "/store/purchases/confirm?cid=0,5&transactionId=00000000000000000000000000000000", "",
         400},
        {"confirm of a bad id", "POST", "/store/purchases/confirm", "cid=0,5&transactionId=x", 400},
        {"confirm of an unknown id", "POST", "/store/purchases/confirm",
         "cid=0,5&transactionId=00000000000000000000000000000000", 404},
        {"confirm listed by GET", "GET", "/store/purchases/confirm", "", 405},
        {"unknown store route", "GET", "/store/other", "", 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        httplib::Client client = server.Client();
        // Body and content type matter only for POST; the GET rows leave the body empty.
        const httplib::Result result = std::string(c.method) == "GET"
                                           ? client.Get(c.target)
                                           : client.Post(c.target, c.body, kForm);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status) << result->body;
    }
    // Refused purchases must leave nothing behind. The rows with a usable cid all use "0,5", so
    // one look is enough.
    EXPECT_TRUE(server.Pending("0,5").empty());
}

TEST_F(StoreTest, PurchasesStayListedUntilConfirmed) {
    const StoreServer server(database_, catalogue_);
    const httplib::Result bought = server.Buy("0,5", "AppStore", "apple_10");
    ASSERT_TRUE(bought);
    ASSERT_EQ(bought->status, 200) << bought->body;
    const json answer = json::parse(bought->body);
    // Bought as "apple_10", answered as "jokers_10": the server translates the store's id into the
    // game's.
    EXPECT_EQ(answer.at("product"), "jokers_10");
    EXPECT_EQ(answer.at("amount"), 10);
    const std::string first = TransactionOf(bought);
    const std::string second = TransactionOf(server.Buy("0,5", "Desktop", "gold_5"));
    // The id is 32 lower-case hexadecimal digits.
    EXPECT_EQ(first.size(), 32U);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(first, second);

    // Read directly instead of through Pending, which returns only the ids, to check store,
    // product and amount as well. The list is expected in the order of buying.
    const httplib::Result listed = server.Client().Get("/store/purchases?cid=0,5");
    ASSERT_TRUE(listed);
    const json purchases = json::parse(listed->body).at("purchases");
    ASSERT_EQ(purchases.size(), 2U);
    EXPECT_EQ(purchases[0].at("transactionId"), first);
    EXPECT_EQ(purchases[0].at("store"), "AppStore");
    EXPECT_EQ(purchases[0].at("product"), "jokers_10");
    EXPECT_EQ(purchases[0].at("amount"), 10);
    EXPECT_EQ(purchases[1].at("transactionId"), second);
    EXPECT_EQ(purchases[1].at("amount"), 5);

    // Another client neither sees nor confirms them.
    EXPECT_TRUE(server.Pending("0,7").empty());
    // The status is the same as for an id that doesn't exist.
    EXPECT_EQ(server.Confirm("0,7", first)->status, 404);

    // Confirming twice must succeed both times, so a client that missed the first answer can
    // simply repeat the request.
    for (int time = 0; time < 2; ++time) {
        const httplib::Result confirmed = server.Confirm("0,5", first);
        ASSERT_TRUE(confirmed);
        EXPECT_EQ(confirmed->status, 200) << confirmed->body;
    }
    // Confirming one purchase leaves the other pending.
    EXPECT_EQ(server.Pending("0,5"), std::vector<std::string>{second});
}

TEST_F(StoreTest, PurchasesSurviveARestart) {
    std::string id;
    {
        // This server lives only to the end of the block, so it has stopped and closed its stores
        // before the next one opens the same database file.
        const StoreServer server(database_, catalogue_);
        id = TransactionOf(server.Buy("0,5", "GooglePlay", "jokers_10_google"));
        // Writes a rank as well, so both stores have used the shared file before the restart.
        ASSERT_EQ(
            server.Client().Post("/rank", httplib::Params{{"cid", "0,5"}, {"score", "3"}})->status,
            200);
    }
    // The two servers have only the files in common, so what is pending now was read from the
    // database.
    const StoreServer server(database_, catalogue_);
    EXPECT_EQ(server.Pending("0,5"), std::vector<std::string>{id});
    EXPECT_EQ(server.Confirm("0,5", id)->status, 200);
    EXPECT_TRUE(server.Pending("0,5").empty());
}

TEST_F(StoreTest, AMissingOrBrokenCatalogueIsUnavailable) {
    // Each broken catalogue is a copy of the good one with a single change, so the refusal can
    // only come from that change. Here the second product loses its Russian title.
    json noRussian = kCatalogue;
    noRussian["products"][1]["title"].erase("ru");
    json negative = kCatalogue;
    negative["products"][0]["amount"] = -1;
    json twice = kCatalogue;
    // Only the game id is repeated; the store ids of the two products still differ.
    twice["products"][1]["id"] = "jokers_10";
    struct Case {
        const char* name;
        std::optional<std::string> content;  // none: no file
    };
    const Case cases[] = {
        {"missing", std::nullopt},
        {"not JSON", "{\"products\": ["},
        {"no products", "{}"},
        {"a title missing", noRussian.dump()},
        {"a negative amount", negative.dump()},
        {"an id twice", twice.dump()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the good file from SetUp or the one from the previous row. Removing a file that
        // isn't there is no error, so the row after "missing" works too.
        fs::remove(catalogue_);
        if (c.content) {
            std::ofstream(catalogue_) << *c.content;
        }
        // A new server for each row, so nothing from an earlier catalogue carries over. It isn't
        // const because problems() is called below.
        StoreServer server(database_, catalogue_);
        const httplib::Result listed = server.Client().Get("/store/products?store=Desktop&lang=en");
        ASSERT_TRUE(listed);
        EXPECT_EQ(listed->status, 503);
        // "desk_10" is a valid id in the good catalogue, so 503 rather than 400 shows that the
        // catalogue as a whole is unavailable.
        const httplib::Result bought = server.Buy("0,5", "Desktop", "desk_10");
        ASSERT_TRUE(bought);
        EXPECT_EQ(bought->status, 503);
        // The fault must also reach the problem log, not just the client.
        EXPECT_FALSE(server.problems().empty());
    }
    // Opens the database without a server, after the last one has stopped, to show that the failed
    // purchases stored nothing for this client.
    EXPECT_TRUE(SqlitePurchaseStore(database_).Unconfirmed("0,5").empty());
}

TEST(StorePrice, IsWrittenAsThePlayersLanguageReadsIt) {
    struct Case {
        std::int64_t cents;
        const char* currency;
        const char* language;
        const char* text;
    };
    // The rows cover the edges: 5 cents are padded to "0.05", 123456 gives "1234,56" without a
    // thousands separator, and pounds keep the point and the code even in German, where euros take
    // a comma.
    const Case cases[] = {
        {5, "EUR", "en", "\u20ac0.05"},
        {100, "EUR", "de", "1,00 \u20ac"},
        {123456, "EUR", "fr", "1234,56 \u20ac"},
        {1999, "EUR", "ru", "19,99 \u20ac"},
        {7, "USD", "en", "0.07 USD"},
        {250, "GBP", "de", "2.50 GBP"},
    };
    for (const Case& c : cases) {
        // The three inputs are printed on failure, since the rows have no names.
        EXPECT_EQ(vorra::services::FormatPrice(c.cents, c.currency, c.language), c.text)
            << c.cents << " " << c.currency << " " << c.language;
    }
}

}  // namespace
