#pragma once

#include "platform/engine/math/color.h"
#include "platform/engine/math/vector.h"
#include "platform/engine/ui/ui_behaviour.h"

namespace vorra::engine {

class Engine;

// How the focused control is marked: a ring around its rectangle, drawn above the rest of its
// canvas. Sizes are canvas units.
struct FocusRingStyle {
    bool enabled = true;
    Color color = Color::Rgb(232, 184, 74);  // the accent gold
    float width = 3;
    float padding = 3;  // between the control's rectangle and the ring
    float cornerRadius = 10;
};

enum class CanvasScaleMode {
    // One canvas unit is scaleFactor pixels, whatever the screen.
    ConstantPixelSize,
    // The reference resolution is fitted to the screen as screenMatchMode says.
    ScaleWithScreenSize,
};
enum class ScreenMatchMode {
    // Blend between matching the width (0) and the height (1), on a logarithmic scale so that a
    // blend of 0.5 treats halving and doubling alike.
    MatchWidthOrHeight,
    // The whole reference resolution stays visible (the canvas grows on one axis).
    Expand,
    // The reference resolution fills the screen (the canvas shrinks on one axis).
    Shrink,
};

// A root of screen-space UI and one layer of the layer stack: everything below its object is
// drawn above the world, after every canvas of a lower sort order, in the order of the object
// tree (later siblings on top), and gets pointer and key events before what lies beneath it.
// The canvas fits itself to the screen every frame: its object is placed at the screen's
// centre with a rectangle of the screen's size in canvas units and a scale of `scale()` pixels
// per canvas unit, so that world space under it is screen pixels (origin bottom-left, y up)
// while the controls are laid out in canvas units (the reference resolution's pixels). A
// change of screen size takes effect in the next frame drawn. A modal canvas blocks pointer
// and key events to every layer below it (lower canvases and the world), also where it has no
// control. A canvas inside another canvas is a layer of its own. A disabled canvas hides its
// subtree (nothing of it is drawn, not even through the world's camera).
class Canvas final : public UIBehaviour {
  public:
    Canvas() : UIBehaviour(UIKind::Canvas) {}

    int sortOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1280, 720};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;  // for ConstantPixelSize
    bool modal = false;
    FocusRingStyle focusRing;

    // Pixels per canvas unit for a screen of this size.
    float ScaleFor(Vector2 screen) const;
    // As of the last fit.
    float scale() const { return scale_; }
    // The canvas's size in canvas units, as of the last fit.
    Vector2 size() const { return size_; }
    // Places the canvas's object for a screen of this size (the UI pass does it every frame).
    void Fit(Vector2 screen);

    void Awake() override;
    void OnDestroy() override;

  private:
    float scale_ = 1;
    Vector2 size_;
};

// The size of a canvas in canvas units for the engine's screen as it is now, before the UI pass
// has fitted the canvas to it.
Vector2 CanvasSizeNow(const Canvas& canvas, Engine& engine);

}  // namespace vorra::engine
