/*
 * Builds the banner's object tree, then keeps its column widths in step with the canvas.
 * BuildAdBanner assembles the strip with its badge, title and optional text, and hands the parts
 * to an AdBannerFit on the root. Its Update compares the available width with the last one it
 * handled and, when they differ, measures the labels, writes their layout widths and shows or
 * hides the text.
 */
#include "platform/services/ads/ad_banner_strip.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/backend.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/text.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/safe_area.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_rect.h"

namespace vorra::services::ads {

using namespace vorra::engine;

namespace {

constexpr float STRIP_HEIGHT = 60;
constexpr float STRIP_MARGIN = 8;
constexpr float BADGE_HEIGHT = 30;
constexpr float PADDING = 14;
constexpr float SPACING = 14;
constexpr float BADGE_PADDING = 12;
// Less room than this and the text is left out.
constexpr float SMALLEST_TEXT = 140;

// A text's width in canvas units, as the renderer sets it on one line.
float WidthOf(Engine& engine, const Text& text) {
    ScreenText item;
    item.text = text.text;
    item.pixelHeight = text.fontSize;
    item.bold = text.bold;
    // Rounding up and adding 2 keeps the column slightly wider than the measured line, so a small
    // rounding difference does not cut the text.
    return std::ceil(engine.backend().renderer().MeasureText(item).width) + 2;
}

}  // namespace

void AdBannerFit::Update() {
    // All of these are needed for a fit; `text` is not among them, since a banner without a text
    // leaves it empty.
    if (!canvas || !badge || !title || !badgeLabel || !titleLabel) {
        return;
    }
    const float width = CanvasSizeNow(*canvas, engine()).x - reserved;
    // Measuring happens only when the width changes; editing a label alone does not start a new
    // fit.
    if (width == fittedWidth_) {
        return;
    }
    fittedWidth_ = width;
    const float badgeWidth = WidthOf(engine(), *badgeLabel) + 2 * BADGE_PADDING;
    badge->minWidth = badgeWidth;
    badge->preferredWidth = badgeWidth;
    // On a canvas 400 wide with 44 reserved, width is 356. A badge label of 26 makes a badge of
    // 50, leaving 356 - 50 - 14 = 292 for the title. A title of 120 then leaves 292 - 120 - 14 =
    // 158 for the text, which is shown; a title of 150 leaves 128, under 140, and the text is
    // hidden.
    const float titleRoom = std::max(0.0f, width - badgeWidth - SPACING);
    const float titleWidth = std::min(WidthOf(engine(), *titleLabel), titleRoom);
    title->minWidth = titleWidth;
    title->preferredWidth = titleWidth;
    if (GameObject* words = text.get()) {
        const bool room = titleRoom - titleWidth - SPACING >= SMALLEST_TEXT;
        if (words->activeSelf() != room) {
            words->SetActive(room);
        }
    }
}

GameObject& BuildAdBanner(Engine& engine, const BannerContent& content) {
    UIBuilder ui(engine);
    const UIStyle& style = ui.style();
    const AdPalette& palette = content.palette;
    Canvas& canvas = ui.CreateCanvas("AdBanner", BANNER_SORT_ORDER);
    GameObject& root = canvas.gameObject();
    engine.DontDestroyOnLoad(root);

    GameObject& safe = ui.CreateElement("Safe", root.transform());
    safe.AddComponent<SafeArea>();
    GameObject& strip = ui.CreatePanel("Strip", safe.transform(), palette.background, 14);
    auto& image = *strip.GetComponent<UIImage>();
    image.gradientBottom = palette.backgroundBottom;
    image.outlineColor = palette.accent;
    image.outlineColor.a = 0.5f;
    image.outlineWidth = 1.5f;
    const bool top = content.position == AdPosition::Top;
    // The offset changes sign with the edge, so the margin moves the strip inwards at the top as
    // well as at the bottom.
    UIBuilder::Rect(strip).StretchWidth(top ? 1.0f : 0.0f, STRIP_HEIGHT,
                                        top ? -STRIP_MARGIN : STRIP_MARGIN, STRIP_MARGIN,
                                        STRIP_MARGIN);
    HorizontalLayoutGroup& row = strip.AddComponent<HorizontalLayoutGroup>();
    // The vertical padding of (60 - 30) / 2 = 15 leaves a row exactly as high as the badge.
    row.padding = Padding::Symmetric(PADDING, (STRIP_HEIGHT - BADGE_HEIGHT) / 2);
    row.spacing = SPACING;
    row.childAlignment = ChildAlignment::MiddleLeft;
    row.childForceExpandHeight = true;

    GameObject& badge =
        ui.CreatePanel("AdLabel", strip.transform(), palette.badge, BADGE_HEIGHT / 2);
    HorizontalLayoutGroup& badgeRow = badge.AddComponent<HorizontalLayoutGroup>();
    badgeRow.padding = Padding::Symmetric(BADGE_PADDING, 0);
    badgeRow.childAlignment = ChildAlignment::MiddleCenter;
    Text& adLabel =
        ui.CreateLabel("Text", badge.transform(), std::string(content.texts.ad), style.caption - 2);
    adLabel.bold = true;
    adLabel.overflow = TextOverflow::Fit;
    LayoutElement& badgeSize = badge.AddComponent<LayoutElement>();
    badgeSize.flexibleWidth = 0;

    Text& title =
        ui.CreateLabel("Title", strip.transform(), content.title, 24, TextAlignment::Left);
    title.bold = true;
    title.color = palette.foreground;
    title.overflow = TextOverflow::Ellipsis;
    LayoutElement& titleSize = title.gameObject().AddComponent<LayoutElement>();
    titleSize.flexibleWidth = 0;

    AdBannerFit& fit = root.AddComponent<AdBannerFit>();
    fit.canvas = &canvas;
    fit.badge = &badgeSize;
    fit.badgeLabel = &adLabel;
    fit.title = &titleSize;
    fit.titleLabel = &title;
    // 2 * 8 + 2 * 14 = 44: the strip's outer margins and inner padding. The spacing between the
    // children is not in here, as Update subtracts it itself; a change to the row's padding has to
    // be made here too.
    fit.reserved = 2 * STRIP_MARGIN + 2 * PADDING;

    if (!content.text.empty()) {
        Text& text =
            ui.CreateLabel("Text", strip.transform(), content.text, 20, TextAlignment::Left);
        text.color = palette.mutedForeground;
        text.overflow = TextOverflow::Ellipsis;
        LayoutElement& textSize = text.gameObject().AddComponent<LayoutElement>();
        textSize.minWidth = 0;
        // Only the text may grow. The badge and the title have a flexibleWidth of 0 and so keep
        // the widths the fit gives them.
        textSize.flexibleWidth = 1;
        fit.text = &text.gameObject();
    }
    return root;
}

}  // namespace vorra::services::ads
