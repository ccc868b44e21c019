#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/ads/house_ad_creative.h"
#include "platform/services/ads/mobile_ads.h"
#include "platform/services/web/web_calls.h"
#include "platform/services/web/web_client.h"

namespace vorra::services::ads {

inline constexpr size_t MAX_AD_UNIT_ID_LENGTH = 64;
inline constexpr size_t MAX_TEST_DEVICES = 16;
// The failed-to-load message of a unit that has no advertisement to give (a 204 or 404 reply).
inline constexpr std::string_view NO_FILL = "No fill";

// 1 to MAX_AD_UNIT_ID_LENGTH letters, digits, '_' and '-' (test device ids follow the same
// rule).
bool IsAdUnitId(std::string_view id);

// Where a unit's creative lies under the services base address: <base>/ads/<unit>.json, the
// unit escaped, with the request's test devices as "test_device" query fields (at most
// MAX_TEST_DEVICES; ids that break the rule are left out and logged). Nothing when the unit id
// breaks the rule.
std::optional<std::string> CreativeUrl(std::string_view base, std::string_view unitId,
                                       const AdRequest& request);

// What one load came to: the creative, or the failed-to-load message.
struct AdLoadOutcome {
    std::optional<AdCreative> creative;
    std::string error;
};

// A reply read as a creative: a network failure gives its text, a 204 or 404 NO_FILL, another
// status "HTTP status N", a body that is no creative the reason.
AdLoadOutcome ReadAdReply(const WebResponse& reply);

// The web options of a load: replies over MAX_CREATIVE_BYTES are failures, a silent service
// costs at most the total timeout.
WebOptions AdWebOptions();

// The loads of creatives on a web client of its own, whose completions come to the main thread
// through the game's Post (the dispatcher) and are answered there at once. Everything here is
// for the main thread.
class HouseAdLoader {
  public:
    using Done = std::function<void(const AdLoadOutcome&)>;

    // An address that is no service base makes every load fail at once (logged here once).
    HouseAdLoader(std::string servicesUrl, WebClient::Post postToMainThread,
                  WebOptions options = AdWebOptions());
    ~HouseAdLoader();
    HouseAdLoader(const HouseAdLoader&) = delete;
    HouseAdLoader& operator=(const HouseAdLoader&) = delete;

    // Starts loading a unit's creative; `done` runs on the main thread once it has loaded or
    // failed, unless the load is cancelled first. A load that fails before any request (a bad
    // unit id, no usable address, shut down) runs `done` before returning and answers 0; else
    // the answer is the load's ticket.
    uint64_t Load(std::string_view unitId, const AdRequest& request, Done done);
    // Drops a load: its request stops and `done` never runs. Unknown tickets are ignored.
    void Cancel(uint64_t ticket);
    // Cancels every load and joins the web client's worker; later loads fail at once.
    void Shutdown();

  private:
    std::optional<std::string> base_;
    WebOptions options_;
    std::unique_ptr<WebCalls> calls_;
};

}  // namespace vorra::services::ads
