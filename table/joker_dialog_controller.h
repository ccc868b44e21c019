#pragma once

#include <vector>

#include "platform/engine/capabilities.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace vorra::engine {
class Button;
class GameObject;
class Text;
}  // namespace vorra::engine

namespace vorra::table {

// The panel of the joker packs on sale: each label shows its pack's description and price as
// the store gives them (the label's object is named by the pack's product id), and the video
// button shows while a rewarded video is ready. The panel's object also carries a
// TransformScaler, which grows and shrinks it.
class JokerDialogController final : public vorra::engine::Component,
                                    public vorra::engine::IBackKeyHandler {
  public:
    std::vector<vorra::engine::Ref<vorra::engine::Text>> labels;
    vorra::engine::Ref<vorra::engine::GameObject> jokerVideoButton;
    // The veil behind the panel, shown with it, and the button that closes it.
    vorra::engine::Ref<vorra::engine::GameObject> dim;
    vorra::engine::Ref<vorra::engine::Button> closeButton;

    // Fills and grows the panel; nothing while the store is not ready.
    void Show();
    // Shrinks the panel away.
    void Hide();
    bool isShown() const { return shown_; }

    // Closes the panel while it shows.
    bool OnBackKey() override;
    // Closes the panel once jokers have arrived (a pack was bought).
    void Update() override;

  private:
    void FillLabels();

    bool shown_ = false;
};

// A pack's buy button; its object is named by the pack's product id.
class BuyButtonController final : public vorra::engine::Component {
  public:
    // The button's handler: starts the purchase when the store is ready; the outcome comes to
    // the joker manager later.
    void InitiateBuy();
};

}  // namespace vorra::table
