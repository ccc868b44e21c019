#include "platform/services/web/curl_library.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/shared_library.h"

namespace vorra::services {
namespace {

// Binds and starts the library; false (logged) when any of it fails.
bool Open(const SharedLibrary& library, CurlLibrary& curl) {
    if (!library.isOpen()) {
        vorra::Log::Error("cannot load the network library: " + library.error());
        return false;
    }
    SharedLibrary::Binder bind(library);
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

// Every transfer was cleaned up before its hold went, and a cleaned-up transfer has joined its
// name-resolving thread (no quick exit is asked for), so nothing runs in the library.
void Close(const CurlLibrary& curl) {
    curl.curl_global_cleanup();
}

HeldLibrary<CurlLibrary>& Library() {
    static HeldLibrary<CurlLibrary>* const library =
        new HeldLibrary<CurlLibrary>("libcurl.so.4", Open, Close);
    return *library;
}

}  // namespace

CurlHold::CurlHold() : LibraryHold(Library()) {}

bool CurlLoaded() {
    return Library().Loaded();
}

}  // namespace vorra::services
