#pragma once

#include "platform/engine/capabilities.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace vorra::engine {
class Text;
}

namespace vorra::table {

class JokerDialogController;

// The joker button on the table: a joker from the inventory into the hand, or else the packs
// on sale, or else a rewarded video. Once a second it shows how many jokers are owned and grows
// while pressing it can give something (jokers owned, the store ready, a video loaded), asking
// for one video in its life while none is owned. The button's object also carries a
// TransformScaler. The J key presses it while it shows.
class GetJokerButtonController final : public vorra::engine::Component,
                                       public vorra::engine::IKeyHandler {
  public:
    vorra::engine::Ref<vorra::engine::Text> label;
    vorra::engine::Ref<JokerDialogController> jokerDialogController;

    // The button's handler.
    void GetJoker();

    void Start() override;
    bool OnKey(const vorra::engine::KeyEvent& event) override;

    bool rewardedVideoRequested() const { return _rewardedVideoRequested; }

  private:
    vorra::engine::Routine ShowAvailability();
    void UpdateAvailability();

    bool _rewardedVideoRequested = false;
};

}  // namespace vorra::table
