#pragma once

#include "platform/engine/capabilities.h"
#include "platform/engine/component.h"
#include "platform/engine/pointer_events.h"

namespace vorra::table::look {

// The first-visit hints: a tap anywhere on the table, or the back key, puts them away.
class TutorialDismiss final : public vorra::engine::Component,
                              public vorra::engine::IPointerDownHandler,
                              public vorra::engine::IBackKeyHandler {
  public:
    void OnPointerDown(vorra::engine::PointerEventData&) override;
    bool OnBackKey() override;

  private:
    void Dismiss();
};

}  // namespace vorra::table::look
