#pragma once

#include <optional>
#include <string>

namespace vorra::engine {

class GameObject;
struct DrawnItem;

// Why the player cannot see an object: what hides it, and which object (itself or one above
// it) does.
struct Unseen {
    enum class Reason {
        Inactive,      // `by` is inactive (or the object is being destroyed)
        NoSize,        // `by` is scaled to nothing on an axis
        Transparent,   // the canvas groups fade `by` and everything below it out fully
        MaskedAway,    // the mask of `by` leaves it no area to be drawn in
        CanvasHidden,  // its canvas `by` is disabled or was not drawn
    };
    Reason reason = Reason::Inactive;
    const GameObject* by = nullptr;

    // "ConsentPanel is scaled to nothing"; `it` for the object itself, as seen from `object`.
    std::string Describe(const GameObject& object) const;
};

// Whether the player could see the object where it stands, as of the last frame drawn: it is
// active, nothing on its way to the root (itself included) is scaled to nothing, and under a
// canvas its canvas was drawn and the control was neither faded out by its canvas groups nor
// cut away by a mask (as the UI pass worked it out for that frame). This is the one decision
// for pointer hits and for scripted play alike. An object that passes may still draw nothing
// itself (a clear image, an empty text); what it drew is in the frame's record.
std::optional<Unseen> WhyUnseen(const GameObject& object);
inline bool CouldBeSeen(const GameObject& object) {
    return !WhyUnseen(object);
}

// Whether an item of the last frame's record showed the player anything: its object could be
// seen and, for a sprite or an image, it covered some area (a text's or particles' rectangle
// may be no more than the point they are anchored at).
bool ShowedAnything(const DrawnItem& item);

}  // namespace vorra::engine
