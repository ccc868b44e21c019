#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/math/color.h"
#include "platform/engine/math/geometry.h"
#include "platform/engine/math/vector.h"
#include "table/look/table_geometry.h"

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

// The table's colours: the felt, the seat plates, the gold accent of the player on turn.
struct TableLookStyle {
    vorra::engine::Color feltCentre = vorra::engine::Color::Rgb(26, 102, 62);
    vorra::engine::Color feltEdge = vorra::engine::Color::Rgb(9, 48, 30);
    vorra::engine::Color plate = vorra::engine::Color::Rgb(14, 24, 22, 150);
    vorra::engine::Color plateOutline = vorra::engine::Color::Rgb(255, 255, 255, 22);
    vorra::engine::Color accent = vorra::engine::Color::Rgb(232, 184, 74);
    vorra::engine::Color text = vorra::engine::Color::Rgb(242, 240, 232);
    vorra::engine::Color mutedText = vorra::engine::Color::Rgb(190, 204, 196);
    vorra::engine::Color slot = vorra::engine::Color::Rgb(0, 0, 0, 46);
};

// World depths of the table's layers (a smaller z is nearer): the decorations lie behind the
// cards (which use z from CARD_Z_NEAREST to 0), the overlays in front of them.
inline constexpr float FELT_Z = 90;
inline constexpr float PLATE_Z = 80;
inline constexpr float SLOT_Z = 70;
inline constexpr float HIGHLIGHT_Z = 60;
inline constexpr float LABEL_Z = 50;
inline constexpr float CARD_Z_NEAREST = -20;
inline constexpr float CONFIRM_Z = -30;
inline constexpr float TUTORIAL_Z = -50;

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

// The table's synthesised clips, made once per process: short, quiet and soft.
struct TableSounds {
    std::shared_ptr<const vorra::engine::AudioClip> card;
    std::shared_ptr<const vorra::engine::AudioClip> drop;
    std::shared_ptr<const vorra::engine::AudioClip> gameStart;
    std::shared_ptr<const vorra::engine::AudioClip> phaseWin;
    std::shared_ptr<const vorra::engine::AudioClip> phaseLose;
    std::shared_ptr<const vorra::engine::AudioClip> gameWin;
    std::shared_ptr<const vorra::engine::AudioClip> gameLose;

    static const TableSounds& Get();
};

// An effect object named `name` (inactive when built) that plays `clip` once each time it is
// activated, e.g. "GameStartAudio" with TableSounds::Get().gameStart.
vorra::engine::GameObject& BuildSoundEffect(vorra::engine::Engine& engine,
                                            vorra::engine::Transform& parent,
                                            const std::string& name,
                                            std::shared_ptr<const vorra::engine::AudioClip> clip);

}  // namespace vorra::table
