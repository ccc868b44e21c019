/*
 * Builds the widgets of the joker panel in code and wires them to one JokerDialogController, which
 * runs the panel from then on. The veil, pack labels, video button and close button are handed to
 * that controller as they are made, while each buy button gets a BuyButtonController of its own. A
 * product id from the pack list names both the label and the button of its row, and the
 * controllers look products up by those names. The panel starts out hidden and waits for Show.
 */
#include "table/joker_panel.h"

#include <array>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/text.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/widgets.h"
#include "screens/dialogs/panel_width.h"
#include "screens/dialogs/transform_scaler.h"
#include "screens/shell/localisation.h"
#include "table/game_controller2.h"
#include "table/joker_dialog_controller.h"

namespace vorra::table {

using namespace vorra::engine;

namespace {

constexpr int JOKER_SORT_ORDER = 40;
constexpr float PANEL_WIDTH = 640;
// A fixed height that has to hold the title (44), the info line (34), four button heights, five
// spacings and the padding above and below. A further pack would need one more button height and
// one more spacing.
constexpr float PANEL_HEIGHT = 412;
constexpr float BUY_WIDTH = 170;

struct Pack {
    const char* productId;
    std::string sceneText;  // until the store gives the pack's own words
};

}  // namespace

// The returned controller is a component of the panel object, so the reference is good for as long
// as that panel exists.
JokerDialogController& BuildJokerPanel(Engine& engine) {
    UIBuilder ui(engine);
    const UIStyle& style = ui.style();
    Canvas& canvas = ui.CreateCanvas("JokerCanvas", JOKER_SORT_ORDER);

    GameObject& dim = ui.CreateBackdrop("JokerDim", canvas.transform());
    dim.SetActive(false);

    GameObject& panel = ui.CreateOpaquePanel("JokerDialog", canvas.transform());
    UIBuilder::Rect(panel).Place(UIRect::CENTER, {0, 0}, {PANEL_WIDTH, PANEL_HEIGHT});
    UIBuilder::Rect(panel).mouseFilter = MouseFilter::Stop;
    panel.AddComponent<PanelWidth>().preferredWidth = PANEL_WIDTH;
    // The panel is hidden by a scale of zero, while the veil is hidden by being inactive. Show
    // undoes each in its own way: it activates the veil and has the TransformScaler grow the
    // panel.
    panel.transform().SetLocalScale({0, 0, 1});
    JokerDialogController& controller = panel.AddComponent<JokerDialogController>();
    controller.dim = &dim;

    VerticalLayoutGroup& column = ui.CreateColumn("Column", panel.transform());
    column.padding = Padding::All(style.padding);
    column.spacing = style.spacing;

    Text& title =
        ui.CreateLabel("Title", column.transform(),
                       screens::InLanguage("Jokers", "Joker", "Jokers", "Джокеры"), style.heading);
    title.bold = true;
    // The width of -1, here and below, sets no fixed width and leaves it to the layout; the height
    // is fixed.
    UIBuilder::Size(title.gameObject(), -1, 44);
    Text& info = ui.CreateLabel(
        "Info", column.transform(),
        screens::InLanguage(
            "No jokers left. Pick a pack:", "Keine Joker mehr. Wähle ein Paket:",
            "Plus de jokers. Choisis un lot :", "Джокеры закончились. Выбери набор:"),
        style.body);
    info.color = style.mutedText;
    info.overflow = TextOverflow::Wrap;
    UIBuilder::Size(info.gameObject(), -1, 34);

    GameObject& packs = ui.CreateElement("Packs", column.transform());
    VerticalLayoutGroup& packColumn = packs.AddComponent<VerticalLayoutGroup>();
    packColumn.spacing = style.spacing;
    // Three rows of button height with the two gaps between them. The 3 and 2 are written out, so
    // they must change together with the size of the pack list below.
    UIBuilder::Size(packs, -1, 3 * style.buttonHeight + 2 * style.spacing);
    // The ids must match the store's product ids exactly: FillLabels looks a pack up by its
    // label's name, and InitiateBuy passes on the button's name. The text beside each id stays on
    // the label if the store does not know the product.
    const std::array<Pack, 3> list = {{
        {"jokers_10", screens::InLanguage("10 jokers", "10 Joker", "10 jokers", "10 джокеров")},
        {"jokers_30", screens::InLanguage("30 jokers", "30 Joker", "30 jokers", "30 джокеров")},
        {"jokers_100",
         screens::InLanguage("100 jokers", "100 Joker", "100 jokers", "100 джокеров")},
    }};
    const std::string buy = screens::InLanguage("Buy", "Kaufen", "Acheter", "Купить");
    for (size_t i = 0; i < list.size(); i++) {
        HorizontalLayoutGroup& row =
            ui.CreateRow("Pack" + std::to_string(i + 1), packs.transform());
        row.spacing = style.spacing;
        row.childAlignment = ChildAlignment::MiddleLeft;
        UIBuilder::Size(row.gameObject(), -1, style.buttonHeight);
        Text& label = ui.CreateLabel(list[i].productId, row.transform(), list[i].sceneText,
                                     style.body, TextAlignment::Left);
        label.overflow = TextOverflow::Fit;
        // Comes before the changes to the LayoutElement, since the preferred width of 0 set there
        // is meant to replace the -1 given here.
        UIBuilder::Size(label.gameObject(), -1, style.buttonHeight);
        // The label takes what the button leaves, whatever its text, so that the buttons line up.
        LayoutElement& labelSize = *label.gameObject().GetComponent<LayoutElement>();
        // With no preferred width and a flexible share of 1, the label gets the rest of the row:
        // at a panel width of 640 that is 640 - 170 = 470, less the side paddings and one spacing.
        labelSize.preferredWidth = 0;
        labelSize.flexibleWidth = 1;
        // The order of the labels does not matter to the controller, which identifies each by its
        // object's name.
        controller.labels.push_back(&label);

        // The holder carries the fixed width in the row and the button stretches to fill it. It
        // also takes the plain name "Buy", leaving the product id as the name of the button
        // itself.
        GameObject& holder = ui.CreateElement("Buy", row.transform());
        UIBuilder::Size(holder, BUY_WIDTH, style.buttonHeight);
        // The handler is left empty because the BuyButtonController it needs can be added only
        // once the button's object exists; the listener follows below.
        Button& button = ui.CreateButton(list[i].productId, holder.transform(), buy, {}, true);
        UIBuilder::Rect(button.gameObject()).Stretch(0, 0, 0, 0);
        BuyButtonController& buyer = button.gameObject().AddComponent<BuyButtonController>();
        // Capturing by reference works because the buyer is a component of the same object as the
        // button that calls it.
        button.onClick.AddListener([&buyer] { buyer.InitiateBuy(); });
    }

    HorizontalLayoutGroup& actions = ui.CreateRow("Actions", column.transform());
    actions.spacing = style.spacing * 2;
    actions.childAlignment = ChildAlignment::MiddleCenter;
    UIBuilder::Size(actions.gameObject(), -1, style.buttonHeight);
    Button& video = ui.CreateButton("JokerVideo", actions.transform(),
                                    screens::InLanguage("A video for 1 joker", "Video für 1 Joker",
                                                        "Une vidéo : 1 joker", "Видео за 1 джокер"),
                                    [&controller] {
                                        // Hiding comes first and outside the null check, so the
                                        // panel closes even when there is no GameController2 to
                                        // show a video.
                                        controller.Hide();
                                        if (GameController2::Instance != nullptr) {
                                            GameController2::Instance->ShowRewardVideo();
                                        }
                                    });
    UIBuilder::Size(video.gameObject(), 300, style.buttonHeight);
    // Show switches this whole object on or off according to whether a rewarded video is loaded,
    // so the state it is built with does not matter.
    controller.jokerVideoButton = &video.gameObject();
    Button& close = ui.CreateButton("Close", actions.transform(),
                                    screens::InLanguage("Close", "Schließen", "Fermer", "Закрыть"),
                                    [&controller] { controller.Hide(); });
    UIBuilder::Size(close.gameObject(), 200, style.buttonHeight);
    controller.closeButton = &close;

    // Must sit on the same object as the controller, which fetches it anew in each Show and Hide;
    // that is why it can be added last. Without it Show would raise the veil while the panel
    // stayed at scale zero.
    panel.AddComponent<kiv::engine::TransformScaler>();
    return controller;
}

}  // namespace vorra::table
