#pragma once

#include <array>
#include <string_view>

namespace kiv::AdMediator {

// Devices that the ad network serves test advertisements instead of real ones (each the
// network's 32-hex-digit device id). Banner requests carry all six, in this order,
// interstitial requests only the sixth, rewarded-video requests none.
inline constexpr std::array<std::string_view, 6> TEST_DEVICES = {
    "3767B1D1A69C03B15CC20F3ADF25F85A", "B2D02C058F63EC1321CF74E7829AE14C",
    "8C11A4BE6468466C73887252884EBCD7", "8AED2ADC34D5F590F7F7E7BBE62EFA81",
    "17BDFB9F63C98300667410F657A1F048", "1B3780BD5850B7188CA3F316946930AB",
};

}  // namespace kiv::AdMediator
