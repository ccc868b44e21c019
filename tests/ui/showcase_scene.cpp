/*
 * Builds one fixed demonstration screen out of world sprites and UI widgets. BuildShowcase sets up
 * the camera and a card in world space, then a canvas with a top bar, a dialog and a second card
 * made of UI elements. Panels and cards are placed by their rectangles, while the contents of the
 * bar's row and the dialog's column are arranged by layout. Object names double as lookup paths,
 * such as UI/Rules/Column/Buttons/Play, so renaming or moving an object breaks the tests that find
 * it by path.
 */
#include "tests/ui/showcase_scene.h"

#include <string>

#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/text.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/scroll_view.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/widgets.h"

namespace vorra::engine::testing {
namespace {

// The layers are kept apart by depth. The camera stands at z = -10, so the centre at -0.1 and the
// value at -0.2 lie in front of the face at 0. Both are children of the card and share its
// position and rotation.
void WorldCard(Engine& engine) {
    GameObject& card = engine.CreateObject("World card");
    card.transform().SetLocalPosition({-5.2f, -0.6f, 0});
    card.transform().SetLocalRotation(Quaternion::AroundZ(14));
    auto& face = card.AddComponent<SpriteRenderer>();
    face.sprite = Sprite::Create("card", {2.2f, 3.2f}, SpriteShape::RoundedRectangle, 0.22f);
    face.outlineColor = Color::Rgb(0, 0, 0, 60);
    face.outlineWidth = 0.03f;
    GameObject& centre = engine.CreateObject("Centre", &card.transform());
    centre.transform().SetLocalPosition({0, 0, -0.1f});
    auto& panel = centre.AddComponent<SpriteRenderer>();
    panel.sprite = Sprite::Create("centre", {1.7f, 2.4f}, SpriteShape::RoundedRectangle, 0.15f);
    panel.color = Color::Rgb(214, 58, 52);
    panel.gradientBottom = Color::Rgb(160, 30, 36);
    GameObject& value = engine.CreateObject("Value", &card.transform());
    value.transform().SetLocalPosition({0, 0, -0.2f});
    auto& text = value.AddComponent<Text>("12", 1.1f, Color::white());
    text.bold = true;
}

// The counterpart of the world card, with its pieces nested in the tree and no depth set. Insets
// of 12 and 14 on opposite sides leave a centre of 86 by 132 inside the card of 110 by 160.
void UICard(UIBuilder& ui, Transform& parent) {
    GameObject& card = ui.CreateElement("UI card", parent);
    UIBuilder::Rect(card).Place(UIRect::BOTTOM_LEFT, {360, 70}, {110, 160});
    card.transform().SetLocalRotation(Quaternion::AroundZ(-9));
    UIImage& face = card.AddComponent<UIImage>(Color::white(), 12);
    face.outlineColor = Color::Rgb(0, 0, 0, 50);
    face.outlineWidth = 1.5f;
    GameObject& centre = ui.CreateElement("Centre", card.transform());
    UIBuilder::Rect(centre).Stretch(12, 14, 12, 14);
    UIImage& panel = centre.AddComponent<UIImage>(Color::Rgb(40, 44, 52), 9);
    panel.gradientBottom = Color::Rgb(18, 20, 24);
    Text& value = ui.CreateLabel("Value", centre.transform(), "Ø", 54);
    value.bold = true;
}

}  // namespace

void BuildShowcase(Engine& engine) {
    GameObject& cameraObject = engine.CreateObject("Camera");
    cameraObject.transform().SetLocalPosition({0, 0, -10});
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.orthographicSize = 5;
    camera.backgroundColor = Color::Rgb(22, 84, 54);
    WorldCard(engine);

    UIBuilder ui(engine);
    const UIStyle& style = ui.style();
    Canvas& canvas = ui.CreateCanvas("UI");

    GameObject& bar = ui.CreatePanel("Top bar", canvas.transform(), Color::Rgb(12, 18, 22, 210), 0);
    UIBuilder::Rect(bar).StretchWidth(1, 64);
    Text& title =
        ui.CreateLabel("Title", bar.transform(), "Vorra", style.heading, TextAlignment::Left);
    title.bold = true;
    UIBuilder::Rect(title.gameObject()).Stretch(24, 0, 0, 0);
    auto& tools = ui.CreateRow("Tools", bar.transform());
    tools.childAlignment = ChildAlignment::MiddleRight;
    tools.padding = Padding::Symmetric(16, 8);
    tools.childForceExpandHeight = true;
    for (const char* name : {"Меню", "Undo", "Réglages"}) {
        Button& button = ui.CreateButton(name, tools.transform(), name);
        // The width is fixed at 140; -1 sets no height, which is left to the row that stretches
        // its children.
        UIBuilder::Size(button.gameObject(), 140, -1);
    }

    GameObject& dialog = ui.CreatePanel("Rules", canvas.transform());
    UIBuilder::Rect(dialog).Place(UIRect::RIGHT, {-36, -30}, {500, 580});
    auto& column = ui.CreateColumn("Column", dialog.transform());
    column.padding = Padding::All(style.padding);
    column.spacing = 14;
    Text& heading = ui.CreateLabel("Heading", column.transform(), "Правила игры", style.heading,
                                   TextAlignment::Left);
    heading.bold = true;
    UIBuilder::Size(heading.gameObject(), -1, 40);

    GameObject& scrollArea = ui.CreateElement("Scroll area", column.transform());
    // The one child of the column that is given a flexible height: it takes what remains of the
    // dialog's 580 after the padding, the spacing and the fixed heights of the other rows.
    scrollArea.AddComponent<LayoutElement>().flexibleHeight = 1;
    GameObject& well = ui.CreatePanel("Well", scrollArea.transform(), Color::Rgb(0, 0, 0, 70), 10);
    // The well is mere backdrop for the text, so it is kept out of mouse handling.
    UIBuilder::Rect(well).mouseFilter = MouseFilter::Ignore;
    auto parts = ui.CreateScrollView("Scroll", scrollArea.transform());
    // The insets leave a border of the well visible around the view. The window test needs more
    // than 6 pixels of it below the viewport, where it looks for text that spills out.
    UIBuilder::Rect(parts.view.gameObject()).Stretch(12, 10, 8, 10);
    std::string rules;
    const char* paragraph =
        "Каждый игрок проходит десять фаз по порядку: набор одинаковых значений, ряд "
        "последовательных чисел или карты одного цвета. Раунд кончается, когда игрок "
        "выложил все карты; оставшиеся в руке карты дают штрафные очки. ";
    // The repeats make the text taller than its viewport; without the surplus there would be
    // nothing to scroll or clip.
    for (int i = 0; i < 6; ++i) {
        rules += paragraph;
    }
    Text& story =
        ui.CreateLabel("Story", parts.content.transform(), rules, style.body, TextAlignment::Left);
    story.color = style.mutedText;
    parts.view.SetScrollPosition({0, 90});

    Toggle& sound = ui.CreateToggle("Sound", column.transform(), "Звук", true);
    UIBuilder::Size(sound.gameObject(), -1, 40);
    Slider& speed = ui.CreateSlider("Speed", column.transform(), 0, 1, 0.35f);
    UIBuilder::Size(speed.gameObject(), -1, 32);
    auto& buttons = ui.CreateRow("Buttons", column.transform());
    UIBuilder::Size(buttons.gameObject(), -1, style.buttonHeight);
    buttons.childForceExpandWidth = true;
    ui.CreateButton("Cancel", buttons.transform(), "Отмена");
    Button& play = ui.CreateButton("Play", buttons.transform(), "Играть", {}, true);
    // Gives this button the focus ring, which the window test looks for just outside Play and
    // expects to be absent beside Cancel.
    play.Focus();

    UICard(ui, canvas.transform());
}

}  // namespace vorra::engine::testing
