/*
 * Builds the address of an ad unit's creative, fetches it and turns the web reply into an
 * AdLoadOutcome. Load checks the unit id through CreativeUrl, hands the request to the web calls,
 * and passes the reply through ReadAdReply before the caller's callback sees it. The web calls
 * exist only when the services address could be normalised, so Load, Cancel and Shutdown test for
 * them first. Shutting down leaves that object in place, and later loads then fail with a message
 * instead of a request.
 */
#include "platform/services/ads/house_ad_loader.h"

#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/web/service_address.h"

namespace vorra::services::ads {

namespace {

// The ranges are spelled out, so the answer does not depend on the locale, and the bytes of a
// non-ASCII letter are refused.
bool IsIdCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

}  // namespace

bool IsAdUnitId(std::string_view id) {
    return !id.empty() && id.size() <= MAX_AD_UNIT_ID_LENGTH &&
           std::all_of(id.begin(), id.end(), IsIdCharacter);
}

std::optional<std::string> CreativeUrl(std::string_view base, std::string_view unitId,
                                       const AdRequest& request) {
    if (!IsAdUnitId(unitId)) {
        return std::nullopt;
    }
    std::string url = std::string(base) + "/ads/" + WebClient::PercentEncode(unitId) + ".json";
    std::vector<std::pair<std::string, std::string>> devices;
    size_t refused = 0;
    // An id that breaks the rule takes no slot: with 20 good ids and one bad one, 16 are sent and
    // 5 are counted as refused. The load itself goes on.
    for (const std::string& device : request.testDevices) {
        if (IsAdUnitId(device) && devices.size() < MAX_TEST_DEVICES) {
            devices.emplace_back("test_device", device);
        } else {
            ++refused;
        }
    }
    if (refused > 0) {
        Log::Warning("house ads: " + std::to_string(refused) +
                     " test device ids left out of the request (at most " +
                     std::to_string(MAX_TEST_DEVICES) + " ids of letters, digits, '_' or '-')");
    }
    if (!devices.empty()) {
        // Appended in two steps: GCC 12 misreads "..." + string at -O3.
        url += '?';
        url += WebClient::EncodeForm(devices);
    }
    return url;
}

// Only a 200 reply reaches the parser; a 503 becomes "HTTP status 503". An outcome without a
// creative is a failure, whatever its error text.
AdLoadOutcome ReadAdReply(const WebResponse& reply) {
    AdLoadOutcome outcome;
    if (!reply.networkOk()) {
        outcome.error = reply.error;
        return outcome;
    }
    if (reply.status == 204 || reply.status == 404) {
        outcome.error = std::string(NO_FILL);
        return outcome;
    }
    if (reply.status != 200) {
        outcome.error = "HTTP status " + std::to_string(reply.status);
        return outcome;
    }
    CreativeParse parse = ParseAdCreative(reply.body);
    if (!parse.creative) {
        outcome.error = "not an advertisement: " + parse.error;
        return outcome;
    }
    outcome.creative = std::move(parse.creative);
    return outcome;
}

WebOptions AdWebOptions() {
    WebOptions options;
    options.connectTimeoutSeconds = 5;
    options.totalTimeoutSeconds = 10;
    options.maxReplyBytes = MAX_CREATIVE_BYTES;
    return options;
}

HouseAdLoader::HouseAdLoader(std::string servicesUrl, WebClient::Post postToMainThread,
                             WebOptions options)
    : base_(NormalizeServiceAddress(servicesUrl)), options_(options) {
    if (!base_) {
        Log::Error("house ads: the services address " + servicesUrl.substr(0, 256) +
                   " is not an http or https address; no advertisement can load");
        return;
    }
    calls_ = std::make_unique<WebCalls>(std::move(postToMainThread), options_);
}

HouseAdLoader::~HouseAdLoader() {
    Shutdown();
}

uint64_t HouseAdLoader::Load(std::string_view unitId, const AdRequest& request, Done done) {
    // `done` is held by reference, so this has to run before `done` is moved into the reply
    // callback below. The 0 it returns tells the caller that there is nothing to cancel.
    const auto failNow = [&done](std::string message) {
        AdLoadOutcome outcome;
        outcome.error = std::move(message);
        done(outcome);
        return uint64_t{0};
    };
    if (!calls_ || calls_->isShutDown()) {
        return failNow(base_ ? "the ad client has shut down" : "no usable services address");
    }
    // Calls exist only with a base address.
    const std::optional<std::string> url = CreativeUrl(*base_, unitId, request);
    if (!url) {
        return failNow("the ad unit id is not 1 to " + std::to_string(MAX_AD_UNIT_ID_LENGTH) +
                       " letters, digits, '_' or '-'");
    }
    return calls_->Get(
        *url, [done = std::move(done)](const WebResponse& reply) { done(ReadAdReply(reply)); },
        options_);
}

void HouseAdLoader::Cancel(uint64_t ticket) {
    if (calls_) {
        calls_->Cancel(ticket);
    }
}

void HouseAdLoader::Shutdown() {
    if (calls_) {
        calls_->Shutdown();
    }
}

}  // namespace vorra::services::ads
