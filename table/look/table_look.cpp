/*
 * Builds the visible pieces of the card table as objects under a given parent: felt, seat plates,
 * discard highlighter, joker button, confirm panel, tutorial overlay, fireworks and sound effects.
 * A builder creates its shapes, attaches the behaviours that animate them and hands back
 * references the caller drives later. The pieces that follow a changing layout keep their placing
 * code in a lambda, which runs once while building and is then stored in a LookFitter, so
 * FitToRect can run the same code for a new rectangle. The tutorial, fireworks and sound effects
 * have no fitter. Depth runs towards the viewer as z falls, so small subtractions from a piece's z
 * order its layers.
 */
#include "table/look/table_look.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/animator.h"
#include "platform/engine/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/particle_emitter.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/text.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/widgets.h"
#include "screens/shell/localisation.h"
#include "screens/texts/i18n_text.h"
#include "table/look/confirm_panel_look.h"
#include "table/look/fireworks_show.h"
#include "table/look/highlighter_look.h"
#include "table/look/look_helpers.h"
#include "table/look/seat_plate_look.h"
#include "table/look/slot_follower.h"
#include "table/look/sound_effect.h"
#include "table/look/tutorial_dismiss.h"

// The builders of the table's pieces; the behaviours they attach each have a file of their own
// in this folder (seat_plate_look, slot_follower, highlighter_look, confirm_panel_look,
// tutorial_dismiss, fireworks_show, sound_effect).

