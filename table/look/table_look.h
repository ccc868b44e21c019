#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/math/geometry.h"
#include "platform/engine/math/vector.h"
#include "table/look/table_geometry.h"
#include "table/look/table_look_style.h"
#include "table/look/table_sounds.h"

namespace vorra::engine {
class Animator;
class AudioClip;
class Button;
class Engine;
class GameObject;
class Text;
class Transform;
}  // namespace vorra::engine

namespace vorra::table {

// Moves and resizes a piece made by one of the builders below to a new rectangle (after the
// view changed); pieces built for the whole view take the view's rectangle.
void FitToRect(vorra::engine::GameObject& piece, const vorra::engine::Rect& rect);

// The felt over the whole view: a deep green with a soft vignette, named "Felt".
vorra::engine::GameObject& BuildFelt(vorra::engine::Engine& engine,
                                     vorra::engine::Transform& parent,
                                     vorra::engine::Vector2 viewSize,
                                     const TableLookStyle& style = {});

// The plate behind a seat, a dark translucent rounded panel named "Plate" under `seat`, with
// faint slots for the goal rows. `seat` gets (or keeps) an Animator whose bool "on" shows the
// seat on turn: the plate's edge and glow turn to the gold accent, softly animated once; then
// the plate rests unchanged.
vorra::engine::Animator& BuildSeatPlate(vorra::engine::Engine& engine,
                                        vorra::engine::GameObject& seat,
                                        const SeatGeometry& geometry,
                                        const TableLookStyle& style = {});

// A gold ring around the discard pile, named "Highlighter" under `parent`. Its Animator's bool
// "on" shows it steadily, "pulsate" makes it pulse a few times and then rest on the steady
// ring; with both false it is hidden.
vorra::engine::Animator& BuildDiscardHighlighter(vorra::engine::Engine& engine,
                                                 vorra::engine::Transform& parent,
                                                 const vorra::engine::Rect& discard,
                                                 const TableLookStyle& style = {});

// The panel that asks to confirm a completed phase: "ConfirmPhase" with the message
// ("complete_phase") and its primary button "ConfirmPhase/Confirm" that calls `onConfirm`. Its
// Animator's bool "hidden" (true at first) hides it with a small shrink and fade; while hidden
// nothing of it is drawn or takes the pointer.
struct ConfirmPhasePanel {
    vorra::engine::GameObject& root;
    vorra::engine::Animator& animator;
    vorra::engine::Button& confirm;
};
ConfirmPhasePanel BuildConfirmPhasePanel(vorra::engine::Engine& engine,
                                         vorra::engine::Transform& parent,
                                         const vorra::engine::Rect& rect,
                                         std::function<void()> onConfirm,
                                         const TableLookStyle& style = {});

// The joker button beside the stock: "JokerButton", a gold pill with its text "JokerButton/Label",
// which calls `onPress`. It starts shrunk to nothing; a TransformScaler on it grows it.
struct JokerButtonParts {
    vorra::engine::GameObject& root;
    vorra::engine::Button& button;
    vorra::engine::Text& label;
};
JokerButtonParts BuildJokerButton(vorra::engine::Engine& engine, vorra::engine::Transform& parent,
                                  const vorra::engine::Rect& rect, std::function<void()> onPress,
                                  const TableLookStyle& style = {});

// The first-visit hints, "Tutorial" (inactive when built): a veil over the table with the
// "tut_" texts pointing at the stock and discard, seat 0's goal rows, the discard pile and the
// settings button. A tap anywhere dismisses it (the object deactivates itself).
vorra::engine::GameObject& BuildTutorialOverlay(vorra::engine::Engine& engine,
                                                vorra::engine::Transform& parent,
                                                const TableGeometry& geometry,
                                                const TableLookStyle& style = {});

// "Fireworks" (inactive when built), for a parent under a canvas (whose world space is the
// screen's pixels): when activated, bursts of sparks over the whole screen for a few seconds,
// from a random stream of its own. Drawn with that canvas, so a canvas above the message
// dialog shows them undimmed by the dialog's backdrop.
vorra::engine::GameObject& BuildFireworks(vorra::engine::Engine& engine,
                                          vorra::engine::Transform& parent);

// An effect object named `name` (inactive when built) that plays `clip` once each time it is
// activated, e.g. "GameStartAudio" with TableSounds::Get().gameStart.
vorra::engine::GameObject& BuildSoundEffect(vorra::engine::Engine& engine,
                                            vorra::engine::Transform& parent,
                                            const std::string& name,
                                            std::shared_ptr<const vorra::engine::AudioClip> clip);

}  // namespace vorra::table
