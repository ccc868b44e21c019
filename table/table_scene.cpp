/*
 * Builds the scene of a running game in code: camera, felt, piles, four seats, top bar, dialogs,
 * sounds and the helpers for explaining and keyboard play. BuildGameTable creates each object,
 * adds its components and then connects them by pointers, with the GameController2 as the link
 * that seats, piles, explainer and keyboard share. Sizes and positions come mostly from one table
 * geometry; the TableFitter collects the pieces while they are built and puts them in place at the
 * end. Steps depend on earlier ones, so a component has to exist before another can point to it.
 */
#include "table/table_scene.h"

#include <array>
#include <string>

#include "app_state/application_state.h"
#include "platform/engine/animator.h"
#include "platform/engine/audio.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/text.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/widgets.h"
#include "screens/dialogs/ok_dialog_controlller.h"
#include "screens/dialogs/transform_scaler.h"
#include "screens/shell/app_settings_controller.h"
#include "screens/shell/localisation.h"
#include "screens/shell/scene_loader.h"
#include "screens/shell/sound_settings.h"
#include "table/cards/card_template.h"
#include "table/cards/frame_rate_manager.h"
#include "table/cards/horizontal_card_layout2.h"
#include "table/cards/staple_layout.h"
#include "table/cards/table_layers.h"
#include "table/discard_pile_controller2.h"
#include "table/game_controller2.h"
#include "table/get_joker_button_controller.h"
#include "table/goal_pile_controller2.h"
#include "table/hand_card_pile_controller2.h"
#include "table/joker_dialog_controller.h"
#include "table/joker_panel.h"
#include "table/look/drop_marks.h"
#include "table/look/table_geometry.h"
#include "table/look/table_look.h"
#include "table/look/table_note.h"
#include "table/player_controller2.h"
#include "table/stock_pile_controller2.h"
#include "table/table_explainer.h"
#include "table/table_fitter.h"
#include "table/table_keyboard.h"

