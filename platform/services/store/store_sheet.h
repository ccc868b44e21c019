#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/capabilities.h"
#include "platform/engine/component.h"
#include "platform/engine/math/vector.h"
#include "platform/services/store/store_texts.h"

namespace vorra::engine {
class Engine;
}

namespace vorra::services::store {

// What the sheet shows: a purchase to confirm, or a purchase that did not go through.
struct StoreSheetContent {
    enum class Kind { Confirm, Failure };
    Kind kind = Kind::Confirm;
    std::string title;        // the product's title
    std::string description;  // the product's description
    std::string price;        // the price text, as the store gives it
    StoreTexts texts;
};

// The store's own sheet over the game: the pack, its price and that nothing is charged, with
// Buy and Cancel; or the note that a purchase failed, with Close. The answer comes once: Buy
// answers true; Cancel, Close, the back key and a sheet destroyed with its screen answer false.
// The sheet removes itself once answered, and follows the screen's size every frame.
class StoreSheet final : public vorra::engine::Component, public vorra::engine::IBackKeyHandler {
  public:
    StoreSheet();
    ~StoreSheet() override;

    std::function<void(bool buy)> onAnswer;

    void Answer(bool buy);

    void Update() override;
    bool OnBackKey() override;
    void OnDestroy() override;

  private:
    friend StoreSheet& BuildStoreSheet(vorra::engine::Engine& engine,
                                       const StoreSheetContent& content);
    struct Parts;
    void Fit(vorra::engine::Vector2 size);

    std::unique_ptr<Parts> parts_;
    vorra::engine::Vector2 fitted_;
    bool answered_ = false;
};

// Above every screen and dialog of the game, below a fullscreen advertisement.
inline constexpr int STORE_SHEET_SORT_ORDER = 30500;

// Builds the sheet as a root of the active scene, shown at once: "StoreSheet", a modal canvas
// with the children "Buy" and "Cancel" (a failure: "Close"), Buy taking the keyboard focus.
StoreSheet& BuildStoreSheet(vorra::engine::Engine& engine, const StoreSheetContent& content);

}  // namespace vorra::services::store
