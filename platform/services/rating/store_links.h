#pragma once

#include <string>
#include <string_view>

namespace vorra::services {

// Store pages of apps: the links built from an app's identifier and the one way the game opens
// them. An identifier is checked before it becomes part of a link; every link opened or refused
// is named in the log.
class StoreLinks {
  public:
    static constexpr std::string_view MARKET_PREFIX = "market://details?id=";
    static constexpr std::string_view APP_STORE_PREFIX = "https://apps.apple.com/app/id";
    static constexpr size_t MAX_PACKAGE_ID_LENGTH = 255;
    static constexpr size_t MAX_APP_STORE_ID_LENGTH = 19;

    // An Android package id: at least two parts joined by '.', each an ASCII letter followed by
    // letters, digits or '_', MAX_PACKAGE_ID_LENGTH characters at most.
    static bool IsPackageId(std::string_view id);
    // An App Store id: 1 to MAX_APP_STORE_ID_LENGTH decimal digits.
    static bool IsAppStoreId(std::string_view id);

    // "market://details?id=" and the package id.
    static std::string MarketLink(std::string_view packageId);
    // The App Store's page of the app with that id.
    static std::string AppStoreLink(std::string_view appStoreId);

    // Opens a store page through the engine's link opener. The desktop has no store to take
    // such a link, so there it is only logged as not opened. True when the link was handed on.
    static bool Open(std::string_view link);
};

}  // namespace vorra::services
