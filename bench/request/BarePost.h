#pragma once

#include <string>

// The peer of the client's request channel: the same POST (the same header lines and form, a connection of
// its own) made through libcurl alone, on the calling thread, with the answer body gathered into a string.
class BarePost {
public:
    BarePost(std::string url, std::string form, const std::string& userAgent);
    ~BarePost();
    BarePost(const BarePost&) = delete;
    BarePost& operator=(const BarePost&) = delete;

    // One round trip; the length of the body, or -1 when the request failed.
    long long send();
    // The body of the last answer.
    const std::string& body() const { return body_; }

private:
    std::string url_;
    std::string form_;
    struct curl_slist* headers_ = nullptr;
    void* curl_ = nullptr;
    std::string body_;
};