namespace vorra::table {

using vorra::engine::Animator;
using vorra::engine::AudioClip;
using vorra::engine::AudioSource;
using vorra::engine::BoxCollider2D;
using vorra::engine::Button;
using vorra::engine::Color;
using vorra::engine::Engine;
using vorra::engine::GameObject;
using vorra::engine::ParticleEmitter;
using vorra::engine::Rect;
using vorra::engine::SelectionState;
using vorra::engine::Sprite;
using vorra::engine::SpriteRenderer;
using vorra::engine::SpriteShape;
using vorra::engine::Text;
using vorra::engine::TextAlignment;
using vorra::engine::TextOverflow;
using vorra::engine::Transform;
using vorra::engine::Vector2;

using look::ConfirmPanelLook;
using look::FireworksShow;
using look::HighlighterLook;
using look::Resize;
using look::SeatPlateLook;
using look::SlotFollower;
using look::SoundEffect;
using look::TutorialDismiss;
using look::UnitOf;
using look::WithAlpha;

namespace {

// Refits a built piece to a new rectangle; every builder leaves one on its piece's root.
class LookFitter final : public vorra::engine::Component {
  public:
    // Empty until a builder assigns it. The stored lambdas hold references to the piece's own
    // objects and components, so those must not be destroyed while the root that carries the
    // fitter lives on.
    std::function<void(const Rect&)> fit;
};

// Attaches a renderer with a newly created sprite to an existing object and leaves the position to
// the caller. Several builders pass a size of 1 x 1 and a radius of 0 or 1 as a start, because
// their fit step sets the real size before the builder returns.
SpriteRenderer& AddShape(GameObject& object, const std::string& name, Vector2 size,
                         SpriteShape shape, float radius, Color color) {
    SpriteRenderer& renderer = object.AddComponent<SpriteRenderer>();
    renderer.sprite = Sprite::Create(name, size, shape, radius);
    renderer.color = color;
    return renderer;
}

// Takes table coordinates, not an offset from the parent. Code that moves a root and its children
// therefore places the root first and the children after it, or the root's move would carry the
// children off their places.
void PlaceAt(Transform& transform, Vector2 centre, float z) {
    transform.SetPosition({centre.x, centre.y, z});
}

GameObject& Child(Engine& engine, Transform& parent, const std::string& name) {
    return engine.CreateObject(name, &parent);
}

// ---------------------------------------------------------------------------------------
// Felt

// The vignette: four strips along the edges whose gradients fall from the edge colour to
// nothing, the side strips turned a quarter so that their gradient runs across. The corners,
// where two strips meet, come out darkest. Few and large, so the picture costs little to fill.
constexpr float VIGNETTE_SHARE = 0.34f;

// Depends on the order in which BuildFelt creates things: renderer 0 is the felt itself, then the
// top, bottom, left and right strips. A further sprite under the felt changes the count, and then
// the felt is moved but nothing is resized.
void FitFelt(GameObject& felt, const Rect& view) {
    PlaceAt(felt.transform(), view.center(), FELT_Z);
    auto renderers = felt.GetComponentsInChildren<SpriteRenderer>(true);
    if (renderers.size() != 5)
        return;
    Resize(*renderers[0], view.size());
    const Vector2 c = view.center();
    // For a view of 1280 x 720 the top and bottom strips are 720 * 0.34 = 244.8 deep and the side
    // strips 1280 * 0.34 * 0.6 = 261.12.
    const float across = view.height * VIGNETTE_SHARE;
    const float side = view.width * VIGNETTE_SHARE * 0.6f;
    // Top, bottom, left, right; each strip's own top edge faces the view's edge.
    Resize(*renderers[1], {view.width, across});
    PlaceAt(renderers[1]->transform(), {c.x, view.yMax() - across / 2}, FELT_Z - 0.1f);
    Resize(*renderers[2], {view.width, across});
    PlaceAt(renderers[2]->transform(), {c.x, view.yMin() + across / 2}, FELT_Z - 0.1f);
    // The side strips are turned by 90 degrees, so their own width runs along the view's height
    // and their own height is the depth into the table. They also lie 0.1 nearer than the top and
    // bottom strips, which gives the overlapping corners a fixed drawing order.
    Resize(*renderers[3], {view.height, side});
    PlaceAt(renderers[3]->transform(), {view.xMin() + side / 2, c.y}, FELT_Z - 0.2f);
    Resize(*renderers[4], {view.height, side});
    PlaceAt(renderers[4]->transform(), {view.xMax() - side / 2, c.y}, FELT_Z - 0.2f);
}

// ---------------------------------------------------------------------------------------
// Seat plates

void FitPlate(GameObject& plateObject, const Rect& rect, float unit) {
    // The plate is placed before its glow because the glow is its child. Radii and outline widths
    // are not touched here; they keep the values from building.
    PlaceAt(plateObject.transform(), rect.center(), PLATE_Z);
    if (auto* plate = plateObject.GetComponent<SpriteRenderer>())
        Resize(*plate, rect.size());
    if (Transform* glow = plateObject.transform().Find("Glow")) {
        PlaceAt(*glow, rect.center(), PLATE_Z + 0.5f);
        if (auto* r = glow->gameObject().GetComponent<SpriteRenderer>()) {
            // The glow is 12 units larger in both directions, so 6 units stick out on each side of
            // the plate. It lies 0.5 behind the plate, which leaves that rim to be seen around it.
            Resize(*r, rect.size() + Vector2{12 * unit, 12 * unit});
        }
    }
}

// ---------------------------------------------------------------------------------------
// Shared shapes

// A rounded rectangle of `rect` drawn at depth `z` under `parent`.
SpriteRenderer& Panel(Engine& engine, Transform& parent, const std::string& name, const Rect& rect,
                      float z, float radius, Color color) {
    GameObject& object = Child(engine, parent, name);
    PlaceAt(object.transform(), rect.center(), z);
    return AddShape(object, name, rect.size(), SpriteShape::RoundedRectangle, radius, color);
}

// Keeps `r` inside `bounds` by moving it (a rectangle larger than `bounds` stays centred).
Rect Clamped(Rect r, const Rect& bounds) {
    // std::clamp needs its upper limit to be no less than its lower one, which the inner std::max
    // ensures when r is larger than bounds. With bounds from 0 to 100 and a width of 30, x is held
    // between 0 and 70; with a width of 120 both limits are 0.
    r.x = std::clamp(r.x, bounds.xMin(), std::max(bounds.xMin(), bounds.xMax() - r.width));
    r.y = std::clamp(r.y, bounds.yMin(), std::max(bounds.yMin(), bounds.yMax() - r.height));
    return r;
}

// A thin frame around `rect` from four bars (a sprite's fill cannot be clear while its
// outline shows): top and bottom across, left and right between them, so nothing overlaps.
std::vector<SpriteRenderer*> BuildFrame(Engine& engine, Transform& parent, const std::string& name,
                                        float z, Color color) {
    // The bars come out unplaced and 1 x 1 in size; FitFrame gives them their places by index, as
    // top, bottom, left and right. Callers that refit the frame later must keep this vector in its
    // order.
    std::vector<SpriteRenderer*> bars;
    for (int i = 0; i < 4; ++i) {
        GameObject& bar = Child(engine, parent, name);
        bars.push_back(&AddShape(bar, name, {1, 1}, SpriteShape::Rectangle, 0, color));
        // The depth is stored in the bars themselves, and FitFrame reads it back from the first
        // one.
        bar.transform().SetPosition({0, 0, z});
    }
    return bars;
}

void FitFrame(const std::vector<SpriteRenderer*>& bars, const Rect& rect, float thickness) {
    if (bars.size() != 4)
        return;
    const float z = bars[0]->transform().position().z;
    const Vector2 c = rect.center();
    // The side bars fill what the top and bottom bars leave. A rectangle of 100 x 60 with
    // thickness 4 gets two bars of 100 x 4 and two of 4 x 52. A rectangle lower than two
    // thicknesses gets side bars of height 0 instead of a negative one.
    const float inner = std::max(0.0f, rect.height - 2 * thickness);
    const std::array<std::pair<Vector2, Vector2>, 4> placement = {{
        {{c.x, rect.yMax() - thickness / 2}, {rect.width, thickness}},
        {{c.x, rect.yMin() + thickness / 2}, {rect.width, thickness}},
        {{rect.xMin() + thickness / 2, c.y}, {thickness, inner}},
        {{rect.xMax() - thickness / 2, c.y}, {thickness, inner}},
    }};
    for (size_t i = 0; i < 4; ++i) {
        PlaceAt(bars[i]->transform(), placement[i].first, z);
        Resize(*bars[i], placement[i].second);
    }
}

}  // namespace

// -------------------------------------------------------------------------------------------

void FitToRect(GameObject& piece, const Rect& rect) {
    // Does nothing for an object without a fitter. The lookup is on `piece` itself, so it must be
    // the object that carries the fitter: for a seat that is its "Plate" child, not the seat.
    if (auto* fitter = piece.GetComponent<LookFitter>(); fitter && fitter->fit)
        fitter->fit(rect);
}

GameObject& BuildFelt(Engine& engine, Transform& parent, Vector2 viewSize,
                      const TableLookStyle& style) {
    GameObject& felt = Child(engine, parent, "Felt");
    AddShape(felt, "felt", viewSize, SpriteShape::Rectangle, 0, style.feltCentre);
    // Turns for the top, bottom, left and right strip, in the order FitFelt expects. An unturned
    // strip is darkest at its top edge; 90 degrees bring that edge to the left and -90 to the
    // right.
    const float turns[] = {0, 180, 90, -90};
    for (const float degrees : turns) {
        GameObject& strip = Child(engine, felt.transform(), "Shade");
        strip.transform().SetRotation(vorra::engine::Quaternion::AroundZ(degrees));
        SpriteRenderer& shade =
            AddShape(strip, "felt-shade", {1, 1}, SpriteShape::Rectangle, 0, style.feltEdge);
        shade.color.a = 0.8f;
        // The strip fades to the same colour with alpha 0 rather than to a general clear colour,
        // so the hue stays constant while the shade thins out.
        shade.gradientBottom = WithAlpha(style.feltEdge, 0);
    }
    felt.AddComponent<LookFitter>().fit = [&felt](const Rect& view) { FitFelt(felt, view); };
    // Gives the 1 x 1 strips their real size and place, with the view centred on the origin as in
    // TableGeometry.
    FitFelt(felt, Rect(-viewSize.x / 2, -viewSize.y / 2, viewSize.x, viewSize.y));
    return felt;
}

Animator& BuildSeatPlate(Engine& engine, GameObject& seat, const SeatGeometry& geometry,
                         const TableLookStyle& style) {
    // Line widths, radii and margins scale with the label: a label size of 19 gives a unit of 1,
    // one of 38 a unit of 2. The fitter below captures this value, so refitting the plate to
    // another rectangle keeps the unit it was built with.
    const float unit = geometry.labelSize / 19.0f;
    GameObject& plateObject = Child(engine, seat.transform(), "Plate");
    SpriteRenderer& plate = AddShape(plateObject, "seat-plate", geometry.seat.size(),
                                     SpriteShape::RoundedRectangle, 14 * unit, style.plate);
    plate.outlineColor = style.plateOutline;
    plate.outlineWidth = 2 * unit;
    GameObject& glowObject = Child(engine, plateObject.transform(), "Glow");
    SpriteRenderer& glow = AddShape(glowObject, "seat-glow", geometry.seat.size(),
                                    SpriteShape::RoundedRectangle, 20 * unit, Color::clear());
    // Runs before the slots are created, since slots without a pile become children of the plate
    // and would be carried along by its move.
    FitPlate(plateObject, geometry.seat, unit);

    // Faint slots show where the goal rows and a received skip go; under the seat's own pile
    // objects when they exist, so that a goal the phase lacks hides its slot too.
    const std::pair<const char*, Rect> slots[] = {{"FirstGoal", geometry.firstGoal},
                                                  {"SecondGoal", geometry.secondGoal},
                                                  {"SkipCard", geometry.skipCard}};
    for (const auto& [pileName, rect] : slots) {
        Transform* pile = seat.transform().Find(pileName);
        Transform& holder = pile != nullptr ? *pile : plateObject.transform();
        SpriteRenderer& slot =
            Panel(engine, holder, "Slot", Grown(rect, 2 * unit), SLOT_Z, 8 * unit, style.slot);
        // A slot under a pile gets a follower with the same margin of 2 units it was built with,
        // and Follow is called at once rather than left for a later update. A slot that fell back
        // to the plate has no pile to follow and gets none.
        if (pile != nullptr) {
            SlotFollower& follower = slot.gameObject().AddComponent<SlotFollower>();
            follower.holder = pile;
            follower.shape = &slot;
            follower.margin = 2 * unit;
            follower.Follow();
        }
    }

    SeatPlateLook& look = plateObject.AddComponent<SeatPlateLook>();
    look.plate = &plate;
    look.glow = &glow;
    look.style = style;
    // The fitter sits on the plate object and covers the plate and its glow; the slots under the
    // piles are not part of it.
    plateObject.AddComponent<LookFitter>().fit = [&plateObject, unit](const Rect& rect) {
        FitPlate(plateObject, rect, unit);
    };

    // An animator the seat already has is reused, so parameters set on it and references held to
    // it stay valid.
    Animator* animator = seat.GetComponent<Animator>();
    if (animator == nullptr)
        animator = &seat.AddComponent<Animator>();
    // The animator sits on the seat while the look it calls sits on the plate below it. The plate
    // must therefore not be destroyed while the seat's animator still runs this controller.
    animator->SetController([&look](Animator& a, float dt) { look.Animate(a, dt); });
    // One call with no time passed lets the look act on the animator's state before the first
    // frame. It comes after the plate, glow and style are set.
    look.Animate(*animator, 0);
    return *animator;
}

Animator& BuildDiscardHighlighter(Engine& engine, Transform& parent, const Rect& discard,
                                  const TableLookStyle& style) {
    GameObject& object = Child(engine, parent, "Highlighter");
    // The root gets its final depth before the ring is built. FitFrame reads the ring's depth back
    // from a bar, so a later move of the root in depth would shift the bars and that shift would
    // be kept.
    object.transform().SetPosition({discard.center().x, discard.center().y, HIGHLIGHT_Z});
    GameObject& glowObject = Child(engine, object.transform(), "Glow");
    SpriteRenderer& glow = AddShape(glowObject, "discard-glow", {1, 1},
                                    SpriteShape::RoundedRectangle, 1, Color::clear());
    const std::vector<SpriteRenderer*> ring =
        BuildFrame(engine, object.transform(), "Ring", HIGHLIGHT_Z - 0.5f, Color::clear());
    // The ring vector is captured by copy because the local one ends with this function, while the
    // stored lambda is used long after. The object and the glow belong to the piece and are
    // captured by reference.
    auto fit = [&object, ring, &glow](const Rect& rect) {
        // A discard pile 140 high gives a unit of 1: the ring's outer edge lies 9 outside the pile
        // and is 4 thick, and the halo reaches 18 outside it.
        const float unit = rect.height / 140.0f;
        PlaceAt(object.transform(), rect.center(), HIGHLIGHT_Z);
        FitFrame(ring, Grown(rect, 9 * unit), 4 * unit);
        const Rect halo = Grown(rect, 18 * unit);
        // A new sprite is made instead of resizing the old one, because the corner radius changes
        // with the rectangle too.
        glow.sprite =
            Sprite::Create("discard-glow", halo.size(), SpriteShape::RoundedRectangle, 18 * unit);
        PlaceAt(glow.transform(), rect.center(), HIGHLIGHT_Z + 0.5f);
    };
    fit(discard);
    object.AddComponent<LookFitter>().fit = fit;
    HighlighterLook& look = object.AddComponent<HighlighterLook>();
    look.ring = ring;
    look.glow = &glow;
    look.style = style;
    Animator& animator = object.AddComponent<Animator>();
    animator.SetController([&look](Animator& a, float dt) { look.Animate(a, dt); });
    look.Animate(animator, 0);
    return animator;
}

JokerButtonParts BuildJokerButton(Engine& engine, Transform& parent, const Rect& rect,
                                  std::function<void()> onPress, const TableLookStyle& style) {
    GameObject& root = Child(engine, parent, "JokerButton");
    const vorra::engine::UIStyle ui;
    SpriteRenderer& shape =
        AddShape(root, "joker-button", {1, 1}, SpriteShape::RoundedRectangle, 1, style.accent);
    shape.outlineWidth = 0;
    BoxCollider2D& collider = root.AddComponent<BoxCollider2D>();
    Button& button = root.AddComponent<Button>();
    // An empty callback is not registered, so the button can be built without an action and a
    // press does not call an empty function.
    if (onPress)
        button.onClick.AddListener(std::move(onPress));
    // The label lies just in front of the pill; both sit at the root's centre, so that the
    // scaler grows and shrinks the button about its middle.
    GameObject& labelObject = Child(engine, root.transform(), "Label");
    Text& label = labelObject.AddComponent<Text>();
    label.text = "Joker (0)";
    label.color = ui.primaryText;
    label.bold = true;
    label.overflow = TextOverflow::Fit;
    labelObject.transform().SetLocalPosition({0, 0, -0.5f});

    // Moves the root and leaves the label at its local offset, so a refit works whatever scale the
    // root has at that moment. For 120 x 40 the radius is 20, which makes a pill, the label's box
    // is 100 x 32 and the font size 18.4.
    auto fit = [&root, &shape, &collider, &label](const Rect& r) {
        PlaceAt(root.transform(), r.center(), CONFIRM_Z);
        shape.sprite = Sprite::Create("joker-button", r.size(), SpriteShape::RoundedRectangle,
                                      r.height * 0.5f);
        collider.size = r.size();
        label.transform().SetRect({r.width - r.height * 0.5f, r.height * 0.8f});
        label.fontSize = r.height * 0.46f;
    };
    fit(rect);
    root.AddComponent<LookFitter>().fit = fit;
    // The button starts out scaled to nothing in width and height, so it stays unseen until its
    // scale is raised. The layout above is already complete by then.
    root.transform().SetLocalScale({0, 0, 1});
    return {root, button, label};
}

ConfirmPhasePanel BuildConfirmPhasePanel(Engine& engine, Transform& parent, const Rect& rect,
                                         std::function<void()> onConfirm,
                                         const TableLookStyle& style) {
    GameObject& root = Child(engine, parent, "ConfirmPhase");
    ConfirmPanelLook& look = root.AddComponent<ConfirmPanelLook>();
    const vorra::engine::UIStyle ui;

    GameObject& panelObject = Child(engine, root.transform(), "Panel");
    SpriteRenderer& panel =
        AddShape(panelObject, "confirm-panel", {1, 1}, SpriteShape::RoundedRectangle, 1, ui.panel);
    panel.outlineWidth = 0;

    Text& message = Child(engine, root.transform(), "Message").AddComponent<Text>();
    message.text = std::string(I18nText::GetI18nString("complete_phase"));
    message.color = style.text;
    message.alignment = TextAlignment::Left;
    message.overflow = TextOverflow::Fit;

    GameObject& buttonObject = Child(engine, root.transform(), "Confirm");
    SpriteRenderer& buttonShape = AddShape(buttonObject, "confirm-button", {1, 1},
                                           SpriteShape::RoundedRectangle, 1, ui.accent);
    BoxCollider2D& collider = buttonObject.AddComponent<BoxCollider2D>();
    Button& button = buttonObject.AddComponent<Button>();
    // The button's own tinting is off because its state is passed on to the panel's look, which
    // holds the button's shape and base colour; two owners of one colour would overwrite each
    // other.
    button.tintGraphic = false;
    button.onStateChanged.AddListener([&look](SelectionState state) { look.buttonState = state; });
    if (onConfirm)
        button.onClick.AddListener(std::move(onConfirm));
    Text& label = Child(engine, buttonObject.transform(), "Label").AddComponent<Text>();
    label.text = std::string(I18nText::GetI18nString("yes"));
    label.color = ui.primaryText;
    label.bold = true;
    label.overflow = TextOverflow::Fit;

    auto fit = [&root, &panel, &message, &buttonShape, &collider, &label](const Rect& r) {
        const float h = r.height;
        // The root moves first, as the panel, message and button are its children. The panel stays
        // at the root's place; the button and message lie 0.5 in front of it and the button's
        // label 1 in front.
        PlaceAt(root.transform(), r.center(), CONFIRM_Z);
        panel.sprite =
            Sprite::Create("confirm-panel", r.size(), SpriteShape::RoundedRectangle, h * 0.3f);
        const float pad = h * 0.16f;
        // For a panel of 400 x 100 the padding is 16 and the button 136 x 68, its width taken from
        // the 34 percent share because 3.2 heights would be 320. The button then spans 248 to 384,
        // counted from the panel's left edge.
        const Vector2 buttonSize{std::min(r.width * 0.34f, h * 3.2f), h - 2 * pad};
        const Vector2 buttonCentre{r.xMax() - pad - buttonSize.x / 2, r.center().y};
        PlaceAt(buttonShape.transform(), buttonCentre, CONFIRM_Z - 0.5f);
        buttonShape.sprite = Sprite::Create("confirm-button", buttonSize,
                                            SpriteShape::RoundedRectangle, buttonSize.y * 0.3f);
        collider.size = buttonSize;
        PlaceAt(label.transform(), buttonCentre, CONFIRM_Z - 1);
        label.transform().SetRect(buttonSize - Vector2{pad, pad * 0.5f});
        label.fontSize = h * 0.42f;
        // Three paddings are shared out as one and a half left of the message, a half between
        // message and button, and one right of the button. In the 400 x 100 example the message is
        // 216 wide and spans 24 to 240.
        const float messageW = r.width - buttonSize.x - 3 * pad;
        PlaceAt(message.transform(), {r.xMin() + 1.5f * pad + messageW / 2, r.center().y},
                CONFIRM_Z - 0.5f);
        message.transform().SetRect({messageW, h - 2 * pad});
        message.fontSize = h * 0.42f;
    };
    fit(rect);
    root.AddComponent<LookFitter>().fit = fit;

    // The look gets each part together with its base colour. The button's shape is handed over
    // apart from the other sprites, since the look is also told the button's state.
    look.sprites = {{&panel, ui.panel}};
    look.texts = {{&message, style.text}, {&label, ui.primaryText}};
    look.button = &buttonShape;
    look.buttonColor = ui.accent;
    Animator& animator = root.AddComponent<Animator>();
    // Set before the first Animate call, so that call already finds the panel hidden.
    animator.SetBool("hidden", true);
    animator.SetController([&look](Animator& a, float dt) { look.Animate(a, dt); });
    look.Animate(animator, 0);
    return {root, animator, button};
}

// Lays the hints out once for the given geometry and stores no fitter, so a changed view needs a
// newly built overlay. The overlay is returned inactive.
GameObject& BuildTutorialOverlay(Engine& engine, Transform& parent, const TableGeometry& geometry,
                                 const TableLookStyle& style) {
    const Vector2 view = geometry.view;
    const float unit = UnitOf(view);
    const Rect table(-view.x / 2, -view.y / 2, view.x, view.y);
    GameObject& root = Child(engine, parent, "Tutorial");
    root.transform().SetPosition({0, 0, TUTORIAL_Z});

    GameObject& veil = Child(engine, root.transform(), "Veil");
    // Layers from back to front: the veil at +2, rings at 0, stems at -0.5, bubbles at -1 and
    // texts at -2, all relative to TUTORIAL_Z.
    PlaceAt(veil.transform(), table.center(), TUTORIAL_Z + 2);
    AddShape(veil, "tutorial-veil", table.size(), SpriteShape::Rectangle, 0,
             Color::Rgb(0, 0, 0, 120));
    // The tap area covers the whole view, nearer than every card.
    BoxCollider2D& tapArea = root.AddComponent<BoxCollider2D>();
    tapArea.size = table.size();
    root.AddComponent<TutorialDismiss>();

    const SeatGeometry& local = geometry.seats[0];
    // The computer seat highest up (the leftmost of equals) shows the groups one hits on.
    const SeatGeometry* other = nullptr;
    for (size_t i = 1; i < geometry.seats.size(); ++i) {
        const SeatGeometry& seat = geometry.seats[i];
        if (!seat.visible)
            continue;
        // Tops within 0.001 count as equal, so rounding in the layout does not decide between
        // seats in one row. Two seats with their top at 300 and left edges at -200 and 50 give the
        // one at -200. If no other seat is visible, `other` stays null and its hint is left out.
        if (other == nullptr || seat.seat.yMax() > other->seat.yMax() + 1e-3f ||
            (std::abs(seat.seat.yMax() - other->seat.yMax()) <= 1e-3f &&
             seat.seat.xMin() < other->seat.xMin())) {
            other = &seat;
        }
    }

    const Rect inner = Grown(table, -8 * unit);
    // The area the bubbles may occupy: the view less a margin of 8 units, and less the top bar.
    // With a unit of 1, a view 720 high and a bar of 64, its top is 360 - 8 - 64 = 288.
    const Rect below =
        Rect::MinMaxRect(inner.xMin(), inner.yMin(), inner.xMax(), inner.yMax() - geometry.topBar);
    enum class Side { Left, Right, Above, Below, Over };
    struct Hint {
        const char* key;
        Rect target;
        Side side;
        bool ring;
    };
    // The discard hint has no ring of its own because the first hint's ring already encloses the
    // stock and the discard together.
    std::vector<Hint> hints = {
        // A portrait table has no room beside the piles: the hints go above and below them.
        {"tut_take_card_from_here", Around(geometry.stock, geometry.discard),
         geometry.landscape ? Side::Left : Side::Above, true},
        {"tut_discard_card_here", geometry.discard, geometry.landscape ? Side::Right : Side::Below,
         false},
        {"tut_collect_cards_here", Around(local.firstGoal, local.secondGoal), Side::Above, true},
    };
    if (other != nullptr) {
        hints.push_back(
            {"tut_hit_cards_here", Around(other->firstGoal, other->secondGoal), Side::Over, true});
    }
    // The settings button sits at the top bar's right end: about 150 x 48 reference units,
    // 16 from the edge.
    const float ref = ReferenceUnitsToWorld(view);
    // With a view of 1280 x 720 and a ref of 1 this spans x from 474 to 624 and y from 304 to 352,
    // which leaves 16 at the right edge and 8 at the top.
    hints.push_back({"tut_settings",
                     Rect(table.xMax() - 166 * ref, table.yMax() - 56 * ref, 150 * ref, 48 * ref),
                     Side::Below, true});

    const float fontSize = 17 * unit;
    int index = 0;
    for (const Hint& hint : hints) {
        std::string name = "Hint";
        name += std::to_string(index++);
        GameObject& group = Child(engine, root.transform(), name);
        const std::string text = screens::Tr(hint.key);
        // Long hints get a wider and taller bubble; the text shrinks if it still does not fit.
        const float chars = static_cast<float>(text.size());
        // The length is counted in bytes, so text with multi-byte characters counts as longer and
        // may get a larger bubble than it needs.
        const float bubbleW = std::min((chars > 120 ? 400 : 290) * unit, inner.width * 0.9f);
        // Estimates the characters per line from an average width of 0.53 font sizes, less 14
        // units of padding on both sides. With a unit of 1 and 100 characters, a 290 wide bubble
        // holds about 29 per line, so 4 lines and a height of 4 * 22.1 + 24 = 112.4. The minimum
        // of 8 keeps the divisor positive in a very narrow view.
        const float perLine = std::max(8.0f, (bubbleW - 28 * unit) / (0.53f * fontSize));
        const float lines = std::ceil(chars / perLine);
        const float bubbleH =
            std::clamp(lines * 1.3f * fontSize + 24 * unit, 56 * unit, 170 * unit);

        const Rect around = Grown(hint.target, 6 * unit);
        if (hint.ring) {
            FitFrame(BuildFrame(engine, group.transform(), "Ring", TUTORIAL_Z, style.accent),
                     around, 3 * unit);
        }
        const float gap = 22 * unit;
        Rect bubble(0, 0, bubbleW, bubbleH);
        switch (hint.side) {
            case Side::Left:
                bubble.x = around.xMin() - gap - bubbleW;
                bubble.y = around.center().y - bubbleH / 2;
                break;
            case Side::Right:
                // Measured from the served skips, not from the discard pile, so that the bubble
                // does not start on top of them; the stem bridges the longer distance.
                bubble.x = geometry.servedSkips.xMax() + gap;
                bubble.y = around.center().y - bubbleH / 2;
                break;
            case Side::Above:
                bubble.x = around.center().x - bubbleW / 2;
                bubble.y = around.yMax() + gap;
                break;
            case Side::Below:
                bubble.x = around.center().x - bubbleW / 2;
                bubble.y = around.yMin() - gap - bubbleH;
                break;
            case Side::Over:
                bubble.x = around.center().x - bubbleW / 2;
                // Differs from Above in the gap alone: 5.5 units instead of 22, which keeps the
                // bubble close to a seat near the top of the view.
                bubble.y = around.yMax() + gap * 0.25f;
                break;
        }
        // Comes before the stem, which is measured from the bubble's final place. With unit and
        // ref both 1, a 290 wide settings bubble would start at 549 - 145 = 404 and is moved to
        // 342 to end at the margin, 632.
        bubble = Clamped(bubble, below);

        // A short gold stem joins the bubble to what it points at.
        GameObject& stem = Child(engine, group.transform(), "Stem");
        const float thick = 3 * unit;
        Rect stemRect;
        if (hint.side == Side::Left || hint.side == Side::Right) {
            const float y = bubble.center().y;
            const float from = hint.side == Side::Left ? bubble.xMax() : around.xMax();
            const float to = hint.side == Side::Left ? around.xMin() : bubble.xMin();
            // Ordering the two ends keeps the width from going negative when clamping has pushed
            // the bubble past the edge of its target.
            stemRect = Rect::MinMaxRect(std::min(from, to), y - thick / 2, std::max(from, to),
                                        y + thick / 2);
        } else {
            // The stem aims at the target's centre but stays 16 units inside the bubble's sides,
            // clear of the rounded corners of radius 14. A settings bubble from 342 to 632 thus
            // still has its stem at 549, although its own centre is 487.
            const float x =
                std::clamp(around.center().x, bubble.xMin() + 16 * unit, bubble.xMax() - 16 * unit);
            const float a =
                hint.side == Side::Above || hint.side == Side::Over ? around.yMax() : around.yMin();
            const float b =
                hint.side == Side::Above || hint.side == Side::Over ? bubble.yMin() : bubble.yMax();
            stemRect =
                Rect::MinMaxRect(x - thick / 2, std::min(a, b), x + thick / 2, std::max(a, b));
        }
        PlaceAt(stem.transform(), stemRect.center(), TUTORIAL_Z - 0.5f);
        AddShape(stem, "tutorial-stem", stemRect.size(), SpriteShape::Rectangle, 0, style.accent);

        SpriteRenderer& panel = Panel(engine, group.transform(), "Bubble", bubble, TUTORIAL_Z - 1,
                                      14 * unit, Color::Rgb(22, 30, 36, 244));
        panel.outlineColor = WithAlpha(style.accent, 0.85f);
        panel.outlineWidth = 2 * unit;
        Text& label = Child(engine, group.transform(), "Text").AddComponent<Text>();
        label.text = text;
        label.color = style.text;
        label.fontSize = fontSize;
        label.overflow = TextOverflow::Fit;
        PlaceAt(label.transform(), bubble.center(), TUTORIAL_Z - 2);
        // The same 28 units of horizontal padding as in the line estimate above; changing one
        // without the other makes the estimated height wrong.
        label.transform().SetRect(bubble.size() - Vector2{28 * unit, 18 * unit});
    }
    root.SetActive(false);
    return root;
}

GameObject& BuildFireworks(Engine& engine, Transform& parent) {
    GameObject& root = Child(engine, parent, "Fireworks");
    // Switched off before the emitter and the show are attached, so both are added to an inactive
    // object and the show has its emitter before the root is first activated.
    root.SetActive(false);
    ParticleEmitter& emitter = root.AddComponent<ParticleEmitter>();
    FireworksShow& show = root.AddComponent<FireworksShow>();
    show.emitter = &emitter;
    return root;
}

GameObject& BuildSoundEffect(Engine& engine, Transform& parent, const std::string& name,
                             std::shared_ptr<const AudioClip> clip) {
    GameObject& object = Child(engine, parent, name);
    // The object is inactive while its components are added, so the effect has its clip before it
    // can be switched on. The clip is shared, and the component's reference keeps it alive; a null
    // clip is passed on unchecked.
    object.SetActive(false);
    object.AddComponent<AudioSource>();
    object.AddComponent<SoundEffect>().clip = std::move(clip);
    return object;
}

}  // namespace vorra::table
