// The bit-mask protocol options are deprecated, but they are the only ones a libcurl before 7.85 has.
#define CURL_DISABLE_DEPRECATION
#include "request/CurlLibrary.h"

#include "platform/SharedLibrary.h"

namespace {

// The pointer type comes from the variable passed in, so the cast follows the declaration in
// curl's header.
template <typename Function>
bool find(const platform::SharedLibrary& library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(library.function(name));
    return function != nullptr;
}

const CurlLibrary* load() {
    // Static, because the table's pointers lead into the library and are used long after this
    // function returns.
    static const platform::SharedLibrary library("libcurl", 4);
    static CurlLibrary curl{};
    if (!library.loaded()) return nullptr;
    decltype(&curl_global_init) globalInit = nullptr;
    // The chain stops at the first missing name and leaves the later fields null, so a partly
    // filled table is withheld.
    const bool complete = find(library, "curl_global_init", globalInit) &&
                          find(library, "curl_easy_init", curl.easy_init) &&
                          find(library, "curl_easy_setopt", curl.easy_setopt) &&
                          find(library, "curl_easy_getinfo", curl.easy_getinfo) &&
                          find(library, "curl_easy_perform", curl.easy_perform) &&
                          find(library, "curl_easy_cleanup", curl.easy_cleanup) &&
                          find(library, "curl_slist_append", curl.slist_append) &&
                          find(library, "curl_slist_free_all", curl.slist_free_all) &&
                          find(library, "curl_multi_init", curl.multi_init) &&
                          find(library, "curl_multi_setopt", curl.multi_setopt) &&
                          find(library, "curl_multi_add_handle", curl.multi_add_handle) &&
                          find(library, "curl_multi_remove_handle", curl.multi_remove_handle) &&
                          find(library, "curl_multi_socket_action", curl.multi_socket_action) &&
                          find(library, "curl_multi_info_read", curl.multi_info_read) &&
                          find(library, "curl_multi_cleanup", curl.multi_cleanup);
    // The process-wide set-up must run once before any handle is made, on any thread.
    if (!complete || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
    return &curl;
}

} // namespace

bool CurlLibrary::limitToWebProtocols(CURL* curl) const {
    if (set(curl, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK) return true;
    return set(curl, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS)) == CURLE_OK;
}

const CurlLibrary* curlLibrary() {
    // The initializer runs once even when threads arrive together, the others waiting for it. A
    // null result is kept too, so a failed load is not tried again.
    static const CurlLibrary* const loaded = load();
    return loaded;
}
