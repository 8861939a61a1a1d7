#include "request/HttpGet.h"

#include "request/CurlLibrary.h"
#include "request/Redirects.h"

#include <memory>

namespace request {
namespace {

struct Sink {
    const CurlLibrary& lib;
    CURL* curl;
    const BodyWriter& write;
    std::size_t limit;
    std::size_t received = 0;
};

size_t writeBody(char* data, size_t size, size_t count, void* userData) {
    auto* sink = static_cast<Sink*>(userData);
    const size_t bytes = size * count;
    // The body of a redirect that is followed is nobody's picture.
    long status = 0;
    sink->lib.easy_getinfo(sink->curl, CURLINFO_RESPONSE_CODE, &status);
    if (isRedirect(status)) return bytes;
    if (sink->received + bytes > sink->limit || !sink->write(data, bytes))
        return 0; // curl stops: write error
    sink->received += bytes;
    return bytes;
}

int endWhenStopping(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(userData)->load() ? 1 : 0;
}

} // namespace

bool get(const std::string& url, const GetOptions& options, const BodyWriter& write,
         const std::atomic<bool>& stopping) {
    const CurlLibrary* library = curlLibrary();
    if (!library) return false;
    const CurlLibrary& lib = *library;
    const std::unique_ptr<CURL, decltype(lib.easy_cleanup)> handle(lib.easy_init(), lib.easy_cleanup);
    CURL* curl = handle.get();
    if (!curl) return false;
    Sink sink{lib, curl, write, options.maxBodyBytes};
    const long networkWait = static_cast<long>(options.networkWait.count());
    if (!lib.limitToWebProtocols(curl)) return false;
    lib.set(curl, CURLOPT_HTTPGET, 1L);
    lib.set(curl, CURLOPT_HTTP_VERSION,
            static_cast<long>(CURL_HTTP_VERSION_1_1)); // never HTTP/2, also over https
    lib.set(curl, CURLOPT_ACCEPT_ENCODING, "");        // every coding this libcurl can undo
    lib.set(curl, CURLOPT_COOKIEFILE, "");             // cookies set during the redirects are sent back
    lib.set(curl, CURLOPT_USERAGENT, options.userAgent.c_str());
    lib.set(curl, CURLOPT_FAILONERROR, 1L);
    lib.set(curl, CURLOPT_CONNECTTIMEOUT, networkWait);
    lib.set(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    lib.set(curl, CURLOPT_LOW_SPEED_TIME, networkWait);
    lib.set(curl, CURLOPT_NOSIGNAL, 1L);
    lib.set(curl, CURLOPT_WRITEFUNCTION, writeBody);
    lib.set(curl, CURLOPT_WRITEDATA, &sink);
    lib.set(curl, CURLOPT_NOPROGRESS, 0L);
    lib.set(curl, CURLOPT_XFERINFOFUNCTION, endWhenStopping);
    lib.set(curl, CURLOPT_XFERINFODATA, &stopping);
    for (Exchange exchange(url, false); isWebAddress(exchange.url());) {
        lib.set(curl, CURLOPT_URL, exchange.url().c_str());
        if (lib.easy_perform(curl) != CURLE_OK) return false;
        long status = 0;
        char* location = nullptr;
        lib.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        lib.easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
        const Exchange::Next next = exchange.answered(status, location);
        if (next != Exchange::Next::Follow) return next == Exchange::Next::Done;
    }
    return false;
}

} // namespace request
