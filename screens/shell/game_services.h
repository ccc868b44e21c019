#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vorra {
class PreferencesStore;
}

namespace vorra::services {
class WebClient;
}

// The game's ties to its outside services: the base address they lie under and the one web
// client that talks to them. The run owns one, made with the address it settled on when it
// started, and hands it to the screens that ask a service. The client is made on first use,
// hands its completions to the main thread through the dispatcher, and must be shut down
// before the engine goes, so that no completion arrives without a frame loop.
class GameServices {
  public:
    static constexpr std::string_view SERVICES_URL_KEY = "services_url";
    static constexpr std::string_view DEFAULT_SERVICES_URL = "http://127.0.0.1:8787";

    // The base address of this run: a given one (from the command line, already checked) is
    // kept in the preferences for later starts; without one the stored address applies, and the
    // built-in one when none is stored or the stored one is not a base address (with a warning).
    static std::string AddressForRun(const std::optional<std::string>& given,
                                     vorra::PreferencesStore& preferences);

    explicit GameServices(std::string servicesUrl = std::string(DEFAULT_SERVICES_URL));
    ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    const std::string& ServicesUrl() const { return servicesUrl_; }
    // Where the world rank is asked for.
    std::string RankingsServiceUrl() const;

    // The client, made on first use on the main thread.
    vorra::services::WebClient& Web();
    // Cancels what is running and joins the client's worker; a later Web() makes a new client.
    void Shutdown();

  private:
    std::string servicesUrl_;
    std::unique_ptr<vorra::services::WebClient> client_;
};
