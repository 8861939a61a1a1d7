#include "request/HttpGet.h"

#include "request/CurlGlobal.h"

#include <curl/curl.h>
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
    if (sink->received + bytes > sink->limit || !sink->write(data, bytes))
        return 0; // curl stops: write error
    sink->received += bytes;
    return bytes;
}

int endWhenStopping(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(userData)->load() ? 1 : 0;
}

struct EasyCleanup {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

} // namespace

bool get(const std::string& url, const GetOptions& options, const BodyWriter& write,
         const std::atomic<bool>& stopping) {
    ensureCurlReady();
    const std::unique_ptr<CURL, EasyCleanup> handle(curl_easy_init());
    CURL* curl = handle.get();
    if (!curl) return false;
    Sink sink{write, options.maxBodyBytes};
    const long networkWait = static_cast<long>(options.networkWait.count());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1); // never HTTP/2, also over https
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 15L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, ""); // every coding this libcurl can undo
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");      // cookies set during the redirects are sent back
    curl_easy_setopt(curl, CURLOPT_USERAGENT, options.userAgent.c_str());
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, networkWait);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, networkWait);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, endWhenStopping);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stopping);
    return curl_easy_perform(curl) == CURLE_OK;
}

} // namespace request
