// A hostile service's hops: the input is a first address and a sequence of answers (a status and the address
// a redirect names), played against one exchange as the request channel plays the answers curl reports. Never
// is a hop followed to anything but http or https, from https down to http, or past the fifteenth redirect,
// and the POST is repeated only on 307 and 308.
#include "request/Redirects.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool hasScheme(std::string_view url, std::string_view scheme) {
    if (url.size() <= scheme.size() + 3) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if ((url[i] | 0x20) != scheme[i]) return false;
    return url.substr(scheme.size(), 3) == "://";
}

// Schemes and hosts the inputs pick from, so that the fuzzer reaches every kind of hop quickly.
constexpr std::string_view kPrefixes[] = {"http://", "https://", "HTTPS://", "file://", "ftp://",
                                          "http:/",  "https:",   "",         "HtTp://", "gopher://"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // Each hop: a prefix choice, a status choice, then an address up to a newline.
    auto nextAddress = [&]() -> std::string {
        if (input.empty()) return {};
        const std::string_view prefix =
            kPrefixes[static_cast<unsigned char>(input[0]) % std::size(kPrefixes)];
        input.remove_prefix(1);
        const std::size_t end = input.find('\n');
        std::string address = std::string(prefix) + std::string(input.substr(0, end));
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
        return address;
    };
    const std::string first = nextAddress();
    if (!request::isWebAddress(first)) return 0;
    request::Exchange exchange(first, true);
    bool post = true;
    while (input.size() >= 2) {
        const long status = 300 + static_cast<unsigned char>(input[0]) % 110;
        const bool named = input[1] & 1;
        input.remove_prefix(2);
        // curl hands the address over as a C string.
        const std::string location = nextAddress().c_str();
        const std::string from = exchange.url();
        const int redirects = exchange.redirects();
        const auto next = exchange.answered(status, named ? location.c_str() : nullptr);
        if (next != request::Exchange::Next::Follow) {
            if (exchange.url() != from || exchange.redirects() != redirects) __builtin_trap();
            return 0;
        }
        const std::string& to = exchange.url();
        if (!request::isWebAddress(to) || (hasScheme(from, "https") && !hasScheme(to, "https")) ||
            exchange.redirects() != redirects + 1 ||
            exchange.redirects() > request::Exchange::kMaxRedirects || !request::isRedirect(status) ||
            to != location)
            __builtin_trap();
        post = post && (status == 307 || status == 308);
        if (exchange.post() != post) __builtin_trap();
    }
    return 0;
}
