#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace vorra::engine {
class CanvasGroup;
class Engine;
class Transform;
}  // namespace vorra::engine

namespace kiv {

// The privacy notice: shown at start (grown by the TransformScaler on the same object) until
// the user accepts it, which is remembered under "kiv.user_consent"; in debug mode it shows at
// every start. Its buttons show the privacy policy and accept. While shown, the group given in
// `blocker` (when given) is modal, so the screen beneath waits for the answer.
class ConsentDialogController final : public ::vorra::engine::Component {
  public:
    static constexpr std::string_view USER_CONSENT_KEY = "kiv.user_consent";

    // A web address of the privacy policy, opened in the browser instead of the page that ships
    // with the game; empty (as built): `showPolicyPage` shows the policy inside the game.
    std::string detailsLink;
    std::function<void()> showPolicyPage;
    bool debugMode = false;
    bool showOnStart = true;
    ::vorra::engine::Ref<::vorra::engine::CanvasGroup> blocker;

    // Whether the notice was accepted (on this device, ever).
    static bool IsAccepted();

    void Start() override;
    void ShowDialog();
    void ShowDetails();
    void OnAccept();

  private:
    void Block(bool block);
};

// Builds the privacy notice with the shared look, in the device's language: a title, a short
// text, a button for the privacy policy (labelled with the policy's title) and one to accept.
// Without a parent it makes its own canvas of `sortOrder`. The panel starts at scale 0; the
// controller's start decides whether it grows.
ConsentDialogController& BuildConsentDialog(::vorra::engine::Engine& engine,
                                            ::vorra::engine::Transform* parent = nullptr,
                                            int sortOrder = 90);

}  // namespace kiv
