/*
 * Turns bytes that arrive in pieces of any size into HTTP requests, one at a time. Read gathers
 * the head in head_, ParseHead and CheckFraming check it and settle the body's length, and Read
 * then collects the body. Bytes past the request stay in the caller's input. A failed check goes
 * through Refuse, which keeps the status and message for the caller. After Complete, TakeRequest
 * hands the request over and resets the reader for the next one.
 */
#include "tools/vorra-services/http/request_reader.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "tools/vorra-services/http/url_coding.h"

namespace vorra::services::http {

namespace {

// A Content-Length longer than this is larger than any limit anyway.
constexpr std::size_t kMaxLengthDigits = 18;

bool IsTokenCharacter(char c) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        return true;
    }
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool IsToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), IsTokenCharacter);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Visible characters and blanks; no control character, no DEL.
bool IsFieldValue(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, a byte such as 0xE9 is negative and would fail the comparison with
        // 0x20; as unsigned it passes.
        const auto u = static_cast<unsigned char>(c);
        return u == '\t' || (u >= 0x20 && u != 0x7f);
    });
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Where the blank line that ends a head ends, searching from `from`; npos when not yet there.
std::size_t HeadEnd(std::string_view text, std::size_t from) {
    for (std::size_t i = text.find('\n', from); i != std::string_view::npos;
         i = text.find('\n', i + 1)) {
        // In "GET / HTTP/1.1\r\n\r\n" the first '\n' is at 15 and is followed by "\r\n", so the
        // head ends at 18, just past the blank line.
        if (i + 1 < text.size() && text[i + 1] == '\n') {
            return i + 2;
        }
        if (i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n') {
            return i + 3;
        }
    }
    return std::string_view::npos;
}

// One line of the head without its line end (CRLF, or a bare LF from a lax client).
std::string_view NextLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

bool SameLetters(std::string_view a, std::string_view b) {
    return SameHeaderName(a, b);
}

// These methods need a Content-Length even for an empty body; a DELETE without one is answered 411
// by CheckFraming.
bool CarriesBody(std::string_view method) {
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
}

}  // namespace

// The reader is not reset here, so after a refusal the caller must stop reading from this
// connection.
RequestReader::Step RequestReader::Refuse(int status, std::string message) {
    refusal_ = {status, std::move(message)};
    return Step::Refused;
}

RequestReader::Step RequestReader::Read(std::string& input) {
    if (phase_ == Phase::Head) {
        if (head_.empty()) {
            // Blank lines before a request are allowed, and ignored.
            const std::size_t first = input.find_first_not_of("\r\n");
            input.erase(0, first == std::string::npos ? input.size() : first);
        }
        // The blank line may be split between two reads. If 17 bytes ending in "\r\n\r" are held
        // and "\n" arrives, the search has to start again at 15, where the first '\n' is; two
        // bytes back is enough and spares a rescan of the whole head.
        const std::size_t searchFrom = head_.size() >= 2 ? head_.size() - 2 : 0;
        head_ += input;
        input.clear();
        const std::size_t end = HeadEnd(head_, searchFrom);
        if (end == std::string::npos) {
            const std::size_t lineEnd = head_.find('\n');
            if (lineEnd == std::string::npos) {
                return head_.size() > limits_.maxLineBytes ? Refuse(414, "request line too long")
                                                           : Step::NeedMore;
            }
            // The limits are also applied to an unfinished head, or a client could make it grow by
            // never sending the blank line. Line ends after the request line count as fields: "GET
            // / HTTP/1.1\r\nHost: a\r\n" has one field, and 9 bytes of fields.
            const std::size_t fields = static_cast<std::size_t>(std::count(
                head_.begin() + static_cast<std::ptrdiff_t>(lineEnd) + 1, head_.end(), '\n'));
            if (fields > limits_.maxHeaderCount ||
                head_.size() - lineEnd - 1 > limits_.maxHeaderBytes) {
                return Refuse(431, "request headers too large");
            }
            return Step::NeedMore;
        }
        // What follows the head goes back to the input before the head is cut to size; the other
        // way round it would be lost.
        input.assign(head_, end);
        head_.resize(end);
        const Step step = ParseHead();
        // When a body is expected this falls through, so that body bytes already received are
        // taken in the same call. Otherwise they would wait for the next read.
        if (step != Step::NeedMore || phase_ == Phase::Head) {
            return step;
        }
    }
    // With a length of 10, 4 bytes held and 9 in the input, 6 are taken and 3 stay for the next
    // request.
    const std::size_t missing = bodyLength_ - request_.body.size();
    const std::size_t taken = std::min(missing, input.size());
    request_.body.append(input, 0, taken);
    input.erase(0, taken);
    return request_.body.size() == bodyLength_ ? Step::Complete : Step::NeedMore;
}

