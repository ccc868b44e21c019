#pragma once

#include <string>

namespace vorra::app {

// The ad network client and the remote configuration the ad mediation uses, both on the game's
// services at `servicesUrl`, installed for the run; the mediation finds them through their
// Instance(). Remove them once the frame loop has ended and before the engine goes: no event
// may then reach the game.
void InstallAdServices(const std::string& servicesUrl);
void RemoveAdServices();

}  // namespace vorra::app
