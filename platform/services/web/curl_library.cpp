#include "platform/services/web/curl_library.h"

#include <mutex>
#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/core/shared_library.h"

namespace vorra::services {
namespace {

struct Loaded {
    std::mutex mutex;
    int holds = 0;
    bool failed = false;  // tried once and could not start: not tried again
    std::optional<SharedLibrary> library;
    CurlLibrary curl;
};

// Never destroyed: a hold released during the program's exit still finds it.
Loaded& State() {
    static Loaded* const state = new Loaded;
    return *state;
}

// With the state's mutex held: loads, binds and starts the library; false (logged) when any of
// it fails.
bool Load(Loaded& state) {
    state.library.emplace("libcurl.so.4");
    if (!state.library->isOpen()) {
        vorra::Log::Error("cannot load the network library: " + state.library->error());
        return false;
    }
    CurlLibrary& curl = state.curl;
    SharedLibrary::Binder bind(*state.library);
    bind(curl.curl_global_init, "curl_global_init");
    bind(curl.curl_global_cleanup, "curl_global_cleanup");
    bind(curl.curl_free, "curl_free");
    bind(curl.curl_easy_init, "curl_easy_init");
    bind(curl.curl_easy_setopt, "curl_easy_setopt");
    bind(curl.curl_easy_getinfo, "curl_easy_getinfo");
    bind(curl.curl_easy_cleanup, "curl_easy_cleanup");
    bind(curl.curl_easy_strerror, "curl_easy_strerror");
    bind(curl.curl_multi_init, "curl_multi_init");
    bind(curl.curl_multi_setopt, "curl_multi_setopt");
    bind(curl.curl_multi_add_handle, "curl_multi_add_handle");
    bind(curl.curl_multi_remove_handle, "curl_multi_remove_handle");
    bind(curl.curl_multi_perform, "curl_multi_perform");
    bind(curl.curl_multi_poll, "curl_multi_poll");
    bind(curl.curl_multi_wakeup, "curl_multi_wakeup");
    bind(curl.curl_multi_info_read, "curl_multi_info_read");
    bind(curl.curl_multi_cleanup, "curl_multi_cleanup");
    bind(curl.curl_url, "curl_url");
    bind(curl.curl_url_set, "curl_url_set");
    bind(curl.curl_url_get, "curl_url_get");
    bind(curl.curl_url_cleanup, "curl_url_cleanup");
    if (!bind.complete()) {
        vorra::Log::Error("cannot load the network library: a function is missing");
        return false;
    }
    if (curl.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        vorra::Log::Error("cannot start the network library");
        return false;
    }
    return true;
}

}  // namespace

CurlHold::CurlHold() {
    Loaded& state = State();
    const std::lock_guard lock(state.mutex);
    if (state.failed) {
        return;
    }
    if (state.holds == 0 && !Load(state)) {
        state.failed = true;
        state.library.reset();
        state.curl = {};
        return;
    }
    ++state.holds;
    library_ = &state.curl;
}

CurlHold::~CurlHold() {
    if (library_ == nullptr) {
        return;
    }
    Loaded& state = State();
    const std::lock_guard lock(state.mutex);
    // Every transfer was cleaned up before its hold went, and a cleaned-up transfer has joined
    // its name-resolving thread (no quick exit is asked for), so nothing runs in the library.
    if (--state.holds == 0) {
        state.curl.curl_global_cleanup();
        state.curl = {};
        state.library.reset();
    }
}

bool CurlLoaded() {
    Loaded& state = State();
    const std::lock_guard lock(state.mutex);
    return state.library.has_value();
}

}  // namespace vorra::services
