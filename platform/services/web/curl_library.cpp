#include "platform/services/web/curl_library.h"

#include <dlfcn.h>

#include <string>
#include <type_traits>

#include "platform/core/log.h"

namespace vorra::services {

const CurlLibrary* Curl() {
    static const CurlLibrary* const loaded = []() -> const CurlLibrary* {
        // Bound lazily and kept to itself: its symbols stay out of the program's global scope.
        void* library = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr) {
            const char* why = dlerror();
            vorra::Log::Error(std::string("cannot load the network library: ") +
                              (why != nullptr ? why : "unknown reason"));
            return nullptr;
        }
        static CurlLibrary curl;
        bool complete = true;
        const auto bind = [&](auto& function, const char* name) {
            function =
                reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            complete = complete && function != nullptr;
        };
        bind(curl.curl_global_init, "curl_global_init");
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
        if (!complete) {
            vorra::Log::Error("cannot load the network library: a function is missing");
            return nullptr;
        }
        if (curl.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            vorra::Log::Error("cannot start the network library");
            return nullptr;
        }
        return &curl;
    }();
    return loaded;
}

}  // namespace vorra::services
