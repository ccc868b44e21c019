#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorra::services {
class WebClient;
}

// The game's ties to its outside services: where they are and the one web client that talks to
// them. The base address is a setting (the command line stores it in the preferences, else the
// stored or the built-in one applies); each service lies at a path under it. The client is made
// on first use, hands its completions to the main thread through the dispatcher, and must be
// shut down before the engine goes, so that no completion arrives without a frame loop.
class GameServices {
  public:
    static constexpr std::string_view SERVICES_URL_KEY = "services_url";
    static constexpr std::string_view DEFAULT_SERVICES_URL = "http://127.0.0.1:8787";
    static constexpr size_t MAX_URL_LENGTH = 2048;

    // The address as a services base, or nothing when it is not one: an absolute http or https
    // address with a host and without credentials, a query or a fragment. Scheme and host come
    // back in lower case; a trailing "/" is dropped.
    static std::optional<std::string> NormalizeServicesUrl(std::string_view url);

    // Keeps a valid base address in the preferences; false (and nothing stored) otherwise.
    static bool StoreServicesUrl(std::string_view url);
    // The stored base address, or the built-in one when none (or a broken one) is stored.
    static std::string ServicesUrl();
    // Where the world rank is asked for.
    static std::string RankingsServiceUrl();

    // The process-wide client, made on first use on the main thread.
    static vorra::services::WebClient& Web();
    // Cancels what is running and joins the client's worker; a later Web() makes a new client.
    static void Shutdown();
};
