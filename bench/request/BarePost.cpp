/*
 * Sets up one POST on a libcurl handle in the constructor and repeats it on each send(). The
 * handle reads form_ and headers_ and writes into body_ during a transfer, so all three have to
 * stay in place while it exists.
 */
#include "BarePost.h"

#include <curl/curl.h>

namespace {

// Returning the full byte count tells libcurl that the chunk was taken; a smaller number would
// abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* userData) {
    static_cast<std::string*>(userData)->append(data, size * count);
    return size * count;
}

} // namespace

BarePost::BarePost(std::string url, std::string form, const std::string& userAgent)
    : url_(std::move(url)), form_(std::move(form)) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    for (const std::string& line :
         {std::string("Accept: */*"), std::string("Content-Type: application/x-www-form-urlencoded"),
          "Content-Length: " + std::to_string(form_.size()), std::string("Accept-Encoding: gzip, deflate"),
          "User-Agent: " + userAgent, std::string("Connection: Keep-Alive"), std::string("Expect:")})
        headers_ = curl_slist_append(headers_, line.c_str());
    CURL* curl = curl_easy_init();
    curl_ = curl;
    curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying the bytes, so form_ must not change afterwards.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form_.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form_.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers_);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    // Statuses of 400 and above make the transfer fail, so send() returns -1 for them.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // A connection per request, as the client makes them.
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body_);
}

BarePost::~BarePost() {
    curl_easy_cleanup(static_cast<CURL*>(curl_));
    curl_slist_free_all(headers_);
}

long long BarePost::send() {
    // collect() only appends, so without this the length would include earlier answers.
    body_.clear();
    if (curl_easy_perform(static_cast<CURL*>(curl_)) != CURLE_OK) return -1;
    return static_cast<long long>(body_.size());
}
