#pragma once

namespace vorra::engine {
class Engine;
}

namespace vorra::table {

class JokerDialogController;

// The panel of the joker packs, on a canvas of its own above the table's bar and below the
// message dialog: "JokerDialog" with its title, one row per pack ("Packs/Pack1" to "Pack3",
// each with the label named by the pack's product id and, under "Buy", the buy button named the
// same), the video button "JokerVideo" and "Close". It starts shrunk to nothing, behind a veil
// ("JokerDim") that shows while the panel does.
JokerDialogController& BuildJokerPanel(vorra::engine::Engine& engine);

}  // namespace vorra::table
