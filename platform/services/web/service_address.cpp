#include "platform/services/web/service_address.h"

#include <curl/curl.h>

#include <memory>

namespace vorra::services {

namespace {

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

}  // namespace

std::optional<std::string> NormalizeServiceAddress(std::string_view url) {
    if (url.empty() || url.size() > MAX_SERVICE_ADDRESS_LENGTH) {
        return std::nullopt;
    }
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), &curl_url_cleanup);
    if (!parsed) {
        return std::nullopt;
    }
    // libcurl's own parser: no scheme guessing, no blanks, so what is kept is what was asked.
    const std::string text(url);
    if (curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    const std::optional<std::string> scheme = Part(parsed.get(), CURLUPART_SCHEME);
    if (!scheme || (*scheme != "http" && *scheme != "https")) {
        return std::nullopt;
    }
    const std::optional<std::string> host = Part(parsed.get(), CURLUPART_HOST);
    if (!host || host->empty()) {
        return std::nullopt;
    }
    // A base address names a place, not a request: what would follow it cannot be joined.
    for (const CURLUPart part :
         {CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_QUERY, CURLUPART_FRAGMENT}) {
        if (Part(parsed.get(), part)) {
            return std::nullopt;
        }
    }
    std::optional<std::string> normal = Part(parsed.get(), CURLUPART_URL);
    if (!normal) {
        return std::nullopt;
    }
    while (!normal->empty() && normal->back() == '/') {
        normal->pop_back();
    }
    return normal;
}

}  // namespace vorra::services
