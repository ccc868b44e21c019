/*
 * Feeds bytes to the HTTP request parser without a socket and checks the requests or refusals that
 * come out, and the decoding of form fields and escapes. ReadAll() plays the connection: it
 * appends a piece to a buffer, lets the reader consume from it and takes each finished request
 * before going on. Running the same bytes whole and in small pieces shows that the result does not
 * depend on how they were cut.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/vorra-services/http/request_reader.h"
#include "tools/vorra-services/http/url_coding.h"

namespace {

using vorra::services::http::HttpRequest;
using vorra::services::http::RequestLimits;
using vorra::services::http::RequestReader;

struct Outcome {
    RequestReader::Step step = RequestReader::Step::NeedMore;
    // Stays 0 when nothing was refused, which the table of refusals uses to mark an accepted
    // request.
    int status = 0;  // of a refusal
    std::vector<HttpRequest> requests;
    std::string rest;
};

// Feeds `bytes` in pieces of `piece` bytes, taking every request that completes.
Outcome ReadAll(const std::string& bytes, std::size_t piece) {
    RequestLimits limits;
    limits.maxBodyBytes = 64;
    RequestReader reader(limits);
    Outcome outcome;
    std::string input;
    // A refusal ends the feeding, so bytes after the refused point are never offered to the
    // reader.
    for (std::size_t at = 0; at < bytes.size() && outcome.step != RequestReader::Step::Refused;
         at += piece) {
        input += bytes.substr(at, piece);
        // One piece can complete several requests, so the reader is asked again until it needs
        // more or refuses. Stopping after the first would leave the second in the buffer when
        // everything comes as one piece.
        for (;;) {
            outcome.step = reader.Read(input);
            if (outcome.step != RequestReader::Step::Complete) {
                break;
            }
            outcome.requests.push_back(reader.TakeRequest());
        }
    }
    if (outcome.step == RequestReader::Step::Refused) {
        outcome.status = reader.refusal().status;
    }
    outcome.rest = input;
    return outcome;
}

// However the bytes are cut on the way, the same requests come out of them.
TEST(RequestReader, ReadsTheSameRequestsWhateverPiecesTheBytesComeIn) {
    // The bytes mix accepted variations: an empty line before the request, odd case in field
    // names, blanks around a value, and a second request with bare line feeds and no length, hence
    // no body.
    const std::string two =
        "\r\nPOST /rank?x=1 HTTP/1.1\r\nHost: a\r\nContent-type:  text/plain \r\n"
        "content-length: 5\r\n\r\nhello"
        "GET /a%2Fb%zz.json HTTP/1.0\nX: y\n\n";
    // Whole, then byte by byte, which splits each line break and escape, then in sevens, which cut
    // at uneven places.
    for (const std::size_t piece : {two.size(), std::size_t{1}, std::size_t{7}}) {
        SCOPED_TRACE(piece);
        const Outcome outcome = ReadAll(two, piece);
        ASSERT_EQ(outcome.requests.size(), 2U);
        const HttpRequest& post = outcome.requests[0];
        EXPECT_EQ(post.method, "POST");
        EXPECT_EQ(post.path, "/rank");
        EXPECT_EQ(post.query, "x=1");
        EXPECT_EQ(post.minorVersion, 1);
        EXPECT_EQ(post.Header("CONTENT-TYPE").value_or(""), "text/plain");
        EXPECT_EQ(post.body, "hello");
        const HttpRequest& get = outcome.requests[1];
        EXPECT_EQ(get.path, "/a/b%zz.json");  // escapes decoded, a broken one kept
        EXPECT_EQ(get.minorVersion, 0);
        EXPECT_EQ(get.Header("x").value_or(""), "y");
        EXPECT_TRUE(outcome.rest.empty());
    }
}

TEST(RequestReader, RefusesAtTheFirstByteThatBreaksALimit) {
    struct Case {
        std::string bytes;
        int status;
    };
    // Ends after the 64th field without the blank line, so a case can either finish the head or
    // add a 65th field.
    const std::string fields64 = [] {
        std::string head = "GET / HTTP/1.1\r\n";
        for (int i = 0; i < 64; ++i) {
            head += "A: b\r\n";
        }
        return head;
    }();
    const Case cases[] = {
        {fields64 + "\r\n", 0},        // the most fields allowed
        {fields64 + "A: b\r\n", 431},  // one more, before the head ends
        {"POST / HTTP/1.1\r\nContent-Length: 64\r\n\r\n" + std::string(64, 'x'), 0},
        {"POST / HTTP/1.1\r\nContent-Length: 65\r\n\r\n", 413},
        {"GET / HTTP/1.1\r\nContent-Encoding: gzip\r\n\r\n", 0},  // no body to decode
        {"PUT / HTTP/1.1\r\nContent-Encoding: GZIP\r\nContent-Length: 1\r\n\r\n", 415},
        {"PUT / HTTP/1.1\r\nContent-Encoding: Identity\r\nContent-Length: 0\r\n\r\n", 0},
        {"GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 411},
        {"GET  / HTTP/1.1\r\n\r\n", 400},
        {"G@T / HTTP/1.1\r\n\r\n", 400},
        {"GET / HTTP/1.1x\r\n\r\n", 400},
        {"GET /a b HTTP/1.1\r\n\r\n", 400},
        {"GET / HTTP/3.0\r\n\r\n", 505},
        {"GET / HTTP/1.1\r\n: empty\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nA: b\r\n\tfolded\r\n\r\n", 400},
        {"GET /" + std::string(8 * 1024, 'a'), 414},
    };
    // The last case has no line end: 8197 bytes of an unfinished request line are already enough
    // for 414.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 60));
        for (const std::size_t piece : {c.bytes.size(), std::size_t{1}}) {
            const Outcome outcome = ReadAll(c.bytes, piece);
            EXPECT_EQ(outcome.status, c.status);
            // An accepted case must yield exactly one request, and a refused one none at all.
            EXPECT_EQ(outcome.requests.size(), c.status == 0 ? 1U : 0U);
        }
    }
}

TEST(RequestReader, AnExpectationToContinueIsReportedOnceTheHeadIsIn) {
    RequestReader reader(RequestLimits{});
    std::string input = "POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n";
    EXPECT_FALSE(reader.Started());
    EXPECT_EQ(reader.Read(input), RequestReader::Step::NeedMore);
    EXPECT_TRUE(reader.Started());
    // Taking the request for a "100 Continue" clears it, so the interim reply is asked for once
    // per request.
    EXPECT_TRUE(reader.TakeContinueRequest());
    EXPECT_FALSE(reader.TakeContinueRequest());
    // This replaces the buffer instead of appending to it, so it works only because the reader has
    // already taken the head in.
    input = "ok";
    EXPECT_EQ(reader.Read(input), RequestReader::Step::Complete);
    EXPECT_EQ(reader.TakeRequest().body, "ok");
    EXPECT_FALSE(reader.Started());
}

TEST(FormFields, DecodeNamesAndValuesInOrder) {
    using Fields = std::vector<std::pair<std::string, std::string>>;
    // The empty piece between "&&" is skipped, while "a" without "=" gives an empty value and "=x"
    // an empty name. "%41+c" becomes "A c", and the cut-off "%4" is kept as it is.
    EXPECT_EQ(vorra::services::http::ParseFormFields("a=1&&b=%41+c&a&=x&d=%4"),
              (Fields{{"a", "1"}, {"b", "A c"}, {"a", ""}, {"", "x"}, {"d", "%4"}}));
    // With false a literal plus stays a plus; in form fields it would become a space.
    EXPECT_EQ(vorra::services::http::PercentDecode("a+b%2b%2F", false), "a+b+/");
}

}  // namespace
