/*
 * Decides now and then whether to show a notice about another app, and runs that notice's buttons.
 * Start hides the notice and may launch Check, which fetches a JSON document and hands the
 * finished reply to Decide. Decide tests it, stores it in dataFromServer and shows the notice; the
 * install button later works from that stored entry. Showing and hiding go through SetShown, which
 * keeps shown_, the parts' scale and the input group in step. alreadyChecked is static, so all
 * instances share it.
 */
#include "screens/new_app_informer.h"

#include <memory>
#include <mutex>
#include <random>

#include "platform/core/device.h"
#include "platform/core/log.h"
#include "platform/engine/application.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/services/rating/store_links.h"
#include "platform/services/web/json_record.h"
#include "platform/services/web/web_client.h"

using vorra::services::StoreLinks;

namespace {

// A text from the server as a log line may show it: printable ASCII only, and not too long.
std::string Printable(std::string_view text) {
    constexpr std::size_t MAX_SHOWN = 80;
    std::string shown;
    // Each byte outside the range becomes one question mark, so a two-byte UTF-8 letter shows as
    // two. The limit counts bytes before the dots are added: a text of 81 bytes logs 80 characters
    // and "...".
    for (const char c : text.substr(0, MAX_SHOWN)) {
        const auto byte = static_cast<unsigned char>(c);
        shown += byte >= 0x20 && byte < 0x7f ? c : '?';
    }
    if (text.size() > MAX_SHOWN) {
        shown += "...";
    }
    return shown;
}

// A key that is present must hold the type of its default; absent it keeps the default.
bool ReadString(const nlohmann::json& record, const char* key, std::string& value,
                std::string& error) {
    const auto it = record.find(key);
    if (it == record.end()) {
        return true;
    }
    if (!it->is_string()) {
        error = std::string("\"") + key + "\" is not a string";
        return false;
    }
    value = it->get<std::string>();
    return true;
}

}  // namespace

std::optional<DataEntry> DataEntry::Read(std::string_view text, std::string& error,
                                         std::size_t maxBytes) {
    const std::optional<nlohmann::json> record =
        vorra::services::JsonRecord::Parse(text, error, maxBytes);
    if (!record) {
        return std::nullopt;
    }
    // Filled locally and returned only at the end, so a wrong type in a later key never hands out
    // a half-read entry.
    DataEntry entry;
    if (!ReadString(*record, "appleIdentifier", entry.appleIdentifier, error) ||
        !ReadString(*record, "androidIdentifier", entry.androidIdentifier, error)) {
        return std::nullopt;
    }
    if (const auto it = record->find("exitApp"); it != record->end()) {
        if (!it->is_boolean()) {
            error = "\"exitApp\" is not a boolean";
            return std::nullopt;
        }
        entry.exitApp = it->get<bool>();
    }
    return entry;
}

bool NewAppInformer::alreadyChecked = false;
std::function<double()> NewAppInformer::randomDraw = NewAppInformer::DefaultDraw;

double NewAppInformer::DefaultDraw() {
    static std::mutex mutex;
    // The generator is seeded once, on the first draw, and each draw changes its state, hence the
    // lock around it.
    static std::mt19937_64 source{std::random_device{}()};
    const std::lock_guard<std::mutex> lock(mutex);
    return std::uniform_real_distribution<double>(0.0, 1.0)(source);
}

// The slash is added here, so serverUrl is to be given without one at its end.
std::string NewAppInformer::DocumentUrl() const {
    std::string url = serverUrl;
    url += '/';
    url += debugMode ? std::string_view("debug") : vorra::engine::Application::identifier();
    url += ".json";
    return url;
}

void NewAppInformer::Start() {
    SetShown(false);
    if (alreadyChecked) {
        return;
    }
    // Debug mode asks at every start, so that a test document can be looked at.
    if (debugMode || randomDraw() < CHECK_CHANCE) {
        // Set before the request runs, so a failed request is not repeated by a later menu in the
        // same process. A draw of 0.1 or above leaves it false, and the next start draws again.
        alreadyChecked = true;
        StartCoroutine(Check());
    }
}

vorra::engine::Routine NewAppInformer::Check() {
    if (web == nullptr) {
        vorra::Log::Warning("no web client for the update notice");
        co_return;
    }
    vorra::services::WebOptions options;
    options.maxRedirects = 0;
    options.maxReplyBytes = MAX_DOCUMENT_BYTES;
    const std::shared_ptr<vorra::services::WebRequest> pending = web->Get(DocumentUrl(), options);
    // Held in the routine's frame: a menu that goes away cancels the request.
    vorra::services::WebRequestGuard guard(pending);
    // A named wait: GCC 12 destroys the captures of a lambda made inside a co_await twice.
    vorra::engine::WaitUntil delivered{[pending] { return pending->isDone(); }};
    co_await std::move(delivered);
    vorra::Log::Info("Request completed");
    Decide(pending->response());
}

