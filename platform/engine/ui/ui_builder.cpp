/*
 * Builds ready-wired UI objects whose look comes from one UIStyle. Apart from the canvas, each
 * piece starts in Make, which creates the object under its parent and adds the UIRect that Rect
 * later looks up; CreateElement also stretches it. The larger pieces are composed from these:
 * panels add an image, buttons and toggles add a label, and a scroll view nests viewport, content
 * and bar. The returned references point at components of the created objects, and the builder
 * keeps no list of them.
 */
#include "platform/engine/ui/ui_builder.h"

#include <stdexcept>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/text.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/scroll_view.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/widgets.h"

namespace vorra::engine {

UIBuilder::UIBuilder(Engine& engine, UIStyle style) : engine_(engine), style_(std::move(style)) {}

UIRect& UIBuilder::Rect(GameObject& object) {
    auto* rect = object.GetComponent<UIRect>();
    if (rect == nullptr) {
        // Rect hands out a reference, so a missing UIRect has to surface as an exception. It
        // concerns objects that did not come from Make.
        throw std::logic_error(object.name() + " has no UI rectangle");
    }
    return *rect;
}

void UIBuilder::Size(GameObject& object, float width, float height) {
    // An element that is already there is reused and both its values are overwritten: Size(button,
    // 200, -1) also replaces the height that CreateButton had set.
    auto* element = object.GetComponent<LayoutElement>();
    if (element == nullptr) {
        element = &object.AddComponent<LayoutElement>();
    }
    element->preferredWidth = width;
    element->preferredHeight = height;
}

GameObject& UIBuilder::Make(const std::string& name, Transform& parent) {
    GameObject& object = engine_.CreateObject(name, &parent);
    object.AddComponent<UIRect>();
    return object;
}

Canvas& UIBuilder::CreateCanvas(const std::string& name, int sortOrder, float match) {
    GameObject& object = engine_.CreateObject(name);
    Canvas& canvas = object.AddComponent<Canvas>();
    canvas.sortOrder = sortOrder;
    canvas.referenceResolution = {1280, 720};
    canvas.matchWidthOrHeight = match;
    canvas.focusRing.color = style_.accent;
    return canvas;
}

GameObject& UIBuilder::CreateElement(const std::string& name, Transform& parent) {
    GameObject& object = Make(name, parent);
    Rect(object).Stretch();
    return object;
}

GameObject& UIBuilder::CreatePanel(const std::string& name, Transform& parent) {
    return CreatePanel(name, parent, style_.panel, style_.panelRadius);
}

GameObject& UIBuilder::CreatePanel(const std::string& name, Transform& parent, Color color,
                                   float radius) {
    GameObject& object = CreateElement(name, parent);
    UIImage& image = object.AddComponent<UIImage>(color, radius);
    image.outlineColor = style_.panelOutline;
    image.outlineWidth = 1;
    return object;
}

GameObject& UIBuilder::CreateOpaquePanel(const std::string& name, Transform& parent) {
    Color opaque = style_.panel;
    // Changes a local copy, so panels made later keep the style's own alpha.
    opaque.a = 1;
    return CreatePanel(name, parent, opaque, style_.panelRadius);
}

GameObject& UIBuilder::CreateBackdrop(const std::string& name, Transform& parent) {
    GameObject& object = CreatePanel(name, parent, style_.backdrop, 0);
    // CreatePanel has just given it a one unit outline, which would frame the whole veil.
    object.GetComponent<UIImage>()->outlineWidth = 0;
    Rect(object).mouseFilter = MouseFilter::Stop;
    return object;
}

Text& UIBuilder::CreateLabel(const std::string& name, Transform& parent, const std::string& text,
                             float size, TextAlignment alignment) {
    GameObject& object = CreateElement(name, parent);
    // A size of zero or less falls back to the style's body size.
    Text& label = object.AddComponent<Text>(text, size > 0 ? size : style_.body, style_.text);
    label.alignment = alignment;
    return label;
}

Button& UIBuilder::CreateButton(const std::string& name, Transform& parent,
                                const std::string& label, std::function<void()> onClick,
                                bool primary) {
    GameObject& object = Make(name, parent);
    Rect(object).SetSizeDelta({240, style_.buttonHeight});
    object.AddComponent<UIImage>(primary ? style_.accent : style_.button, style_.buttonRadius);
    // The size delta above serves a button placed by hand; inside a row or column this element
    // asks for the same height and leaves the width open.
    object.AddComponent<LayoutElement>(-1.0f, style_.buttonHeight);
    Button& button = object.AddComponent<Button>();
    // Calling an empty std::function throws, so an absent handler is not registered at all.
    if (onClick) {
        button.onClick.AddListener(std::move(onClick));
    }
    Text& text = CreateLabel("Label", object.transform(), label, style_.body);
    // CreateLabel has applied the general text colour, so the button's own colours go on
    // afterwards.
    text.color = primary ? style_.primaryText : style_.buttonText;
    text.bold = primary;
    text.overflow = TextOverflow::Fit;
    Rect(text.gameObject()).Stretch(12, 4, 12, 4);
    return button;
}

Toggle& UIBuilder::CreateToggle(const std::string& name, Transform& parent,
                                const std::string& label, bool on) {
    GameObject& object = Make(name, parent);
    Rect(object).SetSizeDelta({320, 48});
    object.AddComponent<LayoutElement>(-1.0f, 48.0f);
    Toggle& toggle = object.AddComponent<Toggle>();

    GameObject& box = Make("Box", object.transform());
    Rect(box).Place(UIRect::LEFT, {0, 0}, {34, 34});
    UIImage& boxImage = box.AddComponent<UIImage>(style_.track, 8);
    boxImage.outlineColor = style_.accent;
    boxImage.outlineWidth = 2;
    GameObject& check = CreateElement("Check", box.transform());
    // Insets of 8 on each side leave a mark of 18 by 18 in the box of 34.
    Rect(check).Stretch(8, 8, 8, 8);
    check.AddComponent<UIImage>(style_.accent, 4);

    Text& text = CreateLabel("Label", object.transform(), label, style_.body, TextAlignment::Left);
    // Starting at 48 leaves a gap of 14 after the box, which is 34 wide.
    Rect(text.gameObject()).Stretch(48, 0, 0, 0);
    toggle.graphic = &check;
    // The toggle's own object has no image, so the box serves as its target graphic. Both links
    // are made before the starting state is set.
    toggle.targetGraphic = &boxImage;
    toggle.SetIsOnWithoutNotify(on);
    return toggle;
}

Slider& UIBuilder::CreateSlider(const std::string& name, Transform& parent, float min, float max,
                                float value) {
    GameObject& object = Make(name, parent);
    Rect(object).SetSizeDelta({320, 40});
    object.AddComponent<LayoutElement>(-1.0f, 40.0f);
    Slider& slider = object.AddComponent<Slider>();

    GameObject& track = Make("Track", object.transform());
    Rect(track).StretchWidth(0.5f, 8);
    track.AddComponent<UIImage>(style_.track, 4);
    GameObject& fill = Make("Fill", track.transform());
    Rect(fill).Stretch();
    fill.AddComponent<UIImage>(style_.accent, 4);
    GameObject& handle = Make("Handle", object.transform());
    Rect(handle).Place({0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {28, 28});
    UIImage& knob = handle.AddComponent<UIImage>(style_.text, 14);
    knob.shape = SpriteShape::Ellipse;

    slider.handle = &handle.transform();
    slider.fill = &fill.transform();
    slider.targetGraphic = &knob;
    slider.minValue = min;
    slider.maxValue = max;
    // Set after the range, so that a value such as 50 in 0 to 100 is not measured against the
    // slider's default limits.
    slider.SetValueWithoutNotify(value);
    return slider;
}

HorizontalLayoutGroup& UIBuilder::CreateRow(const std::string& name, Transform& parent) {
    auto& row = CreateElement(name, parent).AddComponent<HorizontalLayoutGroup>();
    row.spacing = style_.spacing;
    return row;
}

VerticalLayoutGroup& UIBuilder::CreateColumn(const std::string& name, Transform& parent) {
    auto& column = CreateElement(name, parent).AddComponent<VerticalLayoutGroup>();
    column.spacing = style_.spacing;
    return column;
}

UIBuilder::ScrollParts UIBuilder::CreateScrollView(const std::string& name, Transform& parent) {
    GameObject& object = CreateElement(name, parent);
    ScrollView& view = object.AddComponent<ScrollView>();

    GameObject& viewportObject = CreateElement("Viewport", object.transform());
    // The right inset makes room for the bar and a gap of 8: 18 units with the default bar width
    // of 10.
    UIRect& viewport = Rect(viewportObject).Stretch(0, 0, style_.scrollbarWidth + 8, 0);
    viewportObject.AddComponent<RectMask>();

    GameObject& contentObject = Make("Content", viewportObject.transform());
    UIRect& content = Rect(contentObject);
    // Both anchors lie on the viewport's top edge and the pivot is at the content's top, so the
    // content is as wide as the viewport and grows downwards. With a centred pivot a change in
    // height would also shift the top, and scroll position 0 would no longer show it.
    content.anchorMin = {0, 1};
    content.anchorMax = {1, 1};
    content.pivot = {0.5f, 1};
    content.offsetMin = {};
    content.offsetMax = {};
    auto& column = contentObject.AddComponent<VerticalLayoutGroup>();
    column.spacing = style_.spacing;
    contentObject.AddComponent<ContentSizeFitter>();

    GameObject& barObject = Make("Scrollbar", object.transform());
    Rect(barObject).StretchHeight(1, style_.scrollbarWidth);
    barObject.AddComponent<UIImage>(style_.track, style_.scrollbarWidth / 2);
    Scrollbar& bar = barObject.AddComponent<Scrollbar>();
    // The stretch is only a starting state: once linked as the bar's handle, its anchors are
    // overwritten whenever the bar's size or value is set.
    GameObject& handle = CreateElement("Handle", barObject.transform());
    handle.AddComponent<UIImage>(style_.mutedText, style_.scrollbarWidth / 2);
    bar.handle = &Rect(handle);

    view.viewport = &viewport;
    view.content = &content;
    // Assigning the bar is enough: the view attaches its listener at its next ApplyLayout. Until
    // then moving the bar does not scroll the content.
    view.verticalScrollbar = &bar;
    return {view, viewport, column, bar};
}

}  // namespace vorra::engine
