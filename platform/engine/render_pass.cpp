/*
 * Builds the picture of a frame from the world's drawables and the UI canvases, and sends it to
 * the renderer only when it differs from the one shown last. Draw prepares UI and input on each
 * call; when presenting it then builds and compares, otherwise it just remembers the engine. In
 * that case drawnItems builds the picture on demand, until BeginFrame drops the request. Screen
 * rectangles of world items are likewise measured only when drawnItems is called.
 */
#include "platform/engine/render_pass.h"

#include <algorithm>
#include <utility>

#include "platform/engine/backend.h"
#include "platform/engine/camera.h"
#include "platform/engine/capabilities.h"
#include "platform/engine/draw_items.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/object_tree.h"
#include "platform/engine/screen_bounds.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/text.h"
#include "platform/engine/ui/ui_system.h"
#include "platform/engine/widgets.h"

namespace vorra::engine {

RenderPass::RenderPass() : ui_(std::make_unique<UISystem>()) {}
// Defaulted here, where UISystem is a complete type, as unique_ptr needs in order to delete it.
RenderPass::~RenderPass() = default;

void RenderPass::CollectWorld(Engine& engine) {
    ObjectTree& tree = engine.tree();
    const std::vector<Drawable*>& drawables = tree.Active<Drawable>();
    const std::vector<Component*>& owners = tree.ActiveOwners<Drawable>();
    // The two lists run in parallel: owners[i] is the component that belongs to drawables[i].
    for (size_t i = 0; i < drawables.size(); ++i) {
        Drawable* drawable = drawables[i];
        const Component* source = owners[i];
        // The canvases' own drawables are skipped before anything asks for their depth,
        // which walks the whole chain of parents.
        if (drawable == nullptr || ui_->DrawsComponent(source) ||
            source->gameObject().IsDestroyRequested() || !drawable->IsVisible()) {
            continue;
        }
        items_.push_back(
            {drawable->DrawDepth(), tree.TreeIndex(source->gameObject()), drawable, source});
    }
}

// Runs even for frames that are not presented, so focus and world states keep up and a later build
// on demand finds the canvases refreshed.
void RenderPass::Prepare(Engine& engine) {
    ui_->Refresh(engine);
    InputState& input = engine.input();
    input.ValidateFocus();
    input.RefreshWorldStates();
}

void RenderPass::Build(Engine& engine) {
    const Camera* camera = engine.mainCamera();
    items_.clear();
    drawn_.clear();
    unmeasured_.clear();
    drawnCamera_ = camera;
    // Without a camera the frame is cleared to black and holds no world items, but the canvases
    // are still drawn.
    frame_.Clear(camera != nullptr ? camera->backgroundColor : Color::black());
    const InputState& input = engine.input();
    if (camera != nullptr) {
        CollectWorld(engine);
        // Far to near: larger depth first; equal depth keeps the tree order, later on top.
        std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
            // std::sort does not keep equal elements in place, so the tree order has to decide
            // ties. Items of (depth, order) (2, 7), (5, 1), (2, 3) come out as (5, 1), (2, 3), (2,
            // 7).
            return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
        });
        for (const Item& item : items_) {
            item.drawable->AppendDrawItems(frame_, *camera);
            // Taken before the push, the size is the index of the entry about to be added, whose
            // rectangle stays empty until drawnItems fills it in.
            unmeasured_.push_back(drawn_.size());
            drawn_.push_back({item.source, Rect()});
        }
        DrawWorldFocus(engine, *camera);
    }
    // Comes after the world and its focus ring, so the canvases' items are added on top of both.
    ui_->Draw(frame_, drawn_, input.focused(), input.focusVisible());

    spriteCount_ = frame_.quadCount();
    textCount_ = frame_.textCount();
}

// The picture of a frame that was not presented, built between frames from what the frame
// left: the objects and the canvases' layout are as they were at its end.
void RenderPass::BuildIfAsked() const {
    if (unbuilt_ != nullptr) {
        auto& self = const_cast<RenderPass&>(*this);
        // The request is cleared before building, so one skipped frame is built at most once.
        Engine& engine = *std::exchange(self.unbuilt_, nullptr);
        self.Build(engine);
    }
}

void RenderPass::BeginFrame() {
    // A picture nobody asked for is given up here, because the objects are about to change. The
    // lists still describe an older build, so they are emptied with it.
    if (std::exchange(unbuilt_, nullptr) != nullptr) {
        drawn_.clear();
        unmeasured_.clear();
        spriteCount_ = textCount_ = 0;
    }
}

void RenderPass::Draw(Engine& engine, Renderer& renderer) {
    Prepare(engine);
    if (!presenting_) {
        unbuilt_ = &engine;
        return;
    }
    unbuilt_ = nullptr;
    Build(engine);
    // Taken on every presented frame, before the comparison, so that an invalidation forces a
    // redraw even when the picture is equal.
    const bool invalidated = renderer.TakeInvalidation();
    if (!invalidated && frame_ == shown_) {
        ++unchangedFrames_;
        return;
    }
    unchangedFrames_ = 0;
    Backend& backend = engine.backend();
    frame_.DrawTo(renderer, Vector2(static_cast<float>(backend.screenWidth()),
                                    static_cast<float>(backend.screenHeight())));
    ++redrawCount_;
    // The picture just drawn becomes the reference for the next comparison; the older one moves to
    // frame_, which Build clears before refilling.
    std::swap(frame_, shown_);
}

const std::vector<DrawnItem>& RenderPass::drawnItems() const {
    BuildIfAsked();
    if (drawnCamera_ != nullptr) {
        // Each rectangle is measured once per build: the list is emptied afterwards, so a second
        // call returns the same values without measuring again.
        for (const size_t index : unmeasured_) {
            drawn_[index].screenRect = WorldScreenRect(*drawn_[index].source, *drawnCamera_);
        }
    }
    unmeasured_.clear();
    return drawn_;
}

void RenderPass::DrawWorldFocus(Engine& engine, const Camera&) {
    const InputState& input = engine.input();
    const Selectable* focused = input.focused();
    // An object that the UI places on a layer of 0 or above gets no ring here; ui_->Draw receives
    // the focus itself.
    if (focused == nullptr || !input.focusVisible() || !worldFocusRing.enabled ||
        ui_->Locate(focused->gameObject()).layer >= 0) {
        return;
    }
    const std::optional<Rect> bounds = ScreenBoundsOf(focused->gameObject());
    if (!bounds) {
        return;
    }
    // With a padding of 4 and a width of 2, bounds from 10 to 50 grow to 4 to 56.
    const float grow = worldFocusRing.padding + worldFocusRing.width;
    ScreenQuad quad;
    quad.corners = {Vector2(bounds->xMin() - grow, bounds->yMin() - grow),
                    Vector2(bounds->xMin() - grow, bounds->yMax() + grow),
                    Vector2(bounds->xMax() + grow, bounds->yMax() + grow),
                    Vector2(bounds->xMax() + grow, bounds->yMin() - grow)};
    // The clear fill leaves the focused object visible inside the outline.
    quad.color = Color::clear();
    quad.shape = SpriteShape::RoundedRectangle;
    quad.cornerRadius = worldFocusRing.cornerRadius;
    quad.outlineColor = worldFocusRing.color;
    quad.outlineWidth = worldFocusRing.width;
    frame_.AddQuad(quad);
}

}  // namespace vorra::engine
