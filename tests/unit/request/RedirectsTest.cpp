/*
 * Drives an Exchange through scripted server answers, with no network, and checks whether it goes
 * on, ends or refuses, and which address and method it is left with. Each table row starts a POST
 * at one address and feeds its answers in order to a single Exchange, so what one redirect changes
 * carries over to the next. Two further tests cover the limit on redirects and the check of which
 * addresses count as web addresses.
 */
#include "request/Redirects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using request::Exchange;
using Next = Exchange::Next;

struct Hop {
    long status;
    // Null stands for an answer that names no target: fine with a 200, a failure with a 302.
    const char* location;
};

struct HopCase {
    const char* name;
    const char* first;
    std::vector<Hop> hops;
    // What the last hop must give; each hop before it must give Follow.
    Next last;
    const char* url; // where the exchange stands afterwards
    // True while the request is still a POST: in the table a 307 keeps it, a followed 301 or 302
    // turns it into a GET.
    bool post;
};

class Redirects : public testing::TestWithParam<HopCase> {};

TEST_P(Redirects, FollowOnlyWhereNothingLeaks) {
    const HopCase& c = GetParam();
    Exchange exchange(c.first, true);
    Next next = Next::Follow;
    for (std::size_t i = 0; i < c.hops.size(); ++i) {
        // Stops a row that lists hops beyond the one that ended the exchange; the starting value
        // lets the first hop through.
        ASSERT_EQ(next, Next::Follow) << "hop " << i;
        next = exchange.answered(c.hops[i].status, c.hops[i].location);
    }
    EXPECT_EQ(next, c.last);
    EXPECT_EQ(exchange.url(), c.url);
    EXPECT_EQ(exchange.post(), c.post);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Redirects,
    testing::Values(
        HopCase{"final",
                "https://s.test/v1/login",
                {{200, nullptr}},
                Next::Done,
                "https://s.test/v1/login",
                true},
        HopCase{"notModifiedIsFinal",
                "http://s.test/a",
                {{304, "http://s.test/b"}},
                Next::Done,
                "http://s.test/a",
                true},
        HopCase{"keepsThePostOn307",
                "https://s.test/v1/login",
                {{307, "https://t.test/v1/login"}, {200, nullptr}},
                Next::Done,
                "https://t.test/v1/login",
                true},
        HopCase{"goesOnAsGetAfter302",
                "http://s.test/a",
                {{302, "HTTP://s.test/b"}, {200, nullptr}},
                Next::Done,
                "HTTP://s.test/b",
                false},
        HopCase{"upToHttps",
                "http://s.test/a",
                {{301, "https://s.test/a"}},
                Next::Follow,
                "https://s.test/a",
                false},
        HopCase{"httpsDownToHttp",
                "https://s.test/v1/login",
                {{307, "http://s.test/v1/login"}},
                Next::Fail,
                "https://s.test/v1/login",
                true},
        HopCase{"httpsDownToHttpLater",
                "https://s.test/a",
                {{302, "https://t.test/b"}, {302, "hTTp://t.test/c"}},
                Next::Fail,
                "https://t.test/b",
                false},
        HopCase{"toALocalFile",
                "http://s.test/a",
                {{302, "file:///etc/passwd"}},
                Next::Fail,
                "http://s.test/a",
                true},
        HopCase{"toAnotherScheme",
                "http://s.test/a",
                {{307, "ftp://s.test/a"}},
                Next::Fail,
                "http://s.test/a",
                true},
        HopCase{"schemeLookalike",
                "http://s.test/a",
                {{307, "https:/s.test/a"}},
                Next::Fail,
                "http://s.test/a",
                true},
        HopCase{"noLocation", "http://s.test/a", {{302, nullptr}}, Next::Fail, "http://s.test/a", true}),
    [](const testing::TestParamInfo<HopCase>& info) { return info.param.name; });

TEST(Redirects, FifteenAreFollowedAndTheSixteenthFails) {
    Exchange exchange("http://s.test/0", true);
    // Counting from 1 makes the number in the address equal the redirects followed so far.
    for (int i = 1; i <= Exchange::kMaxRedirects; ++i)
        ASSERT_EQ(exchange.answered(302, ("http://s.test/" + std::to_string(i)).c_str()), Next::Follow);
    EXPECT_EQ(exchange.answered(302, "http://s.test/16"), Next::Fail);
    // The refused redirect is not counted.
    EXPECT_EQ(exchange.redirects(), Exchange::kMaxRedirects);
}

TEST(Redirects, OnlyWebAddressesAreWebAddresses) {
    for (const char* url : {"http://a", "HTTPS://a", "https://127.0.0.1:8080/v1/room"})
        EXPECT_TRUE(request::isWebAddress(url)) << url;
    // Near misses count as well: a scheme with no host, a single slash, a leading blank, a longer
    // scheme that begins with http.
    for (const char* url : {"", "http:", "http://", "file:///etc/passwd", "rtsp://a", "ftp://a", " http://a",
                            "httpx://a", "http:/a", "javascript:alert(1)"})
        EXPECT_FALSE(request::isWebAddress(url)) << url;
}

} // namespace
