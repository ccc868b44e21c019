/*
 * Asks the player to rate the game and passes on the answer. Each of the three buttons records its
 * own outcome in the rating state and then goes through Close, which hides the prompt and tells
 * the listeners of `answered`; the back key takes the same path as Later. The builder creates the
 * canvas, the panel and the buttons, and returns the prompt inactive.
 */
#include "screens/dialogs/rating_prompt.h"

#include <string>

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/text.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/widgets.h"
#include "platform/services/rating/store_links.h"
#include "screens/dialogs/panel_width.h"
#include "screens/texts/i18n_text.h"

using namespace vorra::engine;

bool RatingPrompt::IsShown() const {
    return gameObject().activeSelf();
}

void RatingPrompt::RateNow() {
    // The outcome is recorded before the store page opens, so it is already noted if the player
    // leaves the game for the store.
    State().Rated();
    vorra::services::RatingPromptState::OpenStorePage(
        vorra::services::StoreLinks::MarketLink(Application::identifier()));
    Close();
}

void RatingPrompt::Later() {
    State().RemindLater();
    Close();
}

void RatingPrompt::NoThanks() {
    State().Decline();
    Close();
}

bool RatingPrompt::OnBackKey() {
    if (!IsShown()) {
        return false;
    }
    // Backing out counts as a postponement, not a refusal, so it does not record the player as
    // having declined.
    Later();
    return true;
}

// Hidden first, so a listener of `answered` already finds IsShown false and can put up the next
// screen.
void RatingPrompt::Close() {
    gameObject().SetActive(false);
    answered.Invoke();
}

RatingPrompt& BuildRatingPrompt(Engine& engine, int sortOrder) {
    UIBuilder ui(engine);
    const UIStyle& style = ui.style();
    Canvas& canvas = ui.CreateCanvas("RatingPrompt", sortOrder);
    GameObject& root = canvas.gameObject();
    CanvasGroup& group = root.AddComponent<CanvasGroup>();
    // Set once and not changed on closing: the prompt comes and goes by activating its whole
    // canvas object.
    group.modal = true;
    ui.CreateBackdrop("Dim", root.transform());

    constexpr float WIDTH = 560;
    GameObject& panel = ui.CreateOpaquePanel("Panel", root.transform());
    UIBuilder::Rect(panel).Place(UIRect::CENTER, {0, 0}, {WIDTH, 420});
    panel.AddComponent<PanelWidth>().preferredWidth = WIDTH;
    VerticalLayoutGroup& column = panel.AddComponent<VerticalLayoutGroup>();
    column.padding = Padding::Symmetric(style.padding * 1.5f, style.padding * 1.25f);
    column.spacing = style.spacing;
    column.childAlignment = ChildAlignment::MiddleCenter;
    // PanelWidth governs the width, so only the height follows the content; longer translations
    // make the panel taller.
    panel.AddComponent<ContentSizeFitter>(ContentSizeFitter::Fit::Unconstrained,
                                          ContentSizeFitter::Fit::PreferredSize);

    const auto text = [](const char* key) { return std::string(I18nText::GetI18nString(key)); };
    vorra::engine::Text& title =
        ui.CreateLabel("Title", panel.transform(), text("rating_title"), style.heading);
    title.bold = true;
    title.color = Color::Rgb(246, 222, 160);
    title.overflow = TextOverflow::Fit;
    UIBuilder::Size(title.gameObject(), -1, 44);
    vorra::engine::Text& message =
        ui.CreateLabel("Message", panel.transform(), text("rating_text"), style.body);
    message.overflow = TextOverflow::Wrap;
    message.gameObject().AddComponent<LayoutElement>().minHeight = 84;

    // The prompt sits on the root, so Close deactivates the backdrop and panel along with it. It
    // is added before the buttons because their handlers capture it by reference.
    RatingPrompt& prompt = root.AddComponent<RatingPrompt>();
    VerticalLayoutGroup& buttons = ui.CreateColumn("Buttons", panel.transform());
    buttons.spacing = style.spacing;
    buttons.childAlignment = ChildAlignment::MiddleCenter;
    // Room for three buttons and the two gaps between them: with a button height of 50 and a
    // spacing of 10 that is 150 + 20 = 170. Another button needs both factors raised.
    UIBuilder::Size(buttons.gameObject(), -1, 3 * style.buttonHeight + 2 * style.spacing);
    const auto add = [&](const char* name, const char* key, std::function<void()> onClick,
                         bool primary) {
        Button& button =
            ui.CreateButton(name, buttons.transform(), text(key), std::move(onClick), primary);
        UIBuilder::Size(button.gameObject(), 360, style.buttonHeight);
    };
    add(
        "RateNow", "rating_now", [&prompt] { prompt.RateNow(); }, true);
    add(
        "Later", "rating_later", [&prompt] { prompt.Later(); }, false);
    add(
        "NoThanks", "rating_never", [&prompt] { prompt.NoThanks(); }, false);
    // IsShown reads this same flag, so a freshly built prompt ignores the back key until its
    // object is activated.
    root.SetActive(false);
    return prompt;
}
