/*
 * Builds the widgets of a fullscreen ad and runs it from first frame to last. BuildAdOverlay
 * copies the content into the component, creates the widgets, keeps references to them in Parts,
 * then lays them out with Fit. Update goes on from there: it refits after a size change, advances
 * the fade and, for a video, adds the frame's time to elapsed_, from which the countdown and the
 * bar are derived. Closing, completion and outside destruction meet in End, whose ended_ flag lets
 * just the first of them report a result.
 */
#include "platform/services/ads/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/text.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/widgets.h"
#include "platform/services/ads/ad_emblem.h"

namespace vorra::services::ads {

using namespace vorra::engine;

namespace {

// Canvas units of the 1280 x 720 reference.
constexpr float CARD_RADIUS = 26;
// Fit and BuildAdOverlay share this height: half of it is the label's corner radius, and Fit uses
// it to centre the Close button on the label.
constexpr float BADGE_HEIGHT = 36;
constexpr float CLOSE_WIDTH = 168;
constexpr float MAX_CONTENT_WIDTH = 820;
constexpr float BAR_HEIGHT = 14;
constexpr float COUNTDOWN_HEIGHT = 30;
constexpr float QUESTION_WIDTH = 620;
constexpr float QUESTION_PADDING = 32;
constexpr float QUESTION_TEXT_HEIGHT = 96;
constexpr float SCREEN_MARGIN = 16;
// The overlay fades in from this opacity over FADE_SECONDS of real time; it never starts
// invisible, so that it can be seen (and tapped) from its first frame.
constexpr float START_ALPHA = 0.2f;
constexpr float FADE_SECONDS = 0.18f;

Color WithAlpha(Color color, float alpha) {
    color.a = alpha;
    return color;
}

}  // namespace

// The widgets that are changed after building. The video's references stay unset for an
// interstitial, so Fit and ShowProgress test them first, while the question's code is reached just
// for a video.
struct AdOverlay::Parts {
    Ref<CanvasGroup> group;
    Ref<UIRect> card;
    Ref<UIRect> badge;
    Ref<UIRect> content;
    Ref<Text> title;
    Ref<Text> body;
    Ref<Button> close;
    // A video's.
    Ref<Text> countdown;
    Ref<UIRect> fill;
    Ref<GameObject> confirm;
    Ref<UIRect> questionPanel;
    Ref<UIRect> question;
    Ref<Button> keepWatching;
    Ref<Button> giveUp;
};

AdOverlay::AdOverlay() : parts_(std::make_unique<Parts>()) {}

// Defined here because Parts is incomplete in the header and unique_ptr needs the full type to
// delete it.
AdOverlay::~AdOverlay() = default;

int AdOverlay::secondsLeft() const {
    // Rounds up, so 11.8 s left shows as 12 and 0 appears only at the end. The 1e-9 keeps a
    // rounding error in the summed time from turning exactly 12 into 13, and max covers a last
    // frame that overshoots the length.
    return std::max(0, static_cast<int>(std::ceil(content_.seconds - elapsed_ - 1e-9)));
}

void AdOverlay::CloseRequested() {
    if (ended_) {
        return;
    }
    if (content_.kind != FullscreenAdKind::RewardedVideo) {
        Close();
        return;
    }
    // From here Update adds nothing to elapsed_, so the countdown and the bar stay where they are
    // until KeepWatching clears the flag.
    asking_ = true;
    for (GameObject* part : {parts_->confirm.get(), &parts_->keepWatching->gameObject(),
                             &parts_->giveUp->gameObject()}) {
        part->SetActive(true);
    }
    // Beneath the question the button is out of reach of the keys too.
    parts_->close->interactable = false;
    FitQuestion(fitted_);
    // The focus goes to the choice that keeps the reward, so Return pressed once more does not
    // give it up.
    parts_->keepWatching->Focus();
}

// Takes the question down and lets the video run on from the same elapsed_. The guard also covers
// an interstitial, where asking_ is never set and the question's widgets do not exist.
void AdOverlay::KeepWatching() {
    if (!asking_) {
        return;
    }
    asking_ = false;
    for (GameObject* part : {parts_->confirm.get(), &parts_->keepWatching->gameObject(),
                             &parts_->giveUp->gameObject()}) {
        part->SetActive(false);
    }
    parts_->close->interactable = true;
    parts_->close->Focus();
}

// Ends without asking, which is why the question's GiveUp button calls it directly. End comes
// before Destroy, so the callback runs while the overlay is still intact, and the End in OnDestroy
// then finds ended_ set and does nothing.
void AdOverlay::Close() {
    if (ended_) {
        return;
    }
    End(AdEnding::Closed);
    engine().Destroy(gameObject());
}

void AdOverlay::Update() {
    const auto* canvas = gameObject().GetComponent<Canvas>();
    if (canvas != nullptr) {
        const Vector2 size = CanvasSizeNow(*canvas, engine());
        // The layout is redone just when the canvas size differs from the one last fitted, not on
        // each frame.
        if (!(size == fitted_)) {
            Fit(size);
        }
    }
    const float delta = engine().time().unscaledDeltaTime;
    if (fade_ < 1) {
        // fade_ is the finished share of the fade, from 0 to 1. A first frame of 0.09 s takes it
        // to 0.5, where the cubic ease gives 0.875 and the opacity becomes 0.2 + 0.8 * 0.875 =
        // 0.9.
        fade_ = std::min(1.0f, fade_ + delta / FADE_SECONDS);
        if (parts_->group) {
            parts_->group->alpha =
                START_ALPHA + (1 - START_ALPHA) * Evaluate(Ease::OutCubic, fade_);
        }
    }
    const bool video = content_.kind == FullscreenAdKind::RewardedVideo;
    if (video && !asking_ && !ended_) {
        elapsed_ += delta;
        // Shown before the end is tested, so the last state drawn is a full bar with 0 seconds.
        ShowProgress();
        if (elapsed_ >= content_.seconds) {
            End(AdEnding::Completed);
            engine().Destroy(gameObject());
            // End has just released the high frame rate request. Going on would take it again
            // below, since a video that is not asking counts as moving.
            return;
        }
    }
    // An interstitial needs the high frame rate just for its fade, a video also while its
    // countdown runs. The request is created once and kept across frames, and dropped when the
    // movement stops, for instance while the question is up.
    const bool moving = fade_ < 1 || (video && !asking_);
    if (moving && !fast_) {
        fast_.emplace();
    } else if (!moving) {
        fast_.reset();
    }
}

// A second press while the question is up answers it with "keep watching", so pressing back
// repeatedly never gives the reward up. After the end the key is reported as not handled.
bool AdOverlay::OnBackKey() {
    if (ended_) {
        return false;
    }
    if (asking_) {
        KeepWatching();
    } else {
        CloseRequested();
    }
    return true;
}

// Reports a removal that went through neither Close nor completion, such as a scene change; after
// those two it has no effect.
void AdOverlay::OnDestroy() {
    End(AdEnding::Closed);
}

void AdOverlay::End(AdEnding ending) {
    if (ended_) {
        return;
    }
    // Set before the callback runs, so a callback that calls Close or destroys the overlay cannot
    // bring about a second report.
    ended_ = true;
    fast_.reset();
    // Moved into a local so that the function and what it captured live through the call and are
    // released right after it. An unset onEnd is skipped.
    if (auto callback = std::move(onEnd)) {
        callback(ending);
    }
}

void AdOverlay::ShowProgress() {
    const int left = secondsLeft();
    // The text is rebuilt once per whole second, not per frame. shownSeconds_ starts at -1, a
    // value secondsLeft never returns, so the first call always writes it.
    if (left != shownSeconds_ && parts_->countdown) {
        shownSeconds_ = left;
        parts_->countdown->text = content_.texts.RewardCountdown(left);
    }
    if (parts_->fill) {
        // With 6 of 15 seconds gone this is 0.4. A length of 0 counts as done, which avoids
        // dividing by zero.
        const float done =
            content_.seconds > 0
                ? std::clamp(static_cast<float>(elapsed_ / content_.seconds), 0.0f, 1.0f)
                : 1.0f;
        // The bar's end is an anchor, a share of the track's width, so it stays right when Fit
        // resizes the track.
        parts_->fill->anchorMax = {done, 1};
    }
}

// Lays out the whole overlay for a canvas size. A square canvas counts as landscape, and a short
// side under 520 gets the smallest fonts in either orientation. The size is stored first, since
// Update compares with it and CloseRequested lays out the question from it.
void AdOverlay::Fit(Vector2 size) {
    fitted_ = size;
    const bool portrait = size.y > size.x;
    const bool low = std::min(size.x, size.y) < 520;
    const float margin = portrait ? 16 : 28;
    const float pad = portrait ? 22 : 34;
    parts_->card->Stretch(margin, margin, margin, margin);
    parts_->badge->Place(UIRect::TOP_LEFT, {0, 1}, {pad, -pad}, {80, BADGE_HEIGHT});
    // The button is a child of the root, not of the card, so the card's margin is added to its
    // offsets. In landscape its centre lies 28 + 34 + 18 = 80 below the top edge, level with the
    // label's.
    UIBuilder::Rect(parts_->close->gameObject())
        .Place(UIRect::TOP_RIGHT, {1, 0.5f}, {-(margin + pad), -(margin + pad + BADGE_HEIGHT / 2)},
               {CLOSE_WIDTH, UIStyle{}.buttonHeight - 4});

    const float cardWidth = size.x - 2 * margin;
    const float top = pad + BADGE_HEIGHT + (portrait ? 28 : 20);
    // A video's content must end above the countdown and the bar: in landscape 34 + 14 + 16 + 30 +
    // 24 = 118 is kept free, against 58 for an interstitial.
    const float bottom = content_.kind == FullscreenAdKind::RewardedVideo
                             ? pad + BAR_HEIGHT + 16 + COUNTDOWN_HEIGHT + 24
                             : pad + 24;
    // Centres a column of at most MAX_CONTENT_WIDTH. A canvas 1280 wide has a card of 1224, so
    // each side gets (1224 - 820) / 2 = 202; on a narrow card that result drops below pad, and pad
    // is used.
    const float side = std::max(pad, (cardWidth - MAX_CONTENT_WIDTH) / 2);
    parts_->content->Stretch(side, bottom, side, top);
    if (parts_->title) {
        parts_->title->fontSize = low ? 34.0f : (portrait ? 44.0f : 54.0f);
    }
    if (parts_->body) {
        parts_->body->fontSize = low ? 22.0f : (portrait ? 28.0f : 30.0f);
    }
    if (parts_->countdown) {
        UIBuilder::Rect(parts_->countdown->gameObject())
            .StretchWidth(0, COUNTDOWN_HEIGHT, pad + BAR_HEIGHT + 12, pad, pad);
        // The track is not kept in Parts but found as the parent of the fill, so nothing may be
        // put between the two.
        UIBuilder::Rect(parts_->fill->transform().parent()->gameObject())
            .StretchWidth(0, BAR_HEIGHT, pad, pad, pad);
    }
    if (parts_->questionPanel) {
        FitQuestion(size);
    }
}

void AdOverlay::FitQuestion(Vector2 size) {
    const UIStyle style;
    const float pad = QUESTION_PADDING;
    const float width = std::min(QUESTION_WIDTH, size.x - 2 * SCREEN_MARGIN);
    const float gap = style.spacing + 4;
    // Two buttons share a row if each gets at least 190. A canvas 400 wide leaves a panel of 368
    // and less than 152 per button, so they are stacked, each 368 - 64 = 304 wide.
    float buttonWidth = std::min(250.0f, (width - 2 * pad - gap) / 2);
    const bool sideBySide = buttonWidth >= 190;
    if (!sideBySide) {
        buttonWidth = width - 2 * pad;
    }
    const float buttonHeight = style.buttonHeight;
    const float buttons = sideBySide ? buttonHeight : 2 * buttonHeight + style.spacing;
    // The sum of the rows from top to bottom. The question's insets below use the same terms,
    // which leaves the text exactly QUESTION_TEXT_HEIGHT, so both must change together.
    const float height = pad + QUESTION_TEXT_HEIGHT + 20 + buttons + pad;
    parts_->questionPanel->Place(UIRect::CENTER, {0, 0}, {width, height});
    parts_->question->Stretch(pad, pad + buttons + 20, pad, pad);

    // The buttons are placed from the canvas centre, which is also the panel's centre, because
    // they are children of the root. This is the middle of the lowest row, counted up from the
    // panel's bottom edge.
    const float firstRow = -height / 2 + pad + buttonHeight / 2;
    const Vector2 buttonSize{buttonWidth, buttonHeight};
    UIRect& keep = UIBuilder::Rect(parts_->keepWatching->gameObject());
    UIRect& giveUp = UIBuilder::Rect(parts_->giveUp->gameObject());
    if (sideBySide) {
        // The choice that keeps the reward on the right, where the game's dialogs put OK.
        const float x = buttonWidth / 2 + gap / 2;
        giveUp.Place(UIRect::CENTER, {-x, firstRow}, buttonSize);
        keep.Place(UIRect::CENTER, {x, firstRow}, buttonSize);
    } else {
        keep.Place(UIRect::CENTER, {0, firstRow + buttonHeight + style.spacing}, buttonSize);
        giveUp.Place(UIRect::CENTER, {0, firstRow}, buttonSize);
    }
}

AdOverlay& BuildAdOverlay(Engine& engine, const FullscreenAdContent& content) {
    UIBuilder ui(engine);
    const UIStyle& style = ui.style();
    const AdPalette& palette = content.palette;
    const bool video = content.kind == FullscreenAdKind::RewardedVideo;

    Canvas& canvas = ui.CreateCanvas("AdOverlay", FULLSCREEN_SORT_ORDER);
    canvas.modal = true;
    GameObject& root = canvas.gameObject();
    AdOverlay& overlay = root.AddComponent<AdOverlay>();
    // Has to precede Fit and ShowProgress, which read the kind, the length and the texts from this
    // copy.
    overlay.content_ = content;
    AdOverlay::Parts& parts = *overlay.parts_;
    CanvasGroup& group = root.AddComponent<CanvasGroup>();
    group.alpha = START_ALPHA;
    parts.group = &group;

    GameObject& dim = ui.CreateBackdrop("Dim", root.transform());
    dim.GetComponent<UIImage>()->color = Color::Rgb(0, 0, 0, 200);

    GameObject& card = ui.CreatePanel("Card", root.transform(), palette.background, CARD_RADIUS);
    auto& cardImage = *card.GetComponent<UIImage>();
    cardImage.gradientBottom = palette.backgroundBottom;
    cardImage.outlineColor = WithAlpha(palette.accent, 0.5f);
    cardImage.outlineWidth = 2;
    UIBuilder::Rect(card).mouseFilter = MouseFilter::Stop;
    parts.card = &UIBuilder::Rect(card);

    // The label says plainly that this is an advertisement, in the game's own colours whatever
    // the creative's.
    GameObject& badge =
        ui.CreatePanel("AdLabel", card.transform(), palette.badge, BADGE_HEIGHT / 2);
    HorizontalLayoutGroup& badgeRow = badge.AddComponent<HorizontalLayoutGroup>();
    badgeRow.padding = Padding::Symmetric(16, 2);
    badgeRow.childAlignment = ChildAlignment::MiddleCenter;
    // The width follows the word, so "Anzeige" gets a wider label than "Ad"; the height stays the
    // one Fit gives it.
    badge.AddComponent<ContentSizeFitter>(ContentSizeFitter::Fit::PreferredSize,
                                          ContentSizeFitter::Fit::Unconstrained);
    Text& adLabel =
        ui.CreateLabel("Text", badge.transform(), std::string(content.texts.ad), style.caption);
    adLabel.bold = true;
    parts.badge = &UIBuilder::Rect(badge);

    GameObject& column = ui.CreateElement("Content", card.transform());
    VerticalLayoutGroup& layout = column.AddComponent<VerticalLayoutGroup>();
    layout.childAlignment = ChildAlignment::MiddleCenter;
    // Widths are left to the children: the title and the body are flexible and take the column's
    // width to wrap in, while the rule keeps its 96.
    layout.childForceExpandWidth = false;
    layout.spacing = 20;
    parts.content = &UIBuilder::Rect(column);

    BuildAdEmblem(ui, column.transform(), video);

    Text& title = ui.CreateLabel("Title", column.transform(), content.title, style.title);
    title.bold = true;
    title.color = palette.foreground;
    title.overflow = TextOverflow::Wrap;
    title.gameObject().AddComponent<LayoutElement>().flexibleWidth = 1;
    parts.title = &title;

    GameObject& rule = ui.CreatePanel("Rule", column.transform(), palette.accent, 3);
    rule.GetComponent<UIImage>()->outlineWidth = 0;
    UIBuilder::Size(rule, 96, 6);
    rule.GetComponent<LayoutElement>()->flexibleWidth = 0;

    // Without a text no label is created, so the column has no empty row with its spacing, and Fit
    // skips the unset body.
    if (!content.text.empty()) {
        Text& body = ui.CreateLabel("Text", column.transform(), content.text, style.body);
        body.color = palette.mutedForeground;
        body.overflow = TextOverflow::Wrap;
        body.gameObject().AddComponent<LayoutElement>().flexibleWidth = 1;
        parts.body = &body;
    }

    if (video) {
        Text& countdown = ui.CreateLabel("Countdown", card.transform(), "", style.body);
        countdown.bold = true;
        countdown.color = palette.foreground;
        countdown.overflow = TextOverflow::Fit;
        parts.countdown = &countdown;
        GameObject& track = ui.CreatePanel("Progress", card.transform(),
                                           WithAlpha(palette.foreground, 0.22f), BAR_HEIGHT / 2);
        track.GetComponent<UIImage>()->outlineWidth = 0;
        GameObject& fill =
            ui.CreatePanel("Fill", track.transform(), palette.accent, BAR_HEIGHT / 2);
        fill.GetComponent<UIImage>()->outlineWidth = 0;
        UIRect& fillRect = UIBuilder::Rect(fill);
        fillRect.anchorMax = {0, 1};
        parts.fill = &fillRect;
    }

    // The handlers capture the overlay by reference, which holds because the buttons belong to the
    // same root object.
    Button& close = ui.CreateButton("Close", root.transform(), std::string(content.texts.close),
                                    [&overlay] { overlay.CloseRequested(); });
    parts.close = &close;

    if (video) {
        GameObject& confirm = ui.CreateElement("Confirm", root.transform());
        ui.CreateBackdrop("Dim", confirm.transform());
        GameObject& panel = ui.CreateOpaquePanel("Panel", confirm.transform());
        Text& question = ui.CreateLabel("Question", panel.transform(),
                                        std::string(content.texts.giveUpQuestion), style.body);
        question.overflow = TextOverflow::Fit;
        parts.confirm = &confirm;
        parts.questionPanel = &UIBuilder::Rect(panel);
        parts.question = &UIBuilder::Rect(question.gameObject());
        Button& giveUp =
            ui.CreateButton("GiveUp", root.transform(), std::string(content.texts.close),
                            [&overlay] { overlay.Close(); });
        Button& keep = ui.CreateButton(
            "KeepWatching", root.transform(), std::string(content.texts.keepWatching),
            [&overlay] { overlay.KeepWatching(); }, true);
        parts.giveUp = &giveUp;
        parts.keepWatching = &keep;
        // The two buttons are not children of "Confirm", so hiding that element would leave them
        // visible; the three are switched together here and in CloseRequested and KeepWatching.
        for (GameObject* part : {&confirm, &giveUp.gameObject(), &keep.gameObject()}) {
            part->SetActive(false);
        }
    }

    // Fit uses the card, label, content and Close references without a test, so it runs after they
    // are set. Laying out and filling the countdown here makes the first frame complete before any
    // Update.
    overlay.Fit(CanvasSizeNow(canvas, engine));
    if (video) {
        overlay.ShowProgress();
    }
    close.Focus();
    return overlay;
}

}  // namespace vorra::services::ads
