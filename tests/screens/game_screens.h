#pragma once

#include <string>

#include "app/scenes.h"
#include "app/session.h"
#include "platform/engine/engine.h"
#include "platform/engine/testing/harness.h"

namespace vorra::test {

// A port nothing listens on, so that a service running on this machine never answers a screen
// test.
inline constexpr const char* NO_SERVICES_URL = "http://127.0.0.1:1";

// Registers the game's screens under their scene names, as the game itself does, with the
// session given.
inline void RegisterGameScreens(vorra::engine::testing::Harness& harness,
                                vorra::app::Session& session) {
    vorra::app::RegisterScenes(harness.engine().scenes(), session);
}

}  // namespace vorra::test
