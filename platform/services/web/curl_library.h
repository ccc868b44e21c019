#pragma once

// libcurl is loaded while a web request (or an address check) needs it rather than linked:
// linked, it and the thirty libraries it brings (TLS, Kerberos, LDAP, ...) would be loaded and
// bound before the game's first frame, and held for the whole run although the game asks the
// network only now and then. These are the functions the game uses, under the library's own
// names.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include "platform/core/held_library.h"

namespace vorra::services {

struct CurlLibrary {
    decltype(&::curl_global_init) curl_global_init = nullptr;
    decltype(&::curl_global_cleanup) curl_global_cleanup = nullptr;
    decltype(&::curl_free) curl_free = nullptr;
    decltype(&::curl_easy_init) curl_easy_init = nullptr;
    decltype(&::curl_easy_setopt) curl_easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) curl_easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) curl_easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) curl_easy_strerror = nullptr;
    decltype(&::curl_multi_init) curl_multi_init = nullptr;
    decltype(&::curl_multi_setopt) curl_multi_setopt = nullptr;
    decltype(&::curl_multi_add_handle) curl_multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) curl_multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) curl_multi_perform = nullptr;
    decltype(&::curl_multi_poll) curl_multi_poll = nullptr;
    decltype(&::curl_multi_wakeup) curl_multi_wakeup = nullptr;
    decltype(&::curl_multi_info_read) curl_multi_info_read = nullptr;
    decltype(&::curl_multi_cleanup) curl_multi_cleanup = nullptr;
    decltype(&::curl_url) curl_url = nullptr;
    decltype(&::curl_url_set) curl_url_set = nullptr;
    decltype(&::curl_url_get) curl_url_get = nullptr;
    decltype(&::curl_url_cleanup) curl_url_cleanup = nullptr;
};

// A hold on the library, from any thread: the first hold loads it and initialises it globally,
// and when the last one goes it is cleaned up and unloaded, with the libraries it brought that
// allow it. get() is null when the library cannot be loaded, lacks a function or does not
// start; that is logged once, and the library is not tried again in this run.
class CurlHold : public LibraryHold<CurlLibrary> {
  public:
    CurlHold();
};

// Whether the library is loaded now.
bool CurlLoaded();

}  // namespace vorra::services
