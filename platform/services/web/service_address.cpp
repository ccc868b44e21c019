#include "platform/services/web/service_address.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace vorra::services {

namespace {

constexpr const char* NOT_HTTP = "must be an http or https URL";

// One part of a parsed address, or nothing when the address has no such part.
std::optional<std::string> Part(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr) {
        return std::nullopt;
    }
    std::string value(text);
    curl_free(text);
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

}  // namespace

ServiceAddressCheck CheckServiceAddress(std::string_view url) {
    if (url.empty()) {
        return Refused(NOT_HTTP);
    }
    if (url.size() > MAX_SERVICE_ADDRESS_LENGTH) {
        return Refused("must be at most " + std::to_string(MAX_SERVICE_ADDRESS_LENGTH) + " bytes");
    }
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), &curl_url_cleanup);
    if (!parsed) {
        return Refused("cannot be read: the network library could not start");
    }
    // libcurl's own parser: no scheme guessing, no blanks, so what is kept is what was asked.
    const std::string text(url);
    if (curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        return Refused(NOT_HTTP);
    }
    const std::optional<std::string> scheme = Part(parsed.get(), CURLUPART_SCHEME);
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
    std::optional<std::string> host = Part(parsed.get(), CURLUPART_HOST);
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
        if (Part(parsed.get(), part)) {
            return Refused("must have no user, password, query or fragment");
        }
    }
    // Host names know no case; the parser keeps the one given.
    std::transform(host->begin(), host->end(), host->begin(), LowerAscii);
    if (curl_url_set(parsed.get(), CURLUPART_HOST, host->c_str(), 0) != CURLUE_OK) {
        return Refused(NOT_HTTP);
    }
    std::optional<std::string> normal = Part(parsed.get(), CURLUPART_URL);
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
