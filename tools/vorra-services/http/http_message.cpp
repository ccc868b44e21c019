/*
 * Holds the header rules shared by requests and responses, and turns a finished response into the
 * bytes to send. Lookups, counts and replacements all go through SameHeaderName, so they agree on
 * which names are equal. A handler fills an HttpResponse through its setters, and
 * SerialiseResponse then writes it out, adding the headers that depend on the body's size and on
 * the connection.
 */
#include "tools/vorra-services/http/http_message.h"

#include <algorithm>

namespace vorra::services::http {

namespace {

// Changes A to Z only, whatever the locale, unlike std::tolower.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The view points into the list's own string, so it is valid only until that header is changed or
// the list goes away.
template <typename List>
std::optional<std::string_view> FindHeader(const List& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (SameHeaderName(key, name)) {
            return std::string_view(value);
        }
    }
    return std::nullopt;
}

}  // namespace

bool SameHeaderName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

std::optional<std::string_view> HttpRequest::Header(std::string_view name) const {
    return FindHeader(headers, name);
}

// Shows a repeated header, which Header() hides by answering with the first.
std::size_t HttpRequest::HeaderCount(std::string_view name) const {
    return static_cast<std::size_t>(
        std::count_if(headers.begin(), headers.end(),
                      [name](const auto& header) { return SameHeaderName(header.first, name); }));
}

void HttpResponse::SetHeader(std::string name, std::string value) {
    for (auto& header : headers) {
        // Replaces the first match in place, keeping its position and the spelling of its name;
        // calling it twice for one name therefore leaves one header, with the later value.
        if (SameHeaderName(header.first, name)) {
            header.second = std::move(value);
            return;
        }
    }
    headers.emplace_back(std::move(name), std::move(value));
}

void HttpResponse::SetContent(std::string content, std::string contentType) {
    body = std::move(content);
    // Replaces an earlier content type, so the header describes the body just set.
    SetHeader("Content-Type", std::move(contentType));
}

std::optional<std::string_view> HttpResponse::Header(std::string_view name) const {
    return FindHeader(headers, name);
}

std::string_view ReasonPhrase(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 411:
            return "Length Required";
        case 413:
            return "Payload Too Large";
        case 414:
            return "URI Too Long";
        case 415:
            return "Unsupported Media Type";
        case 417:
            return "Expectation Failed";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        case 505:
            return "HTTP Version Not Supported";
        default:
            return "Unknown";
    }
}

std::string SerialiseResponse(const HttpResponse& response, bool close, bool headOnly) {
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " ";
    out += ReasonPhrase(response.status);
    out += "\r\n";
    for (const auto& [name, value] : response.headers) {
        // Copying these as well could send two lengths that disagree, and the client would not
        // know where the body ends.
        if (SameHeaderName(name, "Content-Length") || SameHeaderName(name, "Connection")) {
            continue;  // the server's own, below
        }
        out += name + ": " + value + "\r\n";
    }
    // Counted in bytes from the body itself. A HEAD reply states this size too, although its body
    // is left out below.
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    if (close) {
        out += "Connection: close\r\n";
    }
    // The blank line ends the headers and is needed even when no body follows.
    out += "\r\n";
    if (!headOnly) {
        out += response.body;
    }
    return out;
}

}  // namespace vorra::services::http
