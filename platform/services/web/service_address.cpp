#include "platform/services/web/service_address.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "platform/services/web/curl_library.h"

namespace vorra::services {

namespace {

constexpr const char* NOT_HTTP = "must be an http or https URL";

// One part of a parsed address, or nothing when the address has no such part.
std::optional<std::string> Part(const CurlLibrary& curl, CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl.curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr) {
        return std::nullopt;
    }
    std::string value(text);
    curl.curl_free(text);
    return value;
}

ServiceAddressCheck Refused(std::string problem) {
    return {std::nullopt, std::move(problem)};
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsLowerLetter(char c) {
    return c >= 'a' && c <= 'z';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number from 0 to `max` without leading zeros.
bool IsPlainNumber(std::string_view text, unsigned max) {
    if (text.empty() || text.size() > 5 || (text.size() > 1 && text[0] == '0') ||
        !std::all_of(text.begin(), text.end(), IsDigit)) {
        return false;
    }
    unsigned value = 0;
    for (const char c : text) {
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value <= max;
}

// Four plain numbers of 0 to 255.
bool IsDottedQuad(std::string_view host) {
    for (int part = 0; part < 4; ++part) {
        const size_t dot = host.find('.');
        if ((dot == std::string_view::npos) != (part == 3) ||
            !IsPlainNumber(host.substr(0, dot), 255)) {
            return false;
        }
        host.remove_prefix(dot == std::string_view::npos ? host.size() : dot + 1);
    }
    return true;
}

// Labels of lower-case letters, digits and inner hyphens, the last one beginning with a letter
// (so that it is no number the parser would read as an IPv4 address in another notation).
bool IsPlainHostName(std::string_view host) {
    std::string_view last;
    while (true) {
        const size_t dot = host.find('.');
        const std::string_view label = host.substr(0, dot);
        if (label.empty() || label.front() == '-' || label.back() == '-' ||
            !std::all_of(label.begin(), label.end(),
                         [](char c) { return IsLowerLetter(c) || IsDigit(c) || c == '-'; })) {
            return false;
        }
        last = label;
        if (dot == std::string_view::npos) {
            break;
        }
        host.remove_prefix(dot + 1);
    }
    return IsLowerLetter(last.front());
}

// "http://" or "https://", a plain host, an optional plain port of 1 to 65535, nothing more:
// the parser would give such an address back as it is.
bool IsPlainNormalAddress(std::string_view url) {
    for (const std::string_view scheme :
         {std::string_view("http://"), std::string_view("https://")}) {
        if (url.substr(0, scheme.size()) != scheme) {
            continue;
        }
        std::string_view host = url.substr(scheme.size());
        const size_t colon = host.find(':');
        if (colon != std::string_view::npos) {
            const std::string_view port = host.substr(colon + 1);
            if (!IsPlainNumber(port, 65535) || port == "0") {
                return false;
            }
            host = host.substr(0, colon);
        }
        return !host.empty() && (IsDottedQuad(host) || IsPlainHostName(host));
    }
    return false;
}

}  // namespace

ServiceAddressCheck CheckServiceAddress(std::string_view url) {
    if (url.size() <= MAX_SERVICE_ADDRESS_LENGTH && IsPlainNormalAddress(url)) {
        return {std::string(url), {}};
    }
    return ParseServiceAddress(url);
}

ServiceAddressCheck ParseServiceAddress(std::string_view url) {
    if (url.empty()) {
        return Refused(NOT_HTTP);
    }
    if (url.size() > MAX_SERVICE_ADDRESS_LENGTH) {
        return Refused("must be at most " + std::to_string(MAX_SERVICE_ADDRESS_LENGTH) + " bytes");
    }
    const CurlHold hold;  // outlives the parsed address below
    const CurlLibrary* curl = hold.get();
    if (curl == nullptr) {
        return Refused("cannot be read: the network library could not start");
    }
    const std::unique_ptr<CURLU, decltype(curl->curl_url_cleanup)> parsed(curl->curl_url(),
                                                                          curl->curl_url_cleanup);
    if (!parsed) {
        return Refused("cannot be read: the network library could not start");
    }
    // libcurl's own parser: no scheme guessing, no blanks, so what is kept is what was asked.
    const std::string text(url);
    if (curl->curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        return Refused(NOT_HTTP);
    }
    const std::optional<std::string> scheme = Part(*curl, parsed.get(), CURLUPART_SCHEME);
    if (!scheme || (*scheme != "http" && *scheme != "https")) {
        return Refused(NOT_HTTP);
    }
    // The parser forgives one slash too few or too many ("http:/x", "http:///x" name host x);
    // the authority must follow exactly "//", so an empty host is not read past.
    const size_t authority = scheme->size() + 3;
    if (url.substr(scheme->size(), 3) != "://" || authority >= url.size() ||
        url[authority] == '/') {
        return Refused("needs a host after \"//\"");
    }
    std::optional<std::string> host = Part(*curl, parsed.get(), CURLUPART_HOST);
    if (!host || host->empty()) {
        return Refused("needs a host after \"//\"");
    }
    // The parser takes any byte above 127 (also percent-encoded), which no request resolves.
    if (!IsAscii(*host)) {
        return Refused("needs a host name in plain ASCII (an international name in its xn-- form)");
    }
    // A base address names a place, not a request: what would follow it cannot be joined.
    for (const CURLUPart part :
         {CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_QUERY, CURLUPART_FRAGMENT}) {
        if (Part(*curl, parsed.get(), part)) {
            return Refused("must have no user, password, query or fragment");
        }
    }
    // Host names know no case; the parser keeps the one given.
    std::transform(host->begin(), host->end(), host->begin(), LowerAscii);
    if (curl->curl_url_set(parsed.get(), CURLUPART_HOST, host->c_str(), 0) != CURLUE_OK) {
        return Refused(NOT_HTTP);
    }
    std::optional<std::string> normal = Part(*curl, parsed.get(), CURLUPART_URL);
    if (!normal) {
        return Refused(NOT_HTTP);
    }
    while (!normal->empty() && normal->back() == '/') {
        normal->pop_back();
    }
    return {std::move(normal), {}};
}

std::optional<std::string> NormalizeServiceAddress(std::string_view url) {
    return CheckServiceAddress(url).normal;
}

}  // namespace vorra::services
