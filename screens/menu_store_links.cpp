/*
 * Builds the menu's store features in code: the update notice, the rating prompt, the two buttons
 * and the object that schedules the prompt. The prompt is built before the buttons and the
 * schedule because both refer to it. Handlers hold references to the components created here, so
 * those components must live as long as anything that can call the handlers. The notice starts
 * scaled to zero and the prompt starts closed, so building them shows neither.
 */
#include "screens/menu_store_links.h"

#include <string>

#include "lib/engine/delayed_action.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefs/preferences_store.h"
#include "platform/engine/text.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/widgets.h"
#include "screens/dialogs/rating_prompt.h"
#include "screens/new_app_informer.h"
#include "screens/reminder.h"
#include "screens/shell/game_services.h"
#include "screens/shell/localisation.h"
#include "screens/store_buttons.h"

using namespace vorra::engine;

namespace vorra::screens {
namespace {

const Color TITLE_GOLD = Color::Rgb(246, 222, 160);
constexpr float NOTICE_WIDTH = 600;
constexpr float NOTICE_HEIGHT = 280;

// The notice: its parts lie directly under its canvas (so that a script finds
// "NewAppNotice/Install"), hidden by scale until the informer shows them.
void BuildNewAppNotice(UIBuilder& ui, GameServices& services, bool debugMode) {
    const UIStyle& style = ui.style();
    Canvas& canvas = ui.CreateCanvas("NewAppNotice", MenuStoreLinks::NOTICE_SORT_ORDER);
    Transform& root = canvas.transform();
    CanvasGroup& group = canvas.gameObject().AddComponent<CanvasGroup>();
    ui.CreateBackdrop("Dim", root);

    GameObject& panel = ui.CreateOpaquePanel("Panel", root);
    UIBuilder::Rect(panel).Place(UIRect::CENTER, {0, 0}, {NOTICE_WIDTH, NOTICE_HEIGHT});
    Text& title = ui.CreateLabel("Title", panel.transform(), Tr("notice_title"), style.heading);
    title.bold = true;
    title.color = TITLE_GOLD;
    title.overflow = TextOverflow::Fit;
    UIBuilder::Rect(title.gameObject())
        .StretchWidth(1, 44, -style.padding, style.padding, style.padding);
    Text& message = ui.CreateLabel("Message", panel.transform(), Tr("notice_text"), style.body);
    message.overflow = TextOverflow::Wrap;
    // Leaves room below for the button row with a padding on both sides of it, and above for the
    // title's height of 44 plus one and a half paddings.
    UIBuilder::Rect(message.gameObject())
        .Stretch(style.padding, style.buttonHeight + 2 * style.padding, style.padding,
                 44 + 1.5f * style.padding);

    // Created before the buttons, since their click handlers capture a reference to it.
    NewAppInformer& informer = canvas.gameObject().AddComponent<NewAppInformer>();
    informer.serverUrl = services.ServicesUrl();
    informer.debugMode = debugMode;
    informer.web = &services.Web();
    informer.inputGroup = &group;

    // The buttons over the panel's foot, as direct parts of the notice.
    constexpr float BUTTON_WIDTH = 240;
    // Measured from the centre, which the panel and the buttons share although the buttons are not
    // its children. With a padding of 20 and a button height of 60 this gives -140 + 20 + 30 =
    // -90.
    const float y = -NOTICE_HEIGHT / 2 + style.padding + style.buttonHeight / 2;
    Button& later =
        ui.CreateButton("Later", root, Tr("notice_later"), [&informer] { informer.Close(); });
    // Each button's centre lies half a width plus the spacing from the middle, so the gap between
    // them is twice the spacing: a spacing of 10 puts the centres at -130 and 130, with 20 between
    // the edges.
    UIBuilder::Rect(later.gameObject())
        .Place(UIRect::CENTER, {-(BUTTON_WIDTH / 2 + style.spacing), y},
               {BUTTON_WIDTH, style.buttonHeight});
    Button& install = ui.CreateButton(
        "Install", root, Tr("notice_install"), [&informer] { informer.InstallButtonClicked(); },
        true);
    UIBuilder::Rect(install.gameObject())
        .Place(UIRect::CENTER, {BUTTON_WIDTH / 2 + style.spacing, y},
               {BUTTON_WIDTH, style.buttonHeight});
    // Runs last, once all the parts are children of the root; a part added after this loop would
    // not be hidden. The title and message need no scale of their own because they shrink with the
    // panel.
    for (Transform* part : root.children()) {
        part->SetLocalScale({0, 0, 0});
    }
}

// The rate and ad-free buttons in a row at the foot of the menu, above its version line and
// beneath the menu's pages.
void BuildStoreButtons(UIBuilder& ui, Transform& area, RatingPrompt& prompt) {
    const UIStyle& style = ui.style();
    HorizontalLayoutGroup& row = ui.CreateRow("StoreButtons", area);
    // If the area has no child named "Buttons", the row keeps the place it was created in.
    if (const Transform* column = area.Find("Buttons")) {
        row.transform().SetSiblingIndex(column->GetSiblingIndex() + 1);
    }
    row.spacing = style.spacing;
    row.childAlignment = ChildAlignment::MiddleCenter;
    constexpr float BUTTON_WIDTH = 250;
    constexpr float BUTTON_HEIGHT = 46;
    // Wide enough for exactly two buttons and the gap between them: a spacing of 10 gives 2 * 250
    // + 10 = 510.
    UIBuilder::Rect(row.gameObject())
        .Place(UIRect::BOTTOM, {0, 52}, {2 * BUTTON_WIDTH + style.spacing, BUTTON_HEIGHT});

    Button& rate = ui.CreateButton("RateButton", row.transform(), Tr("rate_game"));
    UIBuilder::Size(rate.gameObject(), BUTTON_WIDTH, BUTTON_HEIGHT);
    RateButtonController& rating = rate.gameObject().AddComponent<RateButtonController>();
    rating.ratingPromptManager = &prompt;
    rate.onClick.AddListener([&rating] { rating.RateApp(); });

    Button& adFree = ui.CreateButton("AdFreeButton", row.transform(), Tr("ad_free"));
    UIBuilder::Size(adFree.gameObject(), BUTTON_WIDTH, BUTTON_HEIGHT);
    AdFreeButtonController& edition = adFree.gameObject().AddComponent<AdFreeButtonController>();
    adFree.onClick.AddListener([&edition] { edition.OpenAdFreeAppStore(); });
}

// The prompt's schedule: a delayed action that waits for the first days, and a reminder that
// spaces the showings.
void BuildRatingSchedule(Engine& engine, RatingPrompt& prompt) {
    // The schedule has an object of its own because the prompt's canvas is inactive while closed,
    // and the schedule must work during that time.
    GameObject& schedule = engine.CreateObject("RatingSchedule");
    auto& reminder = schedule.AddComponent<kiv::app::Reminder>();
    reminder.reminderPeriodDays = MenuStoreLinks::PROMPT_PERIOD_DAYS;
    reminder.objectToEnable = &prompt.gameObject();
    auto& delayed = schedule.AddComponent<kiv::engine::DelayedAction>();
    delayed.daysAfterFirstRun = MenuStoreLinks::FIRST_PROMPT_DAYS;
    delayed.action.AddListener([&reminder, &prompt] {
        // The privacy notice comes first; a player who rated or declined is not asked again.
        const bool consented = PreferencesStore::Shared().GetInt("kiv.user_consent") == 1;
        // The conditions are checked when the action runs, not when the menu is built, so an
        // answer given in between counts. ShouldShow is asked only after the other two have
        // passed.
        if (consented && prompt.State().MayAsk() && reminder.ShouldShow()) {
            reminder.Show();
        }
    });
}

}  // namespace

void BuildMenuStoreLinks(Engine& engine, Transform& menuArea, GameServices& services,
                         bool noticeDebugMode) {
    // Needed only during this call; none of the handlers keeps a reference to it.
    UIBuilder ui(engine);
    BuildNewAppNotice(ui, services, noticeDebugMode);
    // Its sort order of 95 puts the prompt above the notice at 85 should both be open.
    RatingPrompt& prompt = BuildRatingPrompt(engine, MenuStoreLinks::PROMPT_SORT_ORDER);
    BuildStoreButtons(ui, menuArea, prompt);
    BuildRatingSchedule(engine, prompt);
}

}  // namespace vorra::screens
