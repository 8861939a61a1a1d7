#pragma once

#include <curl/curl.h>

#include <concepts>
#include <type_traits>

// The functions of libcurl this library calls. libcurl is loaded when a request first needs it rather than
// at the program's start, so a program that never makes a request (or not yet) maps and sets up neither it
// nor its TLS and other libraries.
struct CurlLibrary {
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_perform) easy_perform;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_setopt) multi_setopt;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_socket_action) multi_socket_action;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_cleanup) multi_cleanup;

    // Sets one option with the type curl's variadic setter reads for it: a long, a curl_off_t, a pointer or a
    // callback. Anything else (an enum, an int) would be read as a long from wherever the ABI happens to put
    // it.
    template <typename Value>
    requires std::same_as<Value, long> || std::same_as<Value, curl_off_t> || std::is_pointer_v<Value> ||
        std::is_null_pointer_v<Value>
            CURLcode set(CURL* curl, CURLoption option, Value value)
    const { return easy_setopt(curl, option, value); }

    // Lets `curl` speak http and https only. A libcurl before 7.85 refuses the option by protocol names and
    // knows only the older bit mask; false when neither takes, and the handle must then not be used.
    bool limitToWebProtocols(CURL* curl) const;
};

// libcurl, loaded and set up by the first call, on any thread; nullptr when it cannot be loaded or set up,
// which callers report as they report a failed connection.
const CurlLibrary* curlLibrary();
