#pragma once

#include <memory>
#include <string>
#include <utility>

#include "app_state/new_game_seed.h"
#include "screens/shell/game_services.h"
#include "table/cards/flight_registry.h"

namespace vorra::app {

// What one run of the game owns beside the engine and the singletons every screen reaches (the
// application state, the dispatcher, the frame-rate manager): the registry of card flights, the
// seed of the next new game and the services with their client. Main makes it before the engine
// and shuts its services down before the engine goes; the scene builders are handed the parts
// they need.
struct Session {
    explicit Session(std::string servicesUrl) : services(std::move(servicesUrl)) {}

    std::shared_ptr<FlightRegistry> flights = std::make_shared<FlightRegistry>();
    Marlix::NewGameSeed newGameSeed;
    GameServices services;
    // The main menu asks for the test update notice and shows it on any platform.
    bool noticeDebugMode = false;
};

}  // namespace vorra::app
