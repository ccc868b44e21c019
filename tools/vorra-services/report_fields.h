#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vorra::services {

// The longest client id the rank service stores. The game's ids are the text of a number in
// [0, 1), at most about 22 characters; the rest is room for other clients of the service.
inline constexpr std::size_t kMaxClientIdLength = 64;

// A client id the rank service accepts: 1 to kMaxClientIdLength characters, each an ASCII
// letter or digit or one of ".,-_" (the game writes its ids as "0,123456789012345",
// "0.5" or "1.5E-05", depending on the device's decimal separator).
bool IsValidClientId(std::string_view clientId);

// The games won, as the rank service accepts them: decimal digits only (no sign, no blanks),
// at most 32 of them (leading zeros allowed), a value from 0 to INT32_MAX. Anything else is
// nullopt.
std::optional<std::int32_t> ParseScore(std::string_view text);

}  // namespace vorra::services
