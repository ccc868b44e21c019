#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/services/ads/ad_look.h"
#include "platform/services/ads/ad_texts.h"
#include "platform/services/ads/mobile_ads.h"

namespace vorra::engine {
class Canvas;
class Engine;
class GameObject;
class LayoutElement;
class Text;
}  // namespace vorra::engine

namespace vorra::services::ads {

// What a banner shows, already in the player's language.
struct BannerContent {
    std::string title;
    std::string text;
    AdPalette palette;
    AdTexts texts;
    AdPosition position = AdPosition::Top;
};

// Keeps a banner readable at any width: the "Ad" label and the title keep their size (the
// title is cut only when it alone is wider than the strip), and the text takes what is left,
// or is left out where too little is.
class AdBannerFit final : public vorra::engine::Component {
  public:
    vorra::engine::Ref<vorra::engine::Canvas> canvas;
    vorra::engine::Ref<vorra::engine::LayoutElement> badge;
    vorra::engine::Ref<vorra::engine::Text> badgeLabel;
    vorra::engine::Ref<vorra::engine::LayoutElement> title;
    vorra::engine::Ref<vorra::engine::Text> titleLabel;
    vorra::engine::Ref<vorra::engine::GameObject> text;
    // The strip's width less its padding and spacing, for a canvas of this width.
    float reserved = 0;

    void Update() override;

  private:
    float fittedWidth_ = -1;
};

// Builds a banner: "AdBanner", a canvas above the screens (below a fullscreen ad) that survives
// scene changes, holding a slim rounded strip across the top or bottom edge inside the safe
// area, in the creative's colours: the "Ad" label, the title and, where there is room, the
// text, both cut with an ellipsis when too long. Only the strip takes the pointer.
vorra::engine::GameObject& BuildAdBanner(vorra::engine::Engine& engine,
                                         const BannerContent& content);

}  // namespace vorra::services::ads
