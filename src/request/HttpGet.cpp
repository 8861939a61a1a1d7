/*
 * Runs one blocking GET on a curl handle made for that call alone. The options are set first, then
 * easy_perform drives the transfer on the calling thread, handing each piece of body to writeBody
 * and asking endWhenStopping whether to go on. Both callbacks work through plain pointers, which
 * stay valid because the transfer is over before get returns.
 */
#include "request/HttpGet.h"

#include "request/CurlLibrary.h"

#include <memory>

namespace request {
namespace {

struct Sink {
    const BodyWriter& write;
    std::size_t limit;
    std::size_t received = 0;
};

size_t writeBody(char* data, size_t size, size_t count, void* userData) {
    auto* sink = static_cast<Sink*>(userData);
    const size_t bytes = size * count;
    // Checked before the piece is handed on, so the writer gets nothing past the limit: with a
    // limit of 100 and 90 received, a piece of 10 passes and one of 20 ends the transfer.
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
    Sink sink{write, options.maxBodyBytes};
    const long networkWait = static_cast<long>(options.networkWait.count());
    lib.easy_setopt(curl, CURLOPT_URL, url.c_str());
    lib.easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    lib.easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1); // never HTTP/2, also over https
    lib.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    lib.easy_setopt(curl, CURLOPT_MAXREDIRS, 15L);
    lib.easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, ""); // every coding this libcurl can undo
    lib.easy_setopt(curl, CURLOPT_COOKIEFILE, "");      // cookies set during the redirects are sent back
    lib.easy_setopt(curl, CURLOPT_USERAGENT, options.userAgent.c_str());
    lib.easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    lib.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, networkWait);
    // Gives up when less than a byte a second arrives for networkWait; a slow body that keeps
    // moving has no overall time limit.
    lib.easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    lib.easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, networkWait);
    lib.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    lib.easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // curl calls the progress callback only while NOPROGRESS is off.
    lib.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, endWhenStopping);
    lib.easy_setopt(curl, CURLOPT_XFERINFODATA, &stopping);
    return lib.easy_perform(curl) == CURLE_OK;
}

} // namespace request
