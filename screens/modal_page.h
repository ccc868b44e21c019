#pragma once

#include "platform/engine/capabilities.h"
#include "platform/engine/component.h"

// A page laid over a screen (the rules): shown by activating its object, closed by its button
// or the back key, which it takes before the screen beneath can.
class ModalPage final : public vorra::engine::Component, public vorra::engine::IBackKeyHandler {
  public:
    void Show();
    void Close();
    bool OnBackKey() override;
};
