/*
 * Builds the purchase sheet from engine widgets, sizes it to the canvas and reports the player's
 * choice once. BuildStoreSheet creates the widgets, records them in Parts and runs the first Fit;
 * Update then calls Fit again when the canvas size differs from fitted_. Buttons and the back key
 * go through Answer, while OnDestroy covers a sheet removed without one. The flag answered_ is
 * shared by these routes and keeps a second answer from getting out.
 */
#include "platform/services/store/store_sheet.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/text.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/widgets.h"

namespace vorra::services::store {

using namespace vorra::engine;

namespace {

// Canvas units of the 1280 x 720 reference.
constexpr float SHEET_WIDTH = 580;
constexpr float SCREEN_MARGIN = 16;
constexpr float PADDING = 30;
constexpr float BUTTON_WIDTH = 220;
constexpr float BUTTON_GAP = 20;
// Has to hold the five confirm lines made in BuildStoreSheet: 26 + 44 + 64 + 60 + 48 = 242, which
// leaves 58 for the four gaps between them.
constexpr float CONFIRM_TEXT_HEIGHT = 300;
// The three failure lines take 26 + 44 + 64 = 134, leaving 36 for two gaps.
constexpr float FAILURE_TEXT_HEIGHT = 170;

}  // namespace

struct StoreSheet::Parts {
    Ref<UIRect> panel;
    Ref<UIRect> column;
    // Confirm: Buy on the right, where the game's dialogs put OK; a failure: Close alone.
    Ref<Button> primary;
    // Null on a failure sheet; Fit tells the one-button layout from the two-button one by this.
    Ref<Button> secondary;
    float textHeight = CONFIRM_TEXT_HEIGHT;
};

StoreSheet::StoreSheet() : parts_(std::make_unique<Parts>()) {}

// Defined here because Parts is incomplete in the header and unique_ptr needs the full type to
// delete it.
StoreSheet::~StoreSheet() = default;

void StoreSheet::Answer(bool buy) {
    if (answered_) {
        return;
    }
    // Set before the handler runs, so a handler that calls Answer again, or the OnDestroy that
    // follows Destroy, finds the sheet already answered. The handler must leave the sheet alive,
    // since gameObject() is still used after it.
    answered_ = true;
    if (auto answer = std::move(onAnswer)) {
        answer(buy);
    }
    engine().Destroy(gameObject());
}

void StoreSheet::Update() {
    if (const auto* canvas = gameObject().GetComponent<Canvas>()) {
        const Vector2 size = CanvasSizeNow(*canvas, engine());
        if (!(size == fitted_)) {
            Fit(size);
        }
    }
}

bool StoreSheet::OnBackKey() {
    if (answered_) {
        return false;
    }
    Answer(false);
    return true;
}

// Gives the false answer when the object goes without Answer, for instance with its scene; it does
// not call Destroy, as removal is already under way.
void StoreSheet::OnDestroy() {
    if (!answered_) {
        answered_ = true;
        if (auto answer = std::move(onAnswer)) {
            answer(false);
        }
    }
}

void StoreSheet::Fit(Vector2 size) {
    fitted_ = size;
    const UIStyle style;
    const float width = std::min(SHEET_WIDTH, size.x - 2 * SCREEN_MARGIN);
    // Two buttons share a row only if each can be at least 180 wide: 2 * 180 + 20 = 380 inside the
    // padding, so a panel of 440 or more. A 1280 canvas gives a panel of 580 and buttons of 220; a
    // 400 canvas gives 368, so the buttons are stacked, each 300 wide.
    const bool sideBySide = parts_->secondary && width - 2 * PADDING >= 2 * 180 + BUTTON_GAP;
    const float buttonWidth = sideBySide
                                  ? std::min(BUTTON_WIDTH, (width - 2 * PADDING - BUTTON_GAP) / 2)
                                  : std::min(BUTTON_WIDTH + 80, width - 2 * PADDING);
    const float rows = parts_->secondary && !sideBySide ? 2.0f : 1.0f;
    const float buttons = rows * style.buttonHeight + (rows - 1) * style.spacing;
    // The same padding, 24 gap and button rows are subtracted again for the column below, so the
    // text gets exactly textHeight unless the canvas caps the panel. Change both together.
    const float height =
        std::min(PADDING + parts_->textHeight + 24 + buttons + PADDING, size.y - 2 * SCREEN_MARGIN);
    parts_->panel->Place(UIRect::CENTER, {0, 0}, {width, height});
    parts_->column->Stretch(PADDING, PADDING + buttons + 24, PADDING, PADDING);

    // The buttons are children of the canvas root, not of the panel. Offsets taken from the
    // panel's height still fit because the panel is centred at {0, 0}.
    const float firstRow = -height / 2 + PADDING + style.buttonHeight / 2;
    const Vector2 buttonSize{buttonWidth, style.buttonHeight};
    UIRect& primary = UIBuilder::Rect(parts_->primary->gameObject());
    if (!parts_->secondary) {
        primary.Place(UIRect::CENTER, {0, firstRow}, buttonSize);
        return;
    }
    UIRect& secondary = UIBuilder::Rect(parts_->secondary->gameObject());
    if (sideBySide) {
        // Half a button plus half the gap: with 220 wide buttons x is 120, so their inner edges
        // lie 10 either side of the centre.
        const float x = buttonWidth / 2 + BUTTON_GAP / 2;
        secondary.Place(UIRect::CENTER, {-x, firstRow}, buttonSize);
        primary.Place(UIRect::CENTER, {x, firstRow}, buttonSize);
    } else {
        primary.Place(UIRect::CENTER, {0, firstRow + style.buttonHeight + style.spacing},
                      buttonSize);
        secondary.Place(UIRect::CENTER, {0, firstRow}, buttonSize);
    }
}

// The returned sheet has no onAnswer yet; the caller sets it. Without one, a button still removes
// the sheet but nobody is told.
StoreSheet& BuildStoreSheet(Engine& engine, const StoreSheetContent& content) {
    UIBuilder ui(engine);
    const UIStyle& style = ui.style();
    const bool confirm = content.kind == StoreSheetContent::Kind::Confirm;

    Canvas& canvas = ui.CreateCanvas("StoreSheet", STORE_SHEET_SORT_ORDER);
    canvas.modal = true;
    GameObject& root = canvas.gameObject();
    StoreSheet& sheet = root.AddComponent<StoreSheet>();
    StoreSheet::Parts& parts = *sheet.parts_;
    parts.textHeight = confirm ? CONFIRM_TEXT_HEIGHT : FAILURE_TEXT_HEIGHT;

    ui.CreateBackdrop("Dim", root.transform());
    GameObject& panel = ui.CreateOpaquePanel("Panel", root.transform());
    UIBuilder::Rect(panel).mouseFilter = MouseFilter::Stop;
    parts.panel = &UIBuilder::Rect(panel);

    VerticalLayoutGroup& column = ui.CreateColumn("Content", panel.transform());
    column.childAlignment = ChildAlignment::MiddleCenter;
    column.spacing = style.spacing;
    parts.column = &UIBuilder::Rect(column.gameObject());
    const auto line = [&ui, &column](const char* name, const std::string& text, float size,
                                     float height, Color color, bool bold) -> Text& {
        Text& label = ui.CreateLabel(name, column.transform(), text, size);
        label.color = color;
        label.bold = bold;
        label.overflow = TextOverflow::Wrap;
        UIBuilder::Size(label.gameObject(), -1, height);
        return label;
    };

    line("Store", std::string(content.texts.store), style.caption, 26, style.accent, true);
    if (confirm) {
        line("Title", content.title, style.heading, 44, style.text, true);
        line("Description", content.description, style.body, 64, style.mutedText, false);
        line("Price", content.price, style.title, 60, style.accent, true);
        line("Sandbox", std::string(content.texts.sandbox), style.caption, 48, style.mutedText,
             false);
    } else {
        line("Title", std::string(content.texts.failed), style.heading, 44, style.text, true);
        line("Description", std::string(content.texts.failedText), style.body, 64, style.mutedText,
             false);
    }

    if (confirm) {
        parts.secondary =
            &ui.CreateButton("Cancel", root.transform(), std::string(content.texts.cancel),
                             [&sheet] { sheet.Answer(false); });
        parts.primary = &ui.CreateButton(
            "Buy", root.transform(), std::string(content.texts.buy),
            [&sheet] { sheet.Answer(true); }, true);
    } else {
        parts.primary = &ui.CreateButton(
            "Close", root.transform(), std::string(content.texts.close),
            [&sheet] { sheet.Answer(false); }, true);
    }
    // Must come after the panel, column and buttons are stored in parts, because Fit dereferences
    // them.
    sheet.Fit(CanvasSizeNow(canvas, engine));
    parts.primary->Focus();
    return sheet;
}

}  // namespace vorra::services::store
