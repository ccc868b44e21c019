/*
 * Builds the menu, configuration, summary and statistics screens as object trees and defines how
 * modal pages and the consent notice react to being shown, hidden and backed out of. Each public
 * builder first calls BuildShell, which supplies the canvas, the area for controls and the
 * SceneLoader, then adds controls and hands their pointers to a controller component. Button
 * callbacks keep references to those engine objects, so control later flows from a click to the
 * controller or the loader. Creation order matters throughout: later siblings lie above earlier
 * ones, and an object must exist before a callback can capture it.
 */
#include "screens/screen_builders.h"

#include <string>

#include "ads/ad_mediator.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/text.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/safe_area.h"
#include "platform/engine/ui/scroll_view.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/widgets.h"
#include "screens/dialogs/consent_dialog_controller.h"
#include "screens/dialogs/ok_dialog_controlller.h"
#include "screens/game_settings_controller.h"
#include "screens/main_menu_controller.h"
#include "screens/modal_page.h"
#include "screens/score_summary.h"
#include "screens/score_summary_view.h"
#include "screens/screen_components.h"
#include "screens/shell/app_settings_controller.h"
#include "screens/shell/game_services.h"
#include "screens/shell/localisation.h"
#include "screens/shell/scene_loader.h"
#include "screens/shell/sound_settings.h"
#include "screens/statistics_view.h"
#include "screens/texts/i18n_text.h"
#include "screens/texts/privacy_policy.h"

using namespace vorra::engine;

void ModalPage::Show() {
    gameObject().SetActive(true);
}

void ModalPage::Close() {
    gameObject().SetActive(false);
}

// Closing is the whole reaction, and the answer is true because the press has been used; compare
// NoticeGuard, which answers false when it leaves the key alone.
bool ModalPage::OnBackKey() {
    Close();
    return true;
}

// Makes the dim follow the group's modal flag frame by frame, so nobody has to tell it when the
// notice opens or closes. A missing group counts as not holding and hides the dim.
void NoticeGuard::Update() {
    const bool holding = group && group->modal;
    // SetActive runs when the state differs, not in each frame.
    if (dim && dim->activeSelf() != holding) {
        dim->SetActive(holding);
    }
}

// While the notice holds the screen, the back key leaves the application instead of dismissing the
// notice. Without a group, a modal state or a loader it answers false and does nothing.
bool NoticeGuard::OnBackKey() {
    if (!group || !group->modal || !sceneLoader) {
        return false;
    }
    sceneLoader->QuitApplication();
    return true;
}

