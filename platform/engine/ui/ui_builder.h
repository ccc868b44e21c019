#pragma once

#include <functional>
#include <string>

#include "platform/engine/backend.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/vector.h"
#include "platform/engine/ui/layout.h"

namespace vorra::engine {

class Button;
class Canvas;
class Engine;
class GameObject;
class ScrollView;
class Scrollbar;
class Slider;
class Text;
class Toggle;
class Transform;
class UIImage;
class UIRect;

// The look shared by the screens: colours, corner radii, the type scale and the spacing, all
// in canvas units of a 1280 x 720 reference. Panels are dark, slightly translucent cards;
// one warm gold accent marks the primary button and the focus.
struct UIStyle {
    Color panel = Color::Rgb(22, 30, 36, 232);
    Color panelOutline = Color::Rgb(255, 255, 255, 28);
    Color accent = Color::Rgb(232, 184, 74);
    Color text = Color::Rgb(242, 240, 232);
    Color mutedText = Color::Rgb(170, 182, 186);
    Color button = Color::Rgb(58, 72, 82);
    Color buttonText = Color::Rgb(242, 240, 232);
    Color primaryText = Color::Rgb(34, 28, 18);
    Color track = Color::Rgb(12, 16, 20, 200);
    Color backdrop = Color::Rgb(0, 0, 0, 150);
    float panelRadius = 18;
    float buttonRadius = 12;
    float title = 44;
    float heading = 30;
    float body = 22;
    float caption = 18;
    float buttonHeight = 56;
    float padding = 24;
    float spacing = 12;
    float scrollbarWidth = 10;
};

// Makes the usual pieces of a screen in code, already wired: a canvas, plain rectangles, panels,
// labels (Text components, so scripted play finds every shown text), buttons, toggles,
// sliders, rows and columns, and scroll views with their viewport, content column and scroll
// bar. Every piece gets a UIRect (centred, or stretched over its parent where noted) that the
// caller then places; inside a row or column the group places it, and a LayoutElement on it
// (Size) gives its size there.
class UIBuilder {
  public:
    explicit UIBuilder(Engine& engine, UIStyle style = {});

    const UIStyle& style() const { return style_; }
    Engine& engine() { return engine_; }

    // A root canvas scaled from the 1280 x 720 reference, blending width and height matching.
    Canvas& CreateCanvas(const std::string& name, int sortOrder = 0, float match = 0.5f);
    // A rectangle stretched over its parent.
    GameObject& CreateElement(const std::string& name, Transform& parent);
    GameObject& CreatePanel(const std::string& name, Transform& parent);
    GameObject& CreatePanel(const std::string& name, Transform& parent, Color color, float radius);
    // A panel in the panel colour without its translucency, for dialogs and pages shown over
    // another screen, which must not show through them.
    GameObject& CreateOpaquePanel(const std::string& name, Transform& parent);
    // A dark veil stretched over its parent that takes the pointer, behind a dialog or page.
    GameObject& CreateBackdrop(const std::string& name, Transform& parent);
    Text& CreateLabel(const std::string& name, Transform& parent, const std::string& text,
                      float size = 0, TextAlignment alignment = TextAlignment::Center);
    // A button with its label as a child (the label ignores the pointer).
    Button& CreateButton(const std::string& name, Transform& parent, const std::string& label,
                         std::function<void()> onClick = {}, bool primary = false);
    Toggle& CreateToggle(const std::string& name, Transform& parent, const std::string& label,
                         bool on = false);
    Slider& CreateSlider(const std::string& name, Transform& parent, float min, float max,
                         float value);
    // A row or a column stretched over its parent, with the style's spacing.
    HorizontalLayoutGroup& CreateRow(const std::string& name, Transform& parent);
    VerticalLayoutGroup& CreateColumn(const std::string& name, Transform& parent);

    struct ScrollParts {
        ScrollView& view;
        UIRect& viewport;
        // A column anchored to the viewport's top that grows with its children.
        VerticalLayoutGroup& content;
        Scrollbar& scrollbar;
    };
    // A vertical scroll view stretched over its parent.
    ScrollParts CreateScrollView(const std::string& name, Transform& parent);

    // The rectangle of an object made here.
    static UIRect& Rect(GameObject& object);
    // The preferred size the object has inside a row or column (-1 keeps its own).
    static void Size(GameObject& object, float width, float height);

  private:
    GameObject& Make(const std::string& name, Transform& parent);

    Engine& engine_;
    UIStyle style_;
};

}  // namespace vorra::engine
