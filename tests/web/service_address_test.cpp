/*
 * Compares two ways of judging a service address: CheckServiceAddress, which may answer by itself,
 * and ParseServiceAddress, whose answer is the reference. Addresses in normal form must come back
 * unchanged from both, and near misses must give the same result from both.
 */
#include "platform/services/web/service_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vorra::services::CheckServiceAddress;
using vorra::services::ParseServiceAddress;

// Addresses already in their normal form are taken without the parser; every answer must be
// the parser's own, for them and for the near misses that go to the parser.
TEST(ServiceAddress, PlainAddressesGetTheParsersAnswerWithoutIt) {
    // These sit on the edges of what is plain: ports 1 and 65535, address parts 0 and 255. A
    // default port such as :80 stays in the normal form.
    const std::vector<std::string> plain = {
        "http://127.0.0.1:8787",
        "https://games.example",
        "http://localhost",
        "http://localhost:1",
        "https://a-b.c1.example:65535",
        "http://example.com:80",
        "https://example.com:443",
        "http://0.0.0.0",
        "http://255.255.255.255:8080",
        "http://xn--exmple-cua.test",
    };
    // No expected result is written down here, since agreement is what counts. Several rows are
    // other spellings of one address: 2130706433 is 127 * 16777216 + 1, that is 127.0.0.1.
    const std::vector<std::string> nearMisses = {
        "http://127.1",           "http://0x7f.1",        "http://0x7f000001",
        "http://2130706433",      "http://1.2.3.4.5",     "http://256.1.1.1",
        "http://01.2.3.4",        "http://Example.com",   "HTTP://example.com",
        "http://example.com:080", "http://example.com:0", "http://example.com:65536",
        "http://example.com:",    "http://example.com/",  "http://example.com.",
        "http://-a.example",      "http://a-.example",    "http://a..example",
        "http://a_b.example",     "http://1a.2b",         "http://",
        "http:/example.com",      "ftp://example.com",
    };
    for (const std::string& address : plain) {
        SCOPED_TRACE(address);
        EXPECT_EQ(ParseServiceAddress(address).normal, address);
        EXPECT_EQ(CheckServiceAddress(address).normal, address);
    }
    for (const std::string& address : nearMisses) {
        SCOPED_TRACE(address);
        const vorra::services::ServiceAddressCheck checked = CheckServiceAddress(address);
        const vorra::services::ServiceAddressCheck parsed = ParseServiceAddress(address);
        EXPECT_EQ(checked.normal, parsed.normal);
        EXPECT_EQ(checked.problem, parsed.problem);
    }
}

}  // namespace
