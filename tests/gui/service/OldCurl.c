/* A stand-in for a libcurl older than 7.85 (as Ubuntu 22.04 and RHEL 8 and 9 ship): every call goes to the
   real library, but the options that limit protocols by name are refused as such a library refuses them. */
/* Calls go to the real library by address, unchecked: the type checks are its own. */
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>
#include <stdarg.h>
#include <stdlib.h>

/* Looks a function up in the real library and ends the process if the library or the function is
   not found, so callers never need to check for null. The lookup goes through the library's own
   handle; a search by name across the process could find the function of the same name defined
   here, which would then call itself without end. */
static void* real(const char* name) {
    /* Shared by all the functions below and never closed, because they keep addresses that point
       into the library. */
    static void* library;
    /* Loaded on first use. RTLD_LOCAL keeps the real library's names out of the global scope,
       where they would compete with those defined here. */
    if (!library) library = dlopen(QVL_REAL_CURL, RTLD_NOW | RTLD_LOCAL);
    void* function = library ? dlsym(library, name) : NULL;
    if (!function) abort();
    return function;
}

/* Defines a function with libcurl's name and signature that finds its counterpart on the first
   call and keeps the address in a static of its own. The parameter list serves both the definition
   and the pointer type, and #name gives the text to look up: the curl_easy_init line below becomes
   a function that calls real("curl_easy_init") once and then function(). */
#define FORWARD(result, name, params, args)                                                                  \
    result name params {                                                                                     \
        static result(*function) params;                                                                     \
        if (!function) function = (result(*) params)real(#name);                                             \
        return function args;                                                                                \
    }

/* These take fixed parameters and go through unchanged. curl.h declares the same names, so a
   signature that departs from the header does not compile. */
FORWARD(CURLcode, curl_global_init, (long flags), (flags))
FORWARD(CURL*, curl_easy_init, (void), ())
FORWARD(CURLcode, curl_easy_perform, (CURL * curl), (curl))
FORWARD(void, curl_easy_cleanup, (CURL * curl), (curl))
FORWARD(struct curl_slist*, curl_slist_append, (struct curl_slist * list, const char* text), (list, text))
FORWARD(void, curl_slist_free_all, (struct curl_slist * list), (list))
FORWARD(CURLM*, curl_multi_init, (void), ())
FORWARD(CURLMcode, curl_multi_add_handle, (CURLM * multi, CURL* curl), (multi, curl))
FORWARD(CURLMcode, curl_multi_remove_handle, (CURLM * multi, CURL* curl), (multi, curl))
FORWARD(CURLMcode, curl_multi_socket_action, (CURLM * multi, curl_socket_t s, int mask, int* running),
        (multi, s, mask, running))
FORWARD(CURLMsg*, curl_multi_info_read, (CURLM * multi, int* left), (multi, left))
FORWARD(CURLMcode, curl_multi_cleanup, (CURLM * multi), (multi))

/* The variadic setters pass on the one argument with the type curl reads for the option; `refused` options
   are answered as a libcurl that does not know them answers. */
#define SETTER(Result, name, Handle, Option, refused)                                                        \
    Result name(Handle* handle, Option option, ...) {                                                        \
        static Result (*function)(Handle*, Option, ...);                                                     \
        if (!function) function = (Result(*)(Handle*, Option, ...))real(#name);                              \
        if (refused) return (Result)CURLE_UNKNOWN_OPTION;                                                    \
        va_list arguments;                                                                                   \
        va_start(arguments, option);                                                                         \
        Result result;                                                                                       \
        if (option < CURLOPTTYPE_OBJECTPOINT)                                                                \
            result = function(handle, option, va_arg(arguments, long));                                      \
        else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)                                   \
            result = function(handle, option, va_arg(arguments, curl_off_t));                                \
        else                                                                                                 \
            result = function(handle, option, va_arg(arguments, void*));                                     \
        va_end(arguments);                                                                                   \
        return result;                                                                                       \
    }

SETTER(CURLcode, curl_easy_setopt, CURL, CURLoption,
       option == CURLOPT_PROTOCOLS_STR || option == CURLOPT_REDIR_PROTOCOLS_STR)
SETTER(CURLMcode, curl_multi_setopt, CURLM, CURLMoption, 0)

CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    /* Written out by hand because getinfo needs neither the choice of argument type nor the
       refusal that the setters have. */
    static CURLcode (*function)(CURL*, CURLINFO, ...);
    if (!function) function = (CURLcode(*)(CURL*, CURLINFO, ...))real("curl_easy_getinfo");
    va_list arguments;
    va_start(arguments, info);
    /* Whatever the kind of value asked for, getinfo writes it through a pointer given by the
       caller, so reading one pointer fits here, while the setters have to tell long, curl_off_t
       and pointer apart. */
    CURLcode result = function(curl, info, va_arg(arguments, void*));
    va_end(arguments);
    return result;
}