void NewAppInformer::Decide(const vorra::services::WebResponse& response) {
    if (!response.networkOk()) {
        vorra::Log::Warning(std::string("update notice: ") + response.error);
        return;
    }
    if (response.status < 200 || response.status >= 300) {
        // With no redirect followed, a redirect is an answer of its own, and no notice.
        vorra::Log::Warning(std::string("update notice: HTTP ") + std::to_string(response.status) +
                            " for " + DocumentUrl());
        return;
    }
    // Clears whatever the field held, so a document refused below leaves empty identifiers and
    // exitApp false.
    dataFromServer = DataEntry{};
    std::string error;
    const std::optional<DataEntry> entry =
        DataEntry::Read(response.body, error, MAX_DOCUMENT_BYTES);
    if (!entry) {
        vorra::Log::Warning(std::string("update notice: the document is not one: ") + error);
        return;
    }
    // One malformed identifier refuses the whole document, even when it belongs to the other
    // platform. An empty one is allowed: it means there is nothing to announce there.
    if ((!entry->androidIdentifier.empty() && !StoreLinks::IsPackageId(entry->androidIdentifier)) ||
        (!entry->appleIdentifier.empty() && !StoreLinks::IsAppStoreId(entry->appleIdentifier))) {
        vorra::Log::Warning(std::string("update notice refused: the identifiers \"") +
                            Printable(entry->androidIdentifier) + "\" and \"" +
                            Printable(entry->appleIdentifier) +
                            "\" are not a package id and an App Store id");
        return;
    }
    dataFromServer = *entry;
    switch (vorra::Device::Platform()) {
        case vorra::PlatformKind::Android:
            if (dataFromServer.androidIdentifier.empty()) {
                return;
            }
            break;
        case vorra::PlatformKind::IOS:
            if (dataFromServer.appleIdentifier.empty()) {
                return;
            }
            break;
        case vorra::PlatformKind::Desktop:
            // The desktop has no store link to open, so only debug mode shows the notice there,
            // even with both identifiers empty.
            if (!debugMode) {
                return;
            }
            break;
    }
    SetShown(true);
}

void NewAppInformer::InstallButtonClicked() {
    OpenLink();
    if (!dataFromServer.exitApp) {
        SetShown(false);
    }
}

// Checks the identifier again, since this method and dataFromServer are both public and can be
// used without Decide having run.
void NewAppInformer::OpenLink() {
    switch (vorra::Device::Platform()) {
        case vorra::PlatformKind::IOS:
            if (!StoreLinks::IsAppStoreId(dataFromServer.appleIdentifier)) {
                vorra::Log::Warning(std::string("store link refused: no App Store id \"") +
                                    Printable(dataFromServer.appleIdentifier) + "\"");
                return;
            }
            StoreLinks::Open(StoreLinks::AppStoreLink(dataFromServer.appleIdentifier));
            return;
        case vorra::PlatformKind::Android:
            if (!StoreLinks::IsPackageId(dataFromServer.androidIdentifier)) {
                vorra::Log::Warning(std::string("store link refused: no package id \"") +
                                    Printable(dataFromServer.androidIdentifier) + "\"");
                return;
            }
            StoreLinks::Open(StoreLinks::MarketLink(dataFromServer.androidIdentifier));
            return;
        case vorra::PlatformKind::Desktop:
            vorra::Log::Info("update notice: no store link on the desktop");
            return;
    }
}

void NewAppInformer::Close() {
    SetShown(false);
}

// The result tells whether the key was used: a hidden notice leaves it to others. A shown one
// hides even when exitApp would keep it up after the install button.
bool NewAppInformer::OnBackKey() {
    if (!shown_) {
        return false;
    }
    SetShown(false);
    return true;
}

// The parts stay active and only shrink to nothing. inputGroup is optional; where it is set, it
// has to let go of the input when the notice hides, or the unseen notice would still block the
// menu.
void NewAppInformer::SetShown(bool shown) {
    shown_ = shown;
    const vorra::engine::Vector3 scale =
        shown ? vorra::engine::Vector3(1, 1, 1) : vorra::engine::Vector3(0, 0, 0);
    for (vorra::engine::Transform* part : transform().children()) {
        part->SetLocalScale(scale);
    }
    if (inputGroup) {
        inputGroup->modal = shown;
        inputGroup->blocksRaycasts = shown;
    }
}
