#include "request/Redirects.h"

#include <algorithm>
#include <cctype>

namespace request {
namespace {

bool hasScheme(std::string_view url, std::string_view scheme) {
    return url.size() > scheme.size() + 3 &&
           std::equal(
               scheme.begin(), scheme.end(), url.begin(),
               [](char wanted, char c) { return wanted == std::tolower(static_cast<unsigned char>(c)); }) &&
           url.substr(scheme.size(), 3) == "://";
}

} // namespace

bool isRedirect(long status) {
    return status >= 300 && status < 400 && status != 304 && status != 305;
}

bool isWebAddress(std::string_view url) {
    return hasScheme(url, "http") || hasScheme(url, "https");
}

Exchange::Next Exchange::answered(long status, const char* location) {
    if (!isRedirect(status)) return Next::Done;
    if (location == nullptr || redirects_ >= kMaxRedirects || !isWebAddress(location)) return Next::Fail;
    if (hasScheme(url_, "https") && !hasScheme(location, "https")) return Next::Fail;
    ++redirects_;
    url_ = location;
    if (status != 307 && status != 308) post_ = false;
    return Next::Follow;
}

} // namespace request
