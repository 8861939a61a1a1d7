#pragma once

#include <string>
#include <string_view>

// How one exchange moves from address to address. Redirects are followed here rather than by curl, so that
// each hop is checked before anything is sent to it and carries exactly its own header lines.
namespace request {

// True for an http or https address: the only ones a request goes to, first or after a redirect.
bool isWebAddress(std::string_view url);

// True for an answer status that redirects: 300 to 399 but 304 and 305.
bool isRedirect(long status);

class Exchange {
public:
    static constexpr int kMaxRedirects = 15;

    Exchange(std::string url, bool post) : url_(std::move(url)), post_(post) {}

    enum class Next { Done, Follow, Fail };

    // After an answer of `status` below 400 that names `location` (curl's absolute form of its Location, or
    // nullptr): Done for a final answer; Follow once the exchange has moved to the next hop; Fail for a
    // redirect that names no address, one too many, or one to an address that is no web address or that
    // would go from https down to plain http, which would send the form and the cookies in the clear.
    Next answered(long status, const char* location);

    const std::string& url() const { return url_; }
    // As browsers do: 301, 302 and 303 go on as GET; 307 and 308 repeat the POST.
    bool post() const { return post_; }
    int redirects() const { return redirects_; }

private:
    std::string url_;
    bool post_;
    int redirects_ = 0;
};

} // namespace request
