#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/capabilities.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace vorra::engine {
class CanvasGroup;
}
namespace vorra::services {
class WebClient;
struct WebResponse;
}  // namespace vorra::services

// The update-notice document: which app to announce on each platform and whether the notice
// stays after its install button. Keys that are missing keep the defaults, others are ignored.
struct DataEntry {
    std::string appleIdentifier;
    std::string androidIdentifier;
    bool exitApp = false;

    // The document `text` holds, or nothing and the reason in `error`: garbage, anything but an
    // object, a text over `maxBytes`, or one of the three keys holding another type.
    static std::optional<DataEntry> Read(std::string_view text, std::string& error,
                                         std::size_t maxBytes);
};

// Now and then asks the notice server whether another app should be announced to this app's
// players, and if so shows the notice, whose install button opens that app's store page. About
// one main menu in ten asks (in debug mode every one), and at most one per process. The request
// follows no redirect and takes a bounded document; identifiers that are not a package id or an
// App Store id are refused with a log line and no notice.
//
// The component sits on the notice's canvas; the notice's parts lie directly beneath it and are
// shown by scale: (0, 0, 0) hidden, as the scene starts it, and (1, 1, 1) shown. While shown the
// notice holds the screen (its group is modal) and the back key hides it.
class NewAppInformer final : public vorra::engine::Component,
                             public vorra::engine::IBackKeyHandler {
  public:
    static constexpr double CHECK_CHANCE = 0.1;
    static constexpr std::size_t MAX_DOCUMENT_BYTES = 16 * 1024;

    std::string serverUrl;
    bool debugMode = false;
    DataEntry dataFromServer;
    static bool alreadyChecked;

    vorra::services::WebClient* web = nullptr;
    vorra::engine::Ref<vorra::engine::CanvasGroup> inputGroup;
    // Uniform in [0, 1), class-wide like the check; a source of its own, so that the game's
    // shared random source is never drawn (tests set another).
    static std::function<double()> randomDraw;

    void Start() override;
    void InstallButtonClicked();
    void OpenLink();
    // The notice's other button: hides it.
    void Close();
    bool OnBackKey() override;

    bool IsShown() const { return shown_; }
    // serverUrl, "/", "debug" in debug mode and this app's package id otherwise, ".json".
    std::string DocumentUrl() const;

    static double DefaultDraw();

  private:
    vorra::engine::Routine Check();
    void Decide(const vorra::services::WebResponse& response);
    void SetShown(bool shown);

    bool shown_ = false;
};
