#pragma once

namespace vorra::engine {
class Engine;
}

namespace vorra::engine::testing {

// A small screen of everything the UI layer draws: a felt table with a rotated card in the
// world, a top bar, a dialog-like panel with a heading, a scroll view of a long Cyrillic text,
// a toggle, a slider and two buttons (the primary one holding the keyboard focus), and a
// rotated card built from UI pieces. For looking at what is drawn and for pixel checks.
void BuildShowcase(Engine& engine);

}  // namespace vorra::engine::testing
