#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorra::services::http {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Header names compare without regard to case; values are kept as they came, without the
// blanks around them.
bool SameHeaderName(std::string_view a, std::string_view b);

// One request as it arrived, its body complete.
struct HttpRequest {
    std::string method;
    // The path with its escapes decoded ("%2F" has become "/"); the query is not part of it.
    std::string path;
    // What followed the "?" of the target, still escaped; empty when there was none.
    std::string query;
    int minorVersion = 1;
    HeaderList headers;
    std::string body;
    std::string remoteAddress;

    // The first header of that name, if any.
    std::optional<std::string_view> Header(std::string_view name) const;
    std::size_t HeaderCount(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    HeaderList headers;
    std::string body;

    void SetHeader(std::string name, std::string value);
    void SetContent(std::string content, std::string contentType);
    std::optional<std::string_view> Header(std::string_view name) const;
};

// "Not Found" for 404; "Unknown" for a status without a known phrase.
std::string_view ReasonPhrase(int status);

// The bytes of a reply on the wire: status line, the headers with Content-Length (and
// "Connection: close" when `close`), a blank line and, unless it answers a HEAD, the body.
std::string SerialiseResponse(const HttpResponse& response, bool close, bool headOnly);

}  // namespace vorra::services::http
