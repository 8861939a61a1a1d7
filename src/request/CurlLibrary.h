#pragma once

#include <curl/curl.h>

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
};

// libcurl, loaded and set up by the first call, on any thread; nullptr when it cannot be loaded or set up,
// which callers report as they report a failed connection.
const CurlLibrary* curlLibrary();