namespace vorra::screens {

namespace {

const Color FELT_TOP = Color::Rgb(28, 98, 64);
// Serves both as the lower end of the felt's gradient and as the camera's background, so the two
// meet without a visible edge.
const Color FELT_BOTTOM = Color::Rgb(14, 60, 38);
const Color TITLE_GOLD = Color::Rgb(246, 222, 160);

// What every screen has: the camera over the felt, the screen's canvas with the felt drawn
// across it and a safe area inside, and the transition overlay.
struct Shell {
    // The builder is held by value and the rest are references to objects in the engine. A Shell
    // may therefore go out of scope when a build function returns while the screen lives on.
    UIBuilder ui;
    Canvas& canvas;
    Transform& area;
    SceneLoader& loader;
};

// Creates the camera, then the canvas with felt and area, then the transition overlay. The felt is
// made before the area so that the controls lie over it.
Shell BuildShell(Engine& engine, const std::string& name) {
    GameObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.transform().SetLocalPosition({0, 0, -10});
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.orthographicSize = 5;
    camera.backgroundColor = FELT_BOTTOM;

    UIBuilder ui(engine);
    Canvas& canvas = ui.CreateCanvas(name);
    // The felt hangs on the canvas, not on the area, so it also covers the margins that the safe
    // area keeps free of controls.
    GameObject& felt = ui.CreatePanel("Felt", canvas.transform(), FELT_TOP, 0);
    UIImage& feltImage = *felt.GetComponent<UIImage>();
    feltImage.outlineWidth = 0;
    feltImage.gradientBottom = FELT_BOTTOM;
    // The felt spans the canvas, so it is set to ignore the mouse and leave input to the controls.
    UIBuilder::Rect(felt).mouseFilter = MouseFilter::Ignore;
    GameObject& area = ui.CreateElement("Area", canvas.transform());
    area.AddComponent<SafeArea>();
    SceneLoader& loader = BuildTransitionOverlay(engine);
    // The stored sound applies from the first screen on, whichever that is.
    SoundSettings::Apply();
    return {ui, canvas, area.transform(), loader};
}

// The screen's card: a panel of `size` at `offset` from the centre of the area, holding a
// column with the usual padding.
struct Card {
    GameObject& panel;
    VerticalLayoutGroup& column;
};

Card CreateCard(Shell& shell, Vector2 offset, Vector2 size, float spacing) {
    GameObject& panel = shell.ui.CreatePanel("Panel", shell.area);
    UIBuilder::Rect(panel).Place(UIRect::CENTER, offset, size);
    VerticalLayoutGroup& column = shell.ui.CreateColumn("Column", panel.transform());
    // The padding comes from the shared style, while the spacing is the caller's, since the cards
    // hold rows of different heights.
    column.padding = Padding::All(shell.ui.style().padding);
    column.spacing = spacing;
    return {panel, column};
}

// The screen's heading near the top, in the bold face.
Text& AddTitle(Shell& shell, const std::string& text, float top = 36, float size = 0) {
    // A size of 0 or less selects the style's title size. `top` counts downwards from the upper
    // edge and is negated for the rectangle, so 36 becomes an offset of -36. The Text is returned
    // so that the caller can attach its translation.
    const UIStyle& style = shell.ui.style();
    Text& title = shell.ui.CreateLabel("Title", shell.area, text, size > 0 ? size : style.title);
    title.bold = true;
    title.color = TITLE_GOLD;
    title.overflow = TextOverflow::Fit;
    UIBuilder::Rect(title.gameObject()).StretchWidth(1, 72, -top, 24, 24);
    return title;
}

// Makes a button whose label is a translation key. LabelKey receives nothing but the Text, so the
// key has to be the label's own text, which is why it goes to CreateButton as the caption.
Button& AddButton(UIBuilder& ui, const std::string& name, Transform& parent, const std::string& key,
                  std::function<void()> onClick, bool primary = false) {
    Button& button = ui.CreateButton(name, parent, key, std::move(onClick), primary);
    LabelKey(*button.gameObject().GetComponentInChildren<Text>(true));
    return button;
}

// For captions without a key: the English text is the button's own caption, and the German and
// Russian ones are attached to it. The number of strings passed picks between the two overloads.
Button& AddButton(UIBuilder& ui, const std::string& name, Transform& parent,
                  const std::string& english, const std::string& german, const std::string& russian,
                  std::function<void()> onClick, bool primary = false) {
    Button& button = ui.CreateButton(name, parent, english, std::move(onClick), primary);
    LabelVariants(*button.gameObject().GetComponentInChildren<Text>(true), german, russian);
    return button;
}

// A column of buttons centred on the screen, `width` wide.
VerticalLayoutGroup& ButtonColumn(Shell& shell, float width, float height, float y) {
    // The holder has a fixed size, and its buttons are centred in it, so a column with fewer
    // buttons than the height allows for stays in the middle.
    GameObject& holder = shell.ui.CreateElement("Buttons", shell.area);
    UIBuilder::Rect(holder).Place(UIRect::CENTER, {0, y}, {width, height});
    VerticalLayoutGroup& column = holder.AddComponent<VerticalLayoutGroup>();
    column.spacing = shell.ui.style().spacing;
    column.childAlignment = ChildAlignment::MiddleCenter;
    return column;
}

// A modal page over the screen, built inactive: a title, a long text in a scroll view and an OK
// button that closes it. Its objects are named after `name`: "<name>Page", "<name>Text" and
// "Close<name>".
struct TextPage {
    ModalPage& page;
    Text& title;
    Text& text;
};

// Assembles the page from back to front: the dim backdrop, the opaque panel, then title, scrolling
// body and close button. Title and text are left empty for the caller to fill through the returned
// references.
TextPage BuildTextPage(UIBuilder& ui, Transform& parent, const std::string& name) {
    const UIStyle& style = ui.style();
    GameObject& root = ui.CreateElement(name + "Page", parent);
    CanvasGroup& group = root.AddComponent<CanvasGroup>();
    // Marks the page as modal, so that it holds the input while it is shown over the screen's
    // other controls.
    group.modal = true;
    ui.CreateBackdrop("Dim", root.transform());
    GameObject& panel = ui.CreateOpaquePanel("Panel", root.transform());
    UIBuilder::Rect(panel).Stretch(40, 30, 40, 30);

    Text& title = ui.CreateLabel("Title", panel.transform(), "", style.heading);
    title.bold = true;
    title.color = TITLE_GOLD;
    title.overflow = TextOverflow::Fit;
    UIBuilder::Rect(title.gameObject())
        .StretchWidth(1, 48, -style.padding, style.padding, style.padding);

    GameObject& body = ui.CreateElement("Body", panel.transform());
    // The body is inset further than the title and the button, which keep strips of their own at
    // the panel's edges while the text scrolls between them.
    UIBuilder::Rect(body).Stretch(style.padding, 100, style.padding - 8, 84);
    UIBuilder::ScrollParts scroll = ui.CreateScrollView("Scroll", body.transform());
    scroll.content.padding = Padding{0, 8, 0, 12};
    Text& text = ui.CreateLabel(name + "Text", scroll.content.transform(), "", style.body,
                                TextAlignment::Left);

    // The component sits on the page's root because Show and Close switch the object that carries
    // it, and with it the backdrop and the panel.
    ModalPage& page = root.AddComponent<ModalPage>();
    GameObject& buttonHolder = ui.CreateElement("CloseHolder", panel.transform());
    UIBuilder::Rect(buttonHolder)
        .Place(UIRect::BOTTOM, {0, style.padding}, {260, style.buttonHeight});
    // The callback refers to the page component, which belongs to the same object tree as the
    // button and so exists as long as the button can be pressed.
    Button& close = AddButton(
        ui, "Close" + name, buttonHolder.transform(), "ok", [&page] { page.Close(); }, true);
    UIBuilder::Rect(close.gameObject()).Stretch();
    // Hidden last, once the whole tree is in place; Show turns it on.
    root.SetActive(false);
    return {page, title, text};
}

// The rules: the help text of the device's language.
ModalPage& BuildRulesPage(Shell& shell) {
    // The title has its three wordings given here, while the long text is a key that LabelKey
    // resolves.
    TextPage rules = BuildTextPage(shell.ui, shell.area, "Rules");
    rules.title.text = "Rules";
    LabelVariants(rules.title, "Spielregeln", "Правила");
    rules.text.text = "game_rules";
    LabelKey(rules.text);
    return rules.page;
}

// The privacy policy that ships with the game, in the device's language, over the notice
// (`notice` is the notice's root; the page lies after it on the notice's canvas).
ModalPage& BuildPrivacyPage(UIBuilder& ui, Transform& notice) {
    // The page becomes a sibling of the notice, so `notice` must have a parent; the pointer is
    // followed without a check.
    TextPage privacy = BuildTextPage(ui, *notice.parent(), "Privacy");
    // The language is picked once, when the page is built, and title and text come from the same
    // policy page, so they match.
    const privacy_policy::Page policy = privacy_policy::ForLanguage(I18nText::SystemLanguage());
    privacy.title.text = std::string(policy.title);
    privacy.text.text = std::string(policy.text);
    return privacy.page;
}

}  // namespace

// Builds the menu, its pages and the consent notice, then wires the controller. The callbacks
// capture local references such as `loader`; these refer to the engine's objects, not to the local
// Shell, so they hold after this function returns.
Transform& BuildMainMenu(Engine& engine) {
    Shell shell = BuildShell(engine, "Menu");
    UIBuilder& ui = shell.ui;
    const UIStyle& style = ui.style();
    SceneLoader& loader = shell.loader;
    AddTitle(shell, "Vorra", 40, 64);
    Text& tagline =
        ui.CreateLabel("Greeting", shell.area, "Ten phases of sets and runs", style.body);
    tagline.color = style.mutedText;
    LabelVariants(tagline, "Zehn Phasen aus Sätzen und Folgen", "Десять фаз: наборы и ряды");
    // The title starts 40 below the top and is 72 high, so it ends at 112; the tagline begins at
    // 116, leaving a gap of 4.
    UIBuilder::Rect(tagline.gameObject()).StretchWidth(1, 32, -116, 24, 24);

    MainMenuController& menu = shell.canvas.gameObject().AddComponent<MainMenuController>();
    // The height fits the six buttons below and the five gaps between them. Adding or removing a
    // button means changing both factors.
    VerticalLayoutGroup& column =
        ButtonColumn(shell, 380, 6 * style.buttonHeight + 5 * style.spacing, -40);
    Button& resume = AddButton(
        ui, "ResumeGame", column.transform(), "resume_game", [&loader] { loader.LoadGameScene(); },
        true);
    AddButton(
        ui, "NewGame", column.transform(), "new_game", [&menu] { menu.NewGame(); }, true);
    AddButton(ui, "Stats", column.transform(), "game_stats",
              [&loader] { loader.LoadStatsScene(); });
    // Built before its button because the callback captures the page. The order of the buttons in
    // the column is unaffected, as the page is a child of the area.
    ModalPage& rules = BuildRulesPage(shell);
    AddButton(ui, "Rules", column.transform(), "Rules", "Spielregeln", "Правила",
              [&rules] { rules.Show(); });
    AppSettingsController& settings = BuildSettingsPanel(engine, shell.area);
    AddButton(ui, "SettingsButton", column.transform(), "Settings", "Einstellungen", "Настройки",
              [&settings] { settings.ShowDialog(); });
    AddButton(ui, "Exit", column.transform(), "Exit", "Beenden", "Выход", [&menu] { menu.Exit(); });
    // The pages lie above the buttons.
    rules.transform().SetAsLastSibling();
    settings.transform().SetAsLastSibling();

    Text& version = ui.CreateLabel("Version", shell.area, "", style.caption);
    version.color = style.mutedText;
    UIBuilder::Rect(version.gameObject()).StretchWidth(0, 28, 14, 24, 24);
    // Being created last would put the version line over the modal pages. Index 2 places it after
    // the title and the tagline, made first in the area, and before the buttons and the pages.
    version.gameObject().transform().SetSiblingIndex(2);

    // The privacy notice, until it is accepted, above the menu and below the curtain.
    kiv::ConsentDialogController& consent = kiv::BuildConsentDialog(engine, nullptr, 90);
    // The dialog's parent is the common root: the dim, the guard and the privacy page are attached
    // to it, so they share the notice's canvas.
    Transform& notice = *consent.transform().parent();
    GameObject& dim = ui.CreatePanel("ConsentDim", notice, Color::Rgb(0, 0, 0, 150), 0);
    dim.GetComponent<UIImage>()->outlineWidth = 0;
    UIBuilder::Rect(dim).mouseFilter = MouseFilter::Ignore;
    // Puts the dim behind the dialog, which was created earlier and would otherwise be covered.
    dim.transform().SetAsFirstSibling();
    // Starts hidden; NoticeGuard turns it on once the dialog's group is modal.
    dim.SetActive(false);
    // The guard sits on the notice, not on the dim, because it has to keep updating while the dim
    // is inactive in order to bring it back.
    auto& guard = notice.gameObject().AddComponent<NoticeGuard>();
    guard.group = consent.blocker;
    guard.dim = &dim;
    guard.sceneLoader = &loader;
    // Created after the dim and the dialog, so the policy opens over them, and closing it returns
    // the player to the unanswered notice.
    ModalPage& privacy = BuildPrivacyPage(ui, notice);
    consent.showPolicyPage = [&privacy] { privacy.Show(); };

    // The ad mediation: the first menu's mediator starts it and stays for the whole run; the
    // menu made again later brings one that stays inert.
    engine.CreateObject("AdMediator").AddComponent<kiv::AdMediator::AdMediator>();

    // The controller gets the resume button's object, not the Button, so it can switch the whole
    // entry on or off.
    menu.buttonResumeGame = &resume.gameObject();
    menu.sceneLoader = &loader;
    menu.versionLabel = &version;
    // What could not be read, on a canvas above the privacy notice and below the curtain.
    menu.damageNotice = &BuildOkDialog(engine);
    menu.damageNotice->gameObject().SetName("DamageNotice");
    // Both dialogs come from the same builder, so each is renamed to be told apart in the object
    // tree.
    menu.newGameQuestion = &BuildOkDialog(engine);
    menu.newGameQuestion->gameObject().SetName("NewGameQuestion");
    return shell.area;
}

// Lays out the options of a new game and connects them to a GameSettingsController, which keeps a
// pointer to `newGameSeed`; the seed must outlive this screen.
void BuildGameConfig(Engine& engine, Marlix::NewGameSeed& newGameSeed) {
    Shell shell = BuildShell(engine, "Config");
    UIBuilder& ui = shell.ui;
    const UIStyle& style = ui.style();
    SceneLoader& loader = shell.loader;
    LabelKey(AddTitle(shell, "new_game"));

    // Both members are references, so the const binding does not make the panel or the column
    // read-only.
    const auto [panel, column] = CreateCard(shell, {0, 4}, {660, 360}, 10);

    // Starts empty; the controller receives it as textNumberOfPlayers, and its
    // UpdateNumberOfPlayers runs on slider changes.
    Text& players =
        ui.CreateLabel("PlayersText", column.transform(), "", style.body, TextAlignment::Left);
    UIBuilder::Size(players.gameObject(), -1, 32);
    // Ranges from 2 to 4 players and starts at 4; whole numbers leave just 2, 3 and 4 as choices.
    Slider& playersSlider = ui.CreateSlider("Players", column.transform(), 2, 4, 4);
    playersSlider.wholeNumbers = true;

    Text& difficulty = ui.CreateLabel("DifficultyText", column.transform(), "difficulty",
                                      style.body, TextAlignment::Left);
    LabelKey(difficulty);
    UIBuilder::Size(difficulty.gameObject(), -1, 32);
    HorizontalLayoutGroup& row = ui.CreateRow("DifficultyRow", column.transform());
    UIBuilder::Size(row.gameObject(), -1, 40);
    Text& easy =
        ui.CreateLabel("Easy", row.transform(), "easy", style.caption, TextAlignment::Left);
    easy.color = style.mutedText;
    LabelKey(easy);
    UIBuilder::Size(easy.gameObject(), 110, 40);
    Slider& difficultySlider = ui.CreateSlider("Difficulty", row.transform(), 0, 100, 0);
    difficultySlider.wholeNumbers = true;
    // A keyboard step of 10 crosses the range from 0 to 100 in ten presses, where single steps
    // would need a hundred.
    difficultySlider.keyboardStep = 10;
    // The captions on either side are fixed at 110, and the slider takes the width that remains in
    // the row.
    difficultySlider.gameObject().GetComponent<LayoutElement>()->flexibleWidth = 1;
    Text& hard =
        ui.CreateLabel("Hard", row.transform(), "hard", style.caption, TextAlignment::Right);
    hard.color = style.mutedText;
    LabelKey(hard);
    UIBuilder::Size(hard.gameObject(), 110, 40);

    GameObject& gap = ui.CreateElement("Gap", column.transform());
    UIBuilder::Size(gap, -1, 6);
    Toggle& random = ui.CreateToggle("RandomPhases", column.transform(), "random_phases");
    // The caption is looked up by the child name "Label", so this line depends on the name
    // CreateToggle gives it.
    LabelKey(*random.gameObject().transform().Find("Label")->gameObject().GetComponent<Text>());
    Toggle& quick = ui.CreateToggle("QuickPlay", column.transform(), "quick_mode");
    LabelKey(*quick.gameObject().transform().Find("Label")->gameObject().GetComponent<Text>());

    GameSettingsController& controller = panel.AddComponent<GameSettingsController>();
    controller.newGameSeed = &newGameSeed;
    controller.sliderNumberOfPlayers = &playersSlider.gameObject();
    controller.sliderDifficulty = &difficultySlider.gameObject();
    controller.toggleRandomPhases = &random;
    controller.toggleQuickMode = &quick;
    controller.textNumberOfPlayers = &players.gameObject();
    controller.sceneLoader = &loader;
    // Connected after the controller's fields are set, so a change of the slider finds them
    // filled. The new value is dropped because UpdateNumberOfPlayers takes no argument.
    playersSlider.onValueChanged.AddListener(
        [&controller](float) { controller.UpdateNumberOfPlayers(); });

    GameObject& buttons = ui.CreateElement("Actions", shell.area);
    UIBuilder::Rect(buttons).Place(UIRect::BOTTOM, {0, 40}, {560, style.buttonHeight});
    HorizontalLayoutGroup& buttonRow = buttons.AddComponent<HorizontalLayoutGroup>();
    buttonRow.spacing = 24;
    buttonRow.childForceExpandWidth = true;
    AddButton(ui, "Back", buttons.transform(), "Back", "Zurück", "Назад",
              [&loader] { loader.LoadMainMenuScene(false); });
    AddButton(
        ui, "Play", buttons.transform(), "play",
        [&controller, &loader] {
            // A second press during the transition is ignored, so the game is not started twice.
            // StartGame comes before the load so that the settings are in place when the game
            // scene is built.
            if (!loader.isLoading()) {
                controller.StartGame();
                loader.LoadGameScene();
            }
        },
        true);
}

namespace {

// The two stand-in screens: a title, a panel with a line of text, and the buttons given.
}  // namespace

// Adds the navigation to the board made by BuildScoreBoard and gives the controller the two
// buttons it has to choose between.
void BuildGameSummary(Engine& engine) {
    Shell shell = BuildShell(engine, "Summary");
    UIBuilder& ui = shell.ui;
    const UIStyle& style = ui.style();
    SceneLoader& loader = shell.loader;
    Text& title = AddTitle(shell, "Scores", 8);
    LabelVariants(title, "Punktestand", "Счёт");
    GameScoreController& scores = BuildScoreBoard(ui, shell.area);

    GameObject& holder = ui.CreateElement("Actions", shell.area);
    UIBuilder::Rect(holder).Place(UIRect::BOTTOM, {0, 22}, {560, style.buttonHeight});
    HorizontalLayoutGroup& row = holder.AddComponent<HorizontalLayoutGroup>();
    row.spacing = 24;
    row.childAlignment = ChildAlignment::MiddleCenter;
    // The caption is translated here, once, and no LabelKey follows, since the text is already in
    // its final wording and no longer a key.
    Button& menu = ui.CreateButton("MainMenu", holder.transform(), Tr("menu"),
                                   [&loader] { loader.LoadMainMenuScene(false); });
    Button& newGame = AddButton(
        ui, "NewGame", holder.transform(), "new_game", [&loader] { loader.LoadGameConfigScene(); },
        true);
    Button& play = AddButton(
        ui, "Play", holder.transform(), "play", [&loader] { loader.LoadGameScene(); }, true);
    for (Button* button : {&menu, &newGame, &play}) {
        // The row is 560 wide and fits two buttons: 2 * 260 + 24 = 544. Three would need 828, so
        // Play and NewGame are meant to take turns.
        UIBuilder::Size(button->gameObject(), 260, style.buttonHeight);
    }
    // Hidden at first, so the screen opens with MainMenu and Play; the controller holds both
    // objects to swap them.
    newGame.gameObject().SetActive(false);
    scores.buttonPlay = &play.gameObject();
    scores.buttonNewGame = &newGame.gameObject();
    auto& keys = shell.canvas.gameObject().AddComponent<kiv::engine::GlobalKeyInputHandler>();
    // Escape takes the same way out as the MainMenu button.
    keys.onEscape.AddListener([&loader] { loader.LoadMainMenuScene(false); });
}

// Builds four rows of label and value and hands the value texts to a StatisticsView, which fills
// them in and asks for the rank.
void BuildPlayerStatistics(Engine& engine, GameServices& services) {
    Shell shell = BuildShell(engine, "Statistics");
    UIBuilder& ui = shell.ui;
    const UIStyle& style = ui.style();
    SceneLoader& loader = shell.loader;
    LabelKey(AddTitle(shell, "game_stats"));

    // Four rows of 60 with three gaps of 8 take 264 of the card's 320, leaving 56 for the column's
    // padding above and below.
    const auto [panel, column] = CreateCard(shell, {0, 10}, {600, 320}, 8);
    StatisticsView& view = panel.AddComponent<StatisticsView>();
    // Every row ends in a slot as wide as the rank's retry button, so the values line up.
    constexpr float TRAIL = 52;
    // Makes one row and returns its value text. The row gets `name` and the value `name` plus
    // "Value", so "GamesWon" yields "GamesWonValue". The dash stands until the view writes a
    // number.
    const auto addRow = [&](const std::string& name, const std::string& key) -> Text& {
        HorizontalLayoutGroup& row = ui.CreateRow(name, column.transform());
        UIBuilder::Size(row.gameObject(), -1, 60);
        row.spacing = 12;
        Text& label =
            ui.CreateLabel("Label", row.transform(), key, style.body, TextAlignment::Left);
        LabelKey(label);
        label.gameObject().AddComponent<LayoutElement>().flexibleWidth = 1;
        Text& value = ui.CreateLabel(name + "Value", row.transform(), "–", style.heading,
                                     TextAlignment::Right);
        value.bold = true;
        value.color = TITLE_GOLD;
        // Label and value have the same flexible share, so the free width is split evenly between
        // them in each row.
        value.gameObject().AddComponent<LayoutElement>().flexibleWidth = 1;
        return value;
    };
    // Finds the row through the value's parent and must run after addRow, so that the empty slot
    // ends up as the row's last element.
    const auto addTrail = [&](Text& value) {
        GameObject& trail = ui.CreateElement("Trail", *value.transform().parent());
        UIBuilder::Size(trail, TRAIL, TRAIL);
    };
    // Taking the address is sound because addRow returns the component in the object tree, not a
    // local copy.
    view.gamesStarted = &addRow("GamesStarted", "games_started");
    addTrail(*view.gamesStarted);
    view.gamesWon = &addRow("GamesWon", "games_won");
    addTrail(*view.gamesWon);
    view.gamesLost = &addRow("GamesLost", "games_lost");
    addTrail(*view.gamesLost);
    // This row gets no trail, because the retry button below fills the slot at the same width.
    view.worldRank = &addRow("WorldRank", "world_rank");
    // The rank comes from the network; the circular arrow asks again in any language.
    Button& retry = ui.CreateButton("RetryRank", *view.worldRank->transform().parent(), "↻",
                                    [&view] { view.RequestPlayerRankings(); });
    UIBuilder::Size(retry.gameObject(), TRAIL, TRAIL);
    // The arrow is enlarged to the heading size to match the values beside it.
    retry.gameObject().GetComponentInChildren<Text>(true)->fontSize = style.heading;
    view.rankingsServiceUrl = services.RankingsServiceUrl();
    // The view keeps a pointer, so the services must live at least as long as this screen.
    view.services = &services;
    view.sceneLoader = &loader;

    GameObject& holder = ui.CreateElement("Actions", shell.area);
    UIBuilder::Rect(holder).Place(UIRect::BOTTOM, {0, 40}, {280, style.buttonHeight});
    Button& back = AddButton(ui, "Back", holder.transform(), "Back", "Zurück", "Назад",
                             [&loader] { loader.LoadMainMenuScene(false); });
    // The holder has no layout group, so the button is stretched to fill its 280 by itself.
    UIBuilder::Rect(back.gameObject()).Stretch();
    auto& keys = shell.canvas.gameObject().AddComponent<kiv::engine::GlobalKeyInputHandler>();
    keys.onEscape.AddListener([&loader] { loader.LoadMainMenuScene(false); });
}

}  // namespace vorra::screens
