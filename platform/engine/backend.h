#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/input_event.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/geometry.h"
#include "platform/engine/math/vector.h"

namespace vorra::engine {

class AudioClip;

enum class SpriteShape { Rectangle, RoundedRectangle, Ellipse };
enum class TextAlignment { Left, Center, Right };
// What a text does with lines that do not fit its box: wrap at the box width (and draw every
// line), shrink the font until the whole text fits the box, or cut the last fitting line with
// an ellipsis (a box without a height holds one line).
enum class TextOverflow { Wrap, Fit, Ellipsis };

// A screen rectangle that drawing is cut to; a default (disabled) clip cuts nothing.
struct ScreenClip {
    Rect rect;
    bool enabled = false;

    bool operator==(const ScreenClip&) const = default;
};

// A filled shape in screen pixels (origin bottom-left, y up).
struct ScreenQuad {
    std::array<Vector2, 4> corners;  // bottom-left, top-left, top-right, bottom-right
    Color color;
    SpriteShape shape = SpriteShape::Rectangle;
    float cornerRadius = 0;  // pixels, for rounded rectangles
    // A vertical gradient: `color` at the top edge blending into this colour at the bottom
    // edge; absent for a flat fill.
    std::optional<Color> gradientBottom;
    // An outline of `outlineWidth` pixels inside the shape's edge; 0 draws none.
    Color outlineColor = Color::clear();
    float outlineWidth = 0;
    ScreenClip clip;

    bool operator==(const ScreenQuad&) const = default;
};

// One text in screen pixels: the anchor is the left end, centre or right end of the text's
// vertical middle, as `alignment` says.
struct ScreenText {
    std::string_view text;
    Vector2 anchor;
    float pixelHeight = 16;
    Color color;
    TextAlignment alignment = TextAlignment::Center;
    float wrapWidth = 0;  // pixels; 0 = one line
    float rotationDegrees = 0;
    bool bold = false;
    // The box the text must stay in (pixels; 0 = unbounded) and what happens when it does not.
    float boxHeight = 0;
    TextOverflow overflow = TextOverflow::Wrap;
    ScreenClip clip;

    bool operator==(const ScreenText&) const = default;  // compares the characters
};

// One laid-out line: its characters (UTF-8) and its width in pixels.
struct TextLine {
    std::string text;
    float width = 0;

    bool operator==(const TextLine&) const = default;
};

// How a text is set: its lines from the top, the block's size and the line height it was set
// at, all in screen pixels. Both backends compute it with the same layout and font metrics, so
// what a test measures headless is what the window draws.
struct TextLayout {
    std::vector<TextLine> lines;
    float width = 0;         // the widest line
    float height = 0;        // lines x pixelHeight
    float pixelHeight = 0;   // the final line height; Fit may have made it smaller than asked
    bool truncated = false;  // Ellipsis cut the text
    bool fits = true;        // every line fits the box's width and the block its height
    // The font size the glyphs are rendered at and the factor from it to the screen.
    int pointSize = 0;
    float scale = 1;
};

// An RGBA picture, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void BeginFrame(Color background) = 0;
    virtual void DrawQuad(const ScreenQuad& quad) = 0;
    virtual void DrawText(const ScreenText& text) = 0;
    virtual void EndFrame() = 0;
    // The last frame's pixels; false where the backend has none.
    virtual bool ReadPixels(Image& image) = 0;
    // How DrawText would set this text. Renderers without fonts of their own answer with the
    // approximate metrics.
    virtual TextLayout MeasureText(const ScreenText& text);

    // Frames that would show what the last one showed are not drawn. This asks for the next
    // frame to be drawn all the same: the picture on screen was lost or resized, or the next
    // frame's pixels are wanted.
    void Invalidate() { invalidated_ = true; }
    // Whether a redraw was asked for since the last call; the render pass asks once a frame.
    bool TakeInvalidation() { return std::exchange(invalidated_, false); }

  private:
    bool invalidated_ = true;  // nothing is on screen yet
};

// Plays synthesised clips. Voices are numbered; 0 means "not playing".
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual int Play(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    virtual void SetMasterVolume(float volume) = 0;
};

// What the engine needs from the machine: a clock, a screen, sound and input.
class Backend {
  public:
    virtual ~Backend() = default;
    virtual Clock& clock() = 0;
    virtual Renderer& renderer() = 0;
    virtual AudioOutput& audio() = 0;
    // Appends the input that arrived since the last call.
    virtual void PollEvents(std::vector<InputEvent>& events) = 0;
    // Queues synthetic input (scripted play, tests) for the next PollEvents, after what the
    // machine reported.
    virtual void Inject(const InputEvent& event) = 0;
    // Returns at `seconds` of the clock, or earlier when input arrives (which the next PollEvents
    // then reports). A backend that cannot wait for input sleeps until then.
    virtual void WaitForInputUntil(double seconds) { clock().SleepUntil(seconds); }
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
};

}  // namespace vorra::engine