namespace vorra::table {

using engine::Animator;
using engine::BoxCollider2D;
using engine::Button;
using engine::Camera;
using engine::Color;
using engine::Engine;
using engine::GameObject;
using engine::Rect;
using engine::Text;
using engine::Transform;
using engine::UIBuilder;
using engine::UIRect;
using engine::Vector2;
using engine::Vector3;

namespace {

// Depths of the table's pieces (a smaller z is nearer the camera). Receivers inside a seat lie
// nearer than the seat, so a card over a goal row asks the row first.
constexpr float DRAGGED_Z = -100;
// Dragged cards at -100 lie 900 units in front of the camera, so they stay in view while covering
// the pieces at 0 and 1.
constexpr float CAMERA_Z = -1000;

GameObject& Child(Engine& engine, const std::string& name, Transform& parent) {
    return engine.CreateObject(name, &parent);
}

// A receiver's collider on the receiver layer.
void AddReceiverCollider(GameObject& object) {
    // The collider is left at its default size here; the fitter sizes it together with the object
    // when it places the piece.
    object.SetLayer(RECEIVER_LAYER);
    object.AddComponent<BoxCollider2D>();
}

// The weight also picks the colour: bold labels take the full text colour, the others the muted
// one.
Text& AddLabel(GameObject& object, const TableLookStyle& style, bool bold) {
    Text& text = object.AddComponent<Text>();
    text.color = bold ? style.text : style.mutedText;
    text.bold = bold;
    text.overflow = engine::TextOverflow::Fit;
    return text;
}

// The offset x counts from the anchored edge, so it is negative for buttons on the right. Buttons
// are 150 wide with gaps of 16: the first starts at 16 and ends at 166, the second starts at 182.
Button& TopBarButton(UIBuilder& ui, Transform& bar, const std::string& name,
                     const std::string& label, Vector2 anchor, float x,
                     std::function<void()> onClick) {
    Button& button = ui.CreateButton(name, bar, label, std::move(onClick));
    UIBuilder::Rect(button.gameObject()).Place(anchor, {x, -8}, {150, TOP_BAR_HEIGHT - 16});
    return button;
}

}  // namespace

// A game state must exist before the call, since it is read at once for the number of players. The
// click handlers and the blocked test keep references to components made here, so those components
// must live as long as the buttons and the keyboard that call them.
void BuildGameTable(Engine& engine, const std::shared_ptr<FlightRegistry>& flights) {
    screens::SoundSettings::Apply();
    const TableLookStyle style;
    const Marlix::GameStatePtr state = GameController2::GameStateStastic();
    const int players = static_cast<int>(state->PlayerStates.size());

    GameObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.transform().SetLocalPosition({0, 0, CAMERA_Z});
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.backgroundColor = style.feltEdge;
    // The view is worked out from the camera's aspect in the same way as in the fitter's Refit, so
    // the first placement and later ones follow the same rules.
    const Vector2 view = TableViewSize(camera.aspect());
    const TableGeometry geometry = ComputeTableGeometry(players, view);

    GameObject& frameRate = engine.CreateObject("FrameRate");
    frameRate.AddComponent<FrameRateManager>();

    GameObject& root = engine.CreateObject("Table");
    Transform& table = root.transform();
    GameObject& felt = BuildFelt(engine, table, view, style);

    // The fitter is made early so that the pieces can be entered as they are built; it places
    // nothing until Apply.
    TableFitter& fitter = root.AddComponent<TableFitter>();
    fitter.camera = &camera;
    fitter.players = players;
    fitter.felt = &felt;

    // Piles in the middle.
    GameObject& stock = Child(engine, "Stock", table);
    // This must be the first child of the stock, because the fitter takes child 0 as the card
    // container.
    GameObject& stockCards = Child(engine, "Cards", stock.transform());
    StapleLayout& stockLayout = stockCards.AddComponent<StapleLayout>();
    // The stock gets a plain collider and stays off the receiver layer: cards are drawn from it,
    // not dropped on it.
    stock.AddComponent<BoxCollider2D>();
    StockPileController2& stockPile = stock.AddComponent<StockPileController2>();
    stockPile.cardContainer = &stockLayout;

    GameObject& discard = Child(engine, "Discard", table);
    AddReceiverCollider(discard);
    Animator& highlighter =
        BuildDiscardHighlighter(engine, discard.transform(), geometry.discard, style);
    // The fitter looks this child up by the name Cards, not by its index, so the highlighter built
    // before it does no harm. With another name the container would not be moved along with the
    // pile.
    GameObject& discardCards = Child(engine, "Cards", discard.transform());
    StapleLayout& discardLayout = discardCards.AddComponent<StapleLayout>();
    DiscardPileController2& discardPile = discard.AddComponent<DiscardPileController2>();
    discardPile.cardContainer = &discardLayout;
    discardPile.highlighter = &highlighter;

    // The pile has no collider and is no drop place; it is handed to the controller, which fills
    // the role of actionCardDiscardPile with it.
    GameObject& servedSkips = Child(engine, "ServedSkips", table);
    StapleLayout& servedLayout = servedSkips.AddComponent<StapleLayout>();

    GameObject& dragged = Child(engine, "DraggedCards", table);
    dragged.transform().SetPosition({0, 0, DRAGGED_Z});

    // Made before the seats because each seat, hand and goal row below is given a pointer to it as
    // its table.
    GameController2& controller = root.AddComponent<GameController2>();
    controller.cardTemplate = CardTemplate();
    controller.stockPile = &stockPile;
    controller.discardPile = &discardPile;
    controller.actionCardDiscardPile = &servedLayout;
    controller.draggedCardContainer = &dragged.transform();
    stockPile.table = &controller;
    // The stock pile uses the same card template as the controller, so the template has to be set
    // on the controller first.
    stockPile.cardTemplate = controller.cardTemplate;
    discardPile.table = &controller;
    engine::AudioSource& cardAudio = root.AddComponent<engine::AudioSource>();
    cardAudio.clip = TableSounds::Get().card;
    controller.cardAudio = &cardAudio;

    fitter.stock = &stock;
    fitter.discard = &discard;
    fitter.servedSkips = &servedSkips;
    fitter.highlighter = &highlighter.gameObject();
    // These layouts belong to no seat. The hand, goal row and skip layouts go into their seat's
    // parts instead, and Refit runs through both lists.
    fitter.layouts = {&stockLayout, &discardLayout, &servedLayout};

    // The seats.
    std::array<PlayerController2*, 4> seats{};
    // Four seats are built whatever the number of players, which keeps the arrays of the fitter
    // and the controller full. The fitter places those that the geometry marks as visible.
    for (int i = 0; i < 4; i++) {
        const SeatGeometry& seatGeometry = geometry.seats[static_cast<size_t>(i)];
        std::string name = "Seat";
        name += std::to_string(i);
        GameObject& seatObject = Child(engine, name, table);
        AddReceiverCollider(seatObject);
        PlayerController2& seat = seatObject.AddComponent<PlayerController2>();
        seat.table = &controller;
        seat.playerIndex = i;
        // Seat 0 is the local player, whose hand shows its faces; the hands of seats 1 to 3 show
        // their backs.
        seat.showHandCardsBackside = i != 0;

        GameObject& hand = Child(engine, "Hand", seatObject.transform());
        AddReceiverCollider(hand);
        HorizontalCardLayout2& handLayout = hand.AddComponent<HorizontalCardLayout2>();
        HandCardPileController2& handPile = hand.AddComponent<HandCardPileController2>();
        handPile.playerController = &seat;
        handPile.table = &controller;
        handPile.cardContainer = &handLayout;
        handPile.playersHandcards = i == 0;
        seat.handCards = &handPile;

        // Collected in a local value and copied into the fitter at the end of the loop body. A
        // part set after that copy would not reach the fitter.
        SeatParts parts;
        parts.seat = &seatObject;
        parts.hand = &hand;
        parts.layouts.push_back(&handLayout);
        std::array<GoalPileController2*, 2> goals{};
        for (int g = 0; g < 2; g++) {
            GameObject& goal =
                Child(engine, g == 0 ? "FirstGoal" : "SecondGoal", seatObject.transform());
            AddReceiverCollider(goal);
            // The fitter finds this container by its name as well, to give it the same rectangle
            // as the row.
            GameObject& goalCards = Child(engine, "Cards", goal.transform());
            HorizontalCardLayout2& goalLayout = goalCards.AddComponent<HorizontalCardLayout2>();
            GameObject& goalTag = Child(engine, "LabelTag", goal.transform());
            engine::SpriteRenderer& tagSprite = goalTag.AddComponent<engine::SpriteRenderer>();
            tagSprite.sprite = engine::Sprite::Create("goal-tag", {1, 1},
                                                      engine::SpriteShape::RoundedRectangle, 0.2f);
            tagSprite.color = Color::Rgb(14, 24, 22, 215);
            // The tag starts hidden; the goal pile gets a pointer to it below and can show it
            // together with its label.
            goalTag.SetActive(false);
            GameObject& goalLabel = Child(engine, "Label", goal.transform());
            Text& goalText = AddLabel(goalLabel, style, false);
            GoalPileController2& goalPile = goal.AddComponent<GoalPileController2>();
            goalPile.playerController = &seat;
            goalPile.table = &controller;
            goalPile.seat = i;
            // Groups are numbered from 1 while the arrays count from 0: g 0 is group 1, the first
            // goal, and g 1 is group 2.
            goalPile.group = g + 1;
            goalPile.cardContainer = &goalLayout;
            goalPile.labelGoal = &goalText;
            goalPile.labelTag = &goalTag;
            goals[static_cast<size_t>(g)] = &goalPile;
            parts.goals[static_cast<size_t>(g)] = &goal;
            parts.layouts.push_back(&goalLayout);
        }
        seat.firstGoal = goals[0];
        seat.secondGoal = goals[1];

        GameObject& skip = Child(engine, "SkipCard", seatObject.transform());
        StapleLayout& skipLayout = skip.AddComponent<StapleLayout>();
        seat.actionCardPanel = &skipLayout;
        parts.skip = &skip;
        // The plate comes after the rows and the skip panel, so that their slots follow them
        // when the table is refitted.
        seat.seatAnimator = &BuildSeatPlate(engine, seatObject, seatGeometry, style);
        parts.layouts.push_back(&skipLayout);

        GameObject& phaseLabel = Child(engine, "PhaseLabel", seatObject.transform());
        seat.labelPhaseName = &AddLabel(phaseLabel, style, false);
        GameObject& nameLabel = Child(engine, "NameLabel", seatObject.transform());
        seat.labelPlayerName = &AddLabel(nameLabel, style, true);
        GameObject& completed = Child(engine, "Completed", seatObject.transform());
        // Made without AddLabel because the mark is bold in the accent colour, not in the text
        // colour. It starts hidden, and the seat holds the pointer that can show it.
        Text& mark = completed.AddComponent<Text>();
        mark.text = "\xE2\x9C\x93";  // a check mark
        mark.color = style.accent;
        mark.bold = true;
        completed.SetActive(false);
        seat.phaseCompletedInidicator = &completed;
        parts.phaseLabel = &phaseLabel;
        parts.nameLabel = &nameLabel;
        parts.completed = &completed;
        fitter.seats[static_cast<size_t>(i)] = parts;
        seats[static_cast<size_t>(i)] = &seat;
    }
    for (size_t i = 0; i < seats.size(); i++) {
        controller.players[i] = seats[i];
    }

    PlayerController2& local = *seats[0];
    // The name local is a reference to the seat component, so the handler holds the component
    // itself and stays valid after this function has returned, for as long as the seat lives.
    ConfirmPhasePanel confirm = BuildConfirmPhasePanel(
        engine, table, geometry.confirmPanel, [&local] { local.PhaseCompleteConfirmed(); }, style);
    local.phaseCompleteDialog = &confirm.animator;
    fitter.confirmPanel = &confirm.root;

    // Effects and sounds.
    const TableSounds& sounds = TableSounds::Get();
    controller.GameStartAudio =
        &BuildSoundEffect(engine, table, "GameStartAudio", sounds.gameStart);
    controller.PhaseWinAudio = &BuildSoundEffect(engine, table, "PhaseWinAudio", sounds.phaseWin);
    controller.PhaseLoseAudio =
        &BuildSoundEffect(engine, table, "PhaseLoseAudio", sounds.phaseLose);
    controller.GameWinAudio = &BuildSoundEffect(engine, table, "GameWinAudio", sounds.gameWin);
    controller.GameLoseAudio = &BuildSoundEffect(engine, table, "GameLoseAudio", sounds.gameLose);
    controller.tutorial = &BuildTutorialOverlay(engine, table, geometry, style);

    // The screen-space top bar, the settings panel, the message dialog and the curtain.
    UIBuilder ui(engine);
    // The bar's canvas has order 10; the fireworks get 150 further down and so appear above it.
    engine::Canvas& canvas = ui.CreateCanvas("TableUI", 10);
    GameObject& bar = ui.CreateElement("TopBar", canvas.transform());
    UIBuilder::Rect(bar).StretchWidth(1, TOP_BAR_HEIGHT);
    Button& menu = TopBarButton(ui, bar.transform(), "Menu", "menu", UIRect::TOP_LEFT, 16,
                                [&controller] { controller.ShowExitGameDialog(); });
    screens::LabelKey(*menu.gameObject().GetComponentInChildren<Text>(true));
    // The panel is built before its button because the button's handler needs a reference to it.
    AppSettingsController& settings = screens::BuildSettingsPanel(engine, canvas.transform());
    Button& settingsButton =
        TopBarButton(ui, bar.transform(), "Settings", "Settings", UIRect::TOP_RIGHT, -16,
                     [&settings] { settings.ShowDialog(); });
    screens::LabelVariants(*settingsButton.gameObject().GetComponentInChildren<Text>(true),
                           "Einstellungen", "Настройки");
    Button& undo = TopBarButton(ui, bar.transform(), "Undo", "undo", UIRect::TOP_RIGHT, -182,
                                [&controller] { controller.UndoLastMove(); });
    screens::LabelKey(*undo.gameObject().GetComponentInChildren<Text>(true));
    // The button starts disabled and the controller gets a pointer to it. While it is disabled,
    // Tab passes over it, since the keyboard's walk through the bar skips buttons that are not
    // interactable.
    undo.interactable = false;
    controller.undoButton = &undo;
    // Sorts the local hand, by value and by colour in turn.
    Button& sortButton =
        TopBarButton(ui, bar.transform(), "Sort",
                     screens::InLanguage("Sort", "Sortieren", "Trier", "Сортировать"),
                     UIRect::TOP_LEFT, 182, [&controller] { controller.SortHand(); });
    // What the computer players just did, between the bar's buttons.
    Text& moveLine = ui.CreateLabel("MoveLine", bar.transform(), "", 20);
    moveLine.overflow = engine::TextOverflow::Fit;
    moveLine.color = style.mutedText;
    // The second button on either side ends at 182 + 150 = 332, and another gap of 16 gives the
    // margin of 348. If the buttons' width or spacing changes, this has to change too, or the text
    // runs under them.
    UIBuilder::Rect(moveLine.gameObject()).Stretch(348, 8, 348, 8);
    // Later siblings are drawn on top, so this keeps the settings panel above the bar.
    settings.transform().SetAsLastSibling();

    // The joker button beside the stock and the panel of joker packs it opens.
    JokerDialogController& jokerDialog = BuildJokerPanel(engine);
    JokerButtonParts joker = BuildJokerButton(engine, table, geometry.jokerButton, {}, style);
    joker.root.AddComponent<kiv::engine::TransformScaler>();
    // The click goes through this component, which needs the button's label and the joker panel;
    // that is why the panel is built before the button.
    GetJokerButtonController& getJoker = joker.root.AddComponent<GetJokerButtonController>();
    getJoker.label = &joker.label;
    getJoker.jokerDialogController = &jokerDialog;
    joker.button.onClick.AddListener([&getJoker] { getJoker.GetJoker(); });
    fitter.jokerButton = &joker.root;

    controller.okDialog = &::BuildOkDialog(engine);
    // The winner's fireworks on a canvas of their own above the message dialog, so that the
    // dialog's backdrop does not dim them.
    engine::Canvas& celebration = ui.CreateCanvas("Celebration", 150);
    controller.Fireworks = &BuildFireworks(engine, celebration.transform());
    controller.sceneLoader = &screens::BuildTransitionOverlay(engine);

    // This has to run after the piles and seats are built, because it reaches just the layouts
    // that exist under the table by now. The argument true includes inactive objects. All of them
    // share one flight registry.
    for (BaseLayout2* layout : root.GetComponentsInChildren<BaseLayout2>(true)) {
        layout->flightRegistry = flights;
    }

    // The table explains refused moves, where a dragged card may go and the computer's moves.
    TableExplainer& explainer = root.AddComponent<TableExplainer>();
    explainer.table = &controller;
    // The rectangle covers the whole view around the origin: a view of 1600 by 900 starts at
    // (-800, -450).
    explainer.note = &BuildTableNote(engine, table, Rect(-view.x / 2, -view.y / 2, view.x, view.y));
    explainer.marks = &BuildDropMarks(engine, table);
    GameObject& tableLine = Child(engine, "MoveLine", table);
    Text& tableLineText = AddLabel(tableLine, style, false);
    // The explainer gets both lines, while the fitter, given the same two objects below, switches
    // one on and the other off to suit the window.
    explainer.moveLines = {&moveLine, &tableLineText};
    fitter.moveLineBar = &moveLine.gameObject();
    fitter.moveLineTable = &tableLine;
    // Each place is passed twice, once as the target that makes the move and once as the component
    // whose object carries the collider.
    const auto place = [&explainer](MoveTarget& target, const engine::Component& onObject) {
        explainer.places.push_back(
            {&target, onObject.gameObject().GetComponent<engine::Collider2D>()});
    };
    // The stock is missing here because no card can be dropped on it. Each seat adds four places:
    // the seat itself, its hand and its two goal rows.
    place(discardPile, discardPile);
    for (PlayerController2* seat : seats) {
        place(*seat, *seat);
        place(*seat->handCards, *seat->handCards);
        place(*seat->firstGoal, *seat->firstGoal);
        place(*seat->secondGoal, *seat->secondGoal);
    }
    controller.explainer = &explainer;

    // The whole table by keyboard, in the top bar's layer, so that it takes Tab before the bar's
    // own navigation does.
    TableKeyboard& keyboard = canvas.gameObject().AddComponent<TableKeyboard>();
    keyboard.table = &controller;
    // A white frame marks the focused place, a gold one the picked card; both in front of the
    // resting cards.
    keyboard.ring = &BuildDropMarks(engine, table, "FocusRing");
    keyboard.ring->color = Color::Rgb(255, 255, 255, 230);
    keyboard.ring->frameWidth = 4;
    // A smaller depth is nearer the camera, so the ring lies 4 units in front of the nearest
    // resting card.
    keyboard.ring->depth = CARD_Z_NEAREST - 4;
    keyboard.pickedMark = &BuildDropMarks(engine, table, "PickedMark");
    keyboard.pickedMark->color = style.accent;
    keyboard.pickedMark->frameWidth = 5;
    // One unit nearer than the focus ring and one wider, so the gold frame stays visible when both
    // lie on the same card.
    keyboard.pickedMark->depth = CARD_Z_NEAREST - 5;
    const auto collider = [](const engine::Component& onObject) {
        return onObject.gameObject().GetComponent<engine::Collider2D>();
    };
    using Area = TableKeyboard::Area;
    using Place = TableKeyboard::Place;
    PlayerController2& localSeat = *seats[0];
    // The order of these entries is the order in which Tab visits the places: hand, stock, discard
    // pile and confirm button first, then the seats. With four seats there are 15 entries: 4 here,
    // 2 goal rows of the local seat and 3 for each of the others.
    keyboard.areas.push_back(Area{Place::Hand, collider(*localSeat.handCards),
                                  localSeat.handCards.get(), nullptr, 0, nullptr});
    keyboard.areas.push_back(
        Area{Place::Stock, collider(stockPile), nullptr, nullptr, -1, nullptr});
    keyboard.areas.push_back(
        Area{Place::Discard, collider(discardPile), nullptr, nullptr, -1, nullptr});
    // This entry has a button instead of a collider; the keyboard checks the button to see whether
    // the place can be used.
    keyboard.areas.push_back(Area{Place::Confirm, nullptr, nullptr, nullptr, 0, &confirm.confirm});
    for (PlayerController2* seat : seats) {
        for (GoalPileController2* goal : {seat->firstGoal.get(), seat->secondGoal.get()}) {
            keyboard.areas.push_back(
                Area{Place::Goal, collider(*goal), nullptr, goal, seat->playerIndex, nullptr});
        }
        // A card dropped on a seat is played as a skip given to that player, so the local seat is
        // left out and offers just its goal rows.
        if (seat->playerIndex != 0) {
            keyboard.areas.push_back(
                Area{Place::Seat, collider(*seat), nullptr, nullptr, seat->playerIndex, nullptr});
        }
    }
    // Listed from left to right as they stand in the bar: two from the left edge, then the one at
    // -182 and the one at -16 from the right edge.
    keyboard.bar = {&menu, &sortButton, &undo, &settingsButton};
    // Asked again on key presses and while the marks are redrawn, so opening or closing a dialog
    // takes effect without any message to the keyboard. The message dialog is tested for being set
    // before it is asked.
    keyboard.blocked = [&controller, &settings, &jokerDialog] {
        return (controller.okDialog && controller.okDialog->IsShown()) || settings.isOpen() ||
               jokerDialog.isShown();
    };
    // Comes last, when the fitter knows all its pieces. It sizes the receivers' colliders, chooses
    // between the two move lines and stores the window's pixel size, so that the first Update does
    // not refit an unchanged window.
    fitter.Apply(geometry);
}

}  // namespace vorra::table