bool RequestReader::ParseRequestLine(std::string_view line) {
    const std::size_t firstSpace = line.find(' ');
    const std::size_t lastSpace = line.rfind(' ');
    // A single space, or none, leaves no room for a target. The target runs from the first space
    // to the last, so "GET /a b HTTP/1.1" gets this far but fails on the blank inside "/a b".
    if (firstSpace == std::string_view::npos || firstSpace == lastSpace) {
        return false;
    }
    const std::string_view method = line.substr(0, firstSpace);
    const std::string_view target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    const std::string_view version = line.substr(lastSpace + 1);
    if (!IsToken(method) || target.empty() || target.front() != '/' ||
        !std::all_of(target.begin(), target.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u > 0x20 && u < 0x7f;
        })) {
        return false;
    }
    if (version.size() != 8 || version.substr(0, 5) != "HTTP/" || version[6] != '.' ||
        version[5] < '0' || version[5] > '9' || version[7] < '0' || version[7] > '9') {
        return false;
    }
    request_.method = std::string(method);
    const std::size_t question = target.find('?');
    // The target is split at '?' before decoding, so an encoded %3F stays in the path and does not
    // start a query. The query is kept undecoded.
    request_.path = PercentDecode(target.substr(0, question), false);
    if (question != std::string_view::npos) {
        request_.query = std::string(target.substr(question + 1));
    }
    // A well-formed version with another major number, such as HTTP/2.0, becomes -1, which
    // ParseHead answers with 505; a malformed one has already failed and gives 400.
    request_.minorVersion = version[5] == '1' ? version[7] - '0' : -1;
    return true;
}

RequestReader::Step RequestReader::ParseHead() {
    // A view into head_, which must therefore stay unchanged until the fields have been copied
    // out.
    std::string_view rest = head_;
    const std::string_view requestLine = NextLine(rest);
    if (requestLine.size() > limits_.maxLineBytes) {
        return Refuse(414, "request line too long");
    }
    if (!ParseRequestLine(requestLine)) {
        return Refuse(400, "bad request line");
    }
    if (request_.minorVersion < 0) {
        return Refuse(505, "only HTTP/1.0 and HTTP/1.1 are spoken here");
    }
    if (rest.size() > limits_.maxHeaderBytes) {
        return Refuse(431, "request headers too large");
    }
    for (std::string_view line = NextLine(rest); !line.empty(); line = NextLine(rest)) {
        if (request_.headers.size() == limits_.maxHeaderCount) {
            return Refuse(431, "request headers too large");
        }
        const std::size_t colon = line.find(':');
        // A field folded onto the next line, or blanks before the colon, are obsolete forms
        // that proxies read differently: refused rather than guessed at.
        if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) {
            return Refuse(400, "bad header field");
        }
        const std::string_view value = TrimBlanks(line.substr(colon + 1));
        // Among other things this catches a bare CR inside a value, which NextLine does not treat
        // as a line end.
        if (!IsFieldValue(value)) {
            return Refuse(400, "bad header field");
        }
        request_.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    head_.clear();
    return CheckFraming();
}

RequestReader::Step RequestReader::CheckFraming() {
    const bool chunked = request_.HeaderCount("Transfer-Encoding") > 0;
    const std::size_t lengths = request_.HeaderCount("Content-Length");
    if (chunked && lengths > 0) {
        // Two framings: whichever one a reader believed, the other could smuggle a request.
        return Refuse(400, "a request may not carry both Content-Length and Transfer-Encoding");
    }
    if (chunked) {
        // Its size would be known only once it is in memory.
        return Refuse(411, "a request body needs a Content-Length");
    }
    std::size_t length = 0;
    for (const auto& [name, value] : request_.headers) {
        if (!SameHeaderName(name, "Content-Length")) {
            continue;
        }
        std::size_t parsed = 0;
        const char* end = value.data() + value.size();
        // 18 digits fit a 64-bit size_t, so the conversion cannot overflow, and the test for
        // digits turns away forms such as "+5" or "5, 5".
        if (value.empty() || value.size() > kMaxLengthDigits ||
            !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            std::from_chars(value.data(), end, parsed).ptr != end ||
            (length != 0 && parsed != length)) {
            return Refuse(400, "bad Content-Length");
        }
        length = parsed;
    }
    if (lengths == 0 && CarriesBody(request_.method)) {
        return Refuse(411, "a request body needs a Content-Length");
    }
    // Checked before any of the body is stored, so memory use is bounded by the limit and not by
    // what the client announces.
    if (length > limits_.maxBodyBytes) {
        return Refuse(413, "request too large");
    }
    if (length > 0) {
        const std::optional<std::string_view> encoding = request_.Header("Content-Encoding");
        if (encoding && !SameLetters(*encoding, "identity")) {
            // Decoding would come before any limit could apply to what it gives.
            return Refuse(415, "encoded request bodies are not accepted");
        }
    }
    if (const std::optional<std::string_view> expect = request_.Header("Expect")) {
        if (!SameLetters(*expect, "100-continue")) {
            return Refuse(417, "only the expectation 100-continue is known");
        }
        // Without a body there is nothing to go on with, so no interim answer is asked for.
        continueRequested_ = length > 0;
    }
    bodyLength_ = length;
    if (length == 0) {
        return Step::Complete;
    }
    phase_ = Phase::Body;
    return Step::NeedMore;
}

bool RequestReader::TakeContinueRequest() {
    // Reading the flag clears it, so the interim answer is sent once however many reads the body
    // takes.
    return std::exchange(continueRequested_, false);
}

HttpRequest RequestReader::TakeRequest() {
    HttpRequest request = std::move(request_);
    // A moved-from request has unspecified contents, so it is replaced by a fresh one; leftover
    // headers would otherwise mix with those of the next request.
    request_ = {};
    head_.clear();
    phase_ = Phase::Head;
    bodyLength_ = 0;
    continueRequested_ = false;
    return request;
}

}  // namespace vorra::services::http
