/*
 * Checks app identifiers, builds store links from them and hands links to the engine. The two link
 * builders join prefix and identifier as given, so the matching check has to come first.
 */
#include "platform/services/rating/store_links.h"

#include "platform/core/device.h"
#include "platform/core/log.h"
#include "platform/engine/application.h"

namespace vorra::services {
namespace {

bool IsAsciiLetter(char c) {
    // Plain range tests keep the answer independent of the C locale.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool StoreLinks::IsPackageId(std::string_view id) {
    if (id.empty() || id.size() > MAX_PACKAGE_ID_LENGTH) {
        return false;
    }
    int parts = 0;
    // True while the next character must begin a part, so "a..b" fails at its second dot and
    // "com.1a" at the digit.
    bool partStart = true;
    for (const char c : id) {
        if (partStart) {
            if (!IsAsciiLetter(c)) {
                return false;
            }
            partStart = false;
            ++parts;
        } else if (c == '.') {
            partStart = true;
        } else if (!IsAsciiLetter(c) && !IsDigit(c) && c != '_') {
            return false;
        }
    }
    // A trailing dot leaves partStart set, which refuses "com.game."; "game" counts one part and
    // is refused, while "com.game" counts two and passes.
    return !partStart && parts >= 2;
}

bool StoreLinks::IsAppStoreId(std::string_view id) {
    if (id.empty() || id.size() > MAX_APP_STORE_ID_LENGTH) {
        return false;
    }
    for (const char c : id) {
        if (!IsDigit(c)) {
            return false;
        }
    }
    return true;
}

std::string StoreLinks::MarketLink(std::string_view packageId) {
    std::string link(MARKET_PREFIX);
    link += packageId;
    return link;
}

std::string StoreLinks::AppStoreLink(std::string_view appStoreId) {
    std::string link(APP_STORE_PREFIX);
    link += appStoreId;
    return link;
}

bool StoreLinks::Open(std::string_view link) {
    if (vorra::Device::Platform() == vorra::PlatformKind::Desktop) {
        std::string line = "store link not opened (no store on the desktop): ";
        line += link;
        vorra::Log::Info(line);
        return false;
    }
    return vorra::engine::Application::OpenURL(link);
}

}  // namespace vorra::services
