#include "platform/services/web/curl_library.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/shared_library.h"

namespace vorra::services {

const CurlLibrary* Curl() {
    static const CurlLibrary* const loaded = []() -> const CurlLibrary* {
        const SharedLibrary library("libcurl.so.4");
        if (!library.isOpen()) {
            vorra::Log::Error("cannot load the network library: " + library.error());
            return nullptr;
        }
        static CurlLibrary curl;
        bool complete = true;
        const auto bind = [&](auto& function, const char* name) {
            complete = library.Bind(function, name) && complete;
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
