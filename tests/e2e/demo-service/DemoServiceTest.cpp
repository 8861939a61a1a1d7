// The demo service against its fixed seed: each step is one HTTP exchange, checked loosely on the answer text
// (row count, declared fields, substrings), with values carried from earlier answers into later requests.
#include "ServiceProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <chrono>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

namespace {

// Which of the two running services a step talks to. Both share one set of kept values, so a key
// kept from one service must be sent back to that same service.
enum class Target { Main, ShortIdle };

using Pairs = std::vector<std::pair<std::string, std::string>>;

// One exchange and what its answer must show. Texts may hold ${name}: a value kept from an earlier answer.
struct Step {
    std::string what{}, method{}, path{};
    Pairs form{}; // for POST
    int httpStatus = 200;
    // 0 is a real expectation, not "unchecked": the answer must still be a packet with the right
    // content type and opening, just without rows.
    int rowCount = -1;                // ROW elements in the answer; -1: not an answer packet
    // Each name listed must be declared exactly once. Fields the answer declares beyond these go
    // unnoticed, and an empty text checks nothing.
    std::string fieldNames{};         // what FIELDS declares, space-separated
    std::vector<std::string> parts{}; // substrings of the headers ("Name: value") or the body
    std::vector<std::string> absentParts{};
    Pairs kept{};           // ${name} takes the first non-empty value of a ROW attribute
    Pairs requestHeaders{}; // besides Accept-Encoding
    bool gzipped = false;   // asks for gzip and expects it
    std::string jpegSize{}; // the body is a JPEG of this size ("WxH")
    Target target = Target::Main;
    int idleSecondsBefore = 0;

    // The setters below take a temporary Step, change it and move it on, so a step can be written
    // as one chained expression. Most replace what was set before, so a second has() would drop
    // the texts of the first; keep() and header() add to their lists instead.
    Step status(int code) && { return httpStatus = code, std::move(*this); }
    Step rows(int n) && { return rowCount = n, std::move(*this); }
    Step fields(std::string names) && { return fieldNames = std::move(names), std::move(*this); }
    Step has(std::vector<std::string> texts) && { return parts = std::move(texts), std::move(*this); }
    Step lacks(std::vector<std::string> texts) && { return absentParts = std::move(texts), std::move(*this); }
    Step keep(std::string name, std::string attribute) && {
        return kept.emplace_back(std::move(name), std::move(attribute)), std::move(*this);
    }
    Step header(std::string name, std::string value) && {
        return requestHeaders.emplace_back(std::move(name), std::move(value)), std::move(*this);
    }
    Step gzip() && { return gzipped = true, std::move(*this); }
    Step picture(std::string size) && { return jpegSize = std::move(size), std::move(*this); }
    Step on(Target service) && { return target = service, std::move(*this); }
    Step afterIdling(int seconds) && { return idleSecondsBefore = seconds, std::move(*this); }
};

// Fills the first four members of Step by position (what, method, path, form) and leaves the rest
// at their defaults, so the order of those members must not change.
Step post(std::string what, std::string path, Pairs form) {
    return Step{std::move(what), "POST", std::move(path), std::move(form)};
}
Step get(std::string what, std::string path) {
    return Step{std::move(what), "GET", std::move(path), {}};
}

std::string expand(std::string text, const std::map<std::string, std::string>& vars) {
    for (const auto& [name, value] : vars) {
        const std::string placeholder = "${" + name + "}";
        for (auto at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, at + value.size()))
            text.replace(at, placeholder.size(), value);
    }
    return text;
}

// As the client encodes forms: a space as "+", bytes of 0x80 and above and 23 punctuation characters as %XX.
std::string formBody(const Pairs& form, const std::map<std::string, std::string>& vars) {
    // "&", "=", "+" and "%" have a meaning of their own in a form, so they must be in this list or
    // a value holding them would be decoded as something else. "新 口令&=+" has its space sent as "+"
    // and its last three characters as "%26%3D%2B".
    static const std::string punctuation = "!\"#$%&'*+/:<=>?[\\]^{|}~";
    auto encode = [](const std::string& text) {
        std::string out;
        // Unsigned, so that the bytes of a Chinese character compare as 0x80 and above and print
        // as two hex digits; a signed char could be negative here.
        for (unsigned char c : text) {
            // Exactly enough for "%", two digits and the closing zero, for example "%E6".
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            if (c == ' ')
                out += '+';
            else if (c >= 0x80 || punctuation.find(static_cast<char>(c)) != std::string::npos)
                out += hex;
            else
                out += static_cast<char>(c);
        }
        return out;
    };
    std::string body;
    for (const auto& [name, value] : form) {
        if (!body.empty()) body += '&';
        // The value is expanded before it is encoded. The other way round, "${k1}" would already
        // have become "%24%7Bk1%7D" and no placeholder would be found. Field names are encoded but
        // not expanded.
        body += encode(name) + '=' + encode(expand(value, vars));
    }
    return body;
}

// Unpacks a whole gzip body in memory. Damaged or cut-off input gives an empty string rather than
// the part that could be read, so the checks on the body then fail.
std::string gunzip(const std::string& compressed) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
    // zlib format.
    inflateInit2(&stream, 16 + MAX_WBITS);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    std::string out;
    char buffer[16384];
    int rc;
    // Each round unpacks at most one buffer. Z_OK means there may be more; Z_STREAM_END or an
    // error ends the loop. Input that stops too early ends it as well, because inflate reports
    // Z_BUF_ERROR once it can make no progress.
    do {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        rc = inflate(&stream, Z_NO_FLUSH);
        // avail_out is what inflate left unused: with 16000 bytes left of 16384, only the first
        // 384 are appended.
        out.append(buffer, sizeof buffer - stream.avail_out);
    } while (rc == Z_OK);
    inflateEnd(&stream);
    return rc == Z_STREAM_END ? out : std::string();
}

// Reads just the JPEG header, so it shows the stated size and not that the picture data decodes. A
// failure comes back as text, which then appears in the failed comparison in place of a size.
std::string jpegDimensions(const std::string& bytes) {
    std::unique_ptr<void, int (*)(tjhandle)> decoder(tjInitDecompress(), tjDestroy);
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(decoder.get(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                            &width, &height, &subsampling, &colourspace) != 0)
        return "not a JPEG";
    return std::to_string(width) + "x" + std::to_string(height);
}

// The first non-empty value of `attribute` in the rows of an answer packet ("" when there is none).
std::string firstRowValue(const std::string& body, const std::string& attribute) {
    // The leading space keeps a search for "name" from matching inside "rname". The quote after
    // "=" requires the whole attribute name.
    const std::string opening = " " + attribute + "=\"";
    // Starting at <ROWDATA> leaves out the field declarations before it. Without that element the
    // search starts at npos and finds nothing.
    for (auto at = body.find(opening, body.find("<ROWDATA>")); at != std::string::npos;
         at = body.find(opening, at + 1)) {
        const auto start = at + opening.size();
        const auto end = body.find('"', start);
        // An empty value is passed over. In a course, header rows carry purl="", so the value kept
        // is that of the first row with a real play key. The text is returned as it stands in the
        // XML, with entities not decoded.
        if (end != std::string::npos && end > start) return body.substr(start, end - start);
    }
    return {};
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The default version equals the minimum the main service is started with, so it is just new
// enough to sign in.
Pairs login(const std::string& user, const std::string& password, const std::string& version = "1.0.0.2") {
    return {{"version", version}, {"user", user}, {"passwd", password}};
}
// Only the key, passwords and birthday vary; the other values are fixed, and the step that reads
// the updated profile expects this name and address. The key may be a placeholder such as "${k3}",
// since formBody expands values.
Pairs update(const std::string& key, const std::string& oldPassword, const std::string& newPassword,
             const std::string& birthday) {
    return {
        {"k", key},   {"oldpass", oldPassword}, {"newpass", newPassword},    {"name", "王芳芳"},
        {"sex", "1"}, {"birthday", birthday},   {"email", "wf@example.com"}, {"address", "杭州市 西湖区"}};
}

const std::string itemFields = "id purl name";
const std::string roomFields = "rid rname face summary enddate status";
// The closing quote is left out on purpose, so the text matches whichever lesson follows. ${base}
// is filled in when the step is checked.
const std::string lessonAddress = R"(purl="${base}/media/lessons/lesson-)";

// The steps run in this order and depend on it. A value must be kept before it is used: the course
// step keeps "play", the play address step sends it and keeps "video", and the media steps fetch
// that address. The update replaces demo3's key and password, so steps after it need "k3new" and
// the new password. The list uses the constants above while it is being built, so they must stay
// defined before it.
const std::vector<Step> steps = {
    // Sign-in (the main service wants at least 1.0.0.2).
    post("unknown user", "/v1/login", login("nobody", "x"))
        .rows(1)
        .fields("status name k")
        .has({R"(status="-1")"}),
    post("disabled user", "/v1/login", login("demo4", "demo4pw")).rows(1).has({R"(status="-1")"}),
    post("wrong password", "/v1/login", login("demo1", "wrong")).rows(1).has({R"(status="1")"}),
    post("old client", "/v1/login", login("demo1", "demo1pw", "1.0.0.1"))
        .rows(1)
        .has({R"(status="2")", R"(name="1.0.0.2")", R"(k="${base}/download/qvlClient-1.0.0.2.tar.gz")"}),
    post("unreadable version", "/v1/login", login("demo1", "demo1pw", "1.0")).rows(1).has({R"(status="2")"}),
    post("signed in", "/v1/login", login("demo1", "demo1pw"))
        .rows(1)
        .has({R"(status="0")", R"(name="张小明")", "Set-Cookie: qvlsid="})
        .keep("k1", "k"),
    post("no version resource", "/v1/login", login("demo2", "demo2pw", "65535.65535.65535.65535"))
        .rows(1)
        .has({R"(status="0")"})
        .keep("k2", "k"),
    post("learner without rooms", "/v1/login", login("demo3", "demo3pw")).rows(1).keep("k3", "k"),

    // Rooms, courses, items.
    post("two rooms", "/v1/room", {{"k", "${k1}"}})
        .rows(2)
        .fields(roomFields)
        .has({R"(rname="初中数学同步课堂")", R"(status="1")", "&#10;", "&quot;听&quot;&amp;"})
        .lacks({R"(status="0")"})
        .keep("face", "face"),
    post("a lapsed room", "/v1/room", {{"k", "${k2}"}}).rows(2).has({R"(rid="4")", R"(status="0")"}),
    post("no room", "/v1/room", {{"k", "${k3}"}}).rows(0),
    post("unknown key", "/v1/room", {{"k", "0123456789abcdef0123456789abcdef"}}).rows(0).fields(roomFields),
    post("twelve courses", "/v1/catalog", {{"k", "${k1}"}, {"rid", "1"}})
        .rows(12)
        .fields("id name num image")
        .has({R"(fieldtype="i4")", R"(id="112" name="数学思想方法专题" num="120")"})
        .keep("cover", "image"),
    post("two courses", "/v1/catalog", {{"k", "${k1}"}, {"rid", "2"}}).rows(2),
    post("someone else's room", "/v1/catalog", {{"k", "${k1}"}, {"rid", "3"}}).rows(0),
    post("lapsed room", "/v1/catalog", {{"k", "${k2}"}, {"rid", "4"}}).rows(0),
    post("room id not a number", "/v1/catalog", {{"k", "${k1}"}, {"rid", "1 OR 1=1"}}).rows(0),
    post("course with headers", "/v1/course", {{"k", "${k1}"}, {"sid", "101"}})
        .rows(12)
        .fields(itemFields)
        .has({R"(<ROW id="0" purl="" name="第一章 有理数的意义"/>)"})
        .keep("play", "purl"),
    post("course over 99 items", "/v1/course", {{"k", "${k1}"}, {"sid", "112"}}).rows(130),
    post("1,000-row course", "/v1/course", {{"k", "${k1}"}, {"sid", "202"}}).rows(1000),
    post("course of a room not held", "/v1/course", {{"k", "${k2}"}, {"sid", "101"}}).rows(0),
    post("free trial", "/v1/free", {{"k", ""}})
        .rows(8)
        .fields(itemFields)
        .has({R"(id="0" purl="" name="数学体验课")", lessonAddress}),

    // Search: the keyword trimmed, the hits of each course under a header row naming it.
    post("search", "/v1/search", {{"k", "${k1}"}, {"rid", "1"}, {"keyword", "  勾股 "}})
        .rows(5)
        .fields(itemFields)
        .has({R"(<ROW id="0" purl="" name="勾股定理"/>)", R"(name="勾股数")"}),
    post("search over three courses", "/v1/search", {{"k", "${k1}"}, {"rid", "1"}, {"keyword", "方程"}})
        .rows(23),
    post("search of spaces", "/v1/search", {{"k", "${k1}"}, {"rid", "1"}, {"keyword", "   "}}).rows(0),
    post("search elsewhere", "/v1/search", {{"k", "${k1}"}, {"rid", "2"}, {"keyword", "勾股"}}).rows(0),

    // Playing.
    post("play address", "/v1/detail", {{"k", "${k1}"}, {"purl", "${play}"}})
        .rows(1)
        .fields("purl")
        .has({lessonAddress})
        .keep("video", "purl"),
    post("lesson not held", "/v1/detail", {{"k", "${k2}"}, {"purl", "${play}"}}).rows(0).fields("purl"),
    post("unknown play key", "/v1/detail", {{"k", "${k1}"}, {"purl", "L999999"}}).rows(0),

    // Media.
    get("room face", "${face}").has({"Content-Type: image/jpeg"}).picture("100x100"),
    get("course cover", "${cover}").picture("114x159"),
    // The first request makes the video, the second finds it made: both must serve the same whole file.
    get("lesson video", "${video}").has({"Content-Type: video/mp4", "ftyp", "moov", "mdat"}),
    get("part of a video", "${video}")
        .header("Range", "bytes=0-11")
        .status(206)
        .has({"Content-Range: bytes 0-11/", "Content-Length: 12"}),
    get("video of no lesson", "/media/lessons/lesson-999999.mp4").status(404),
    get("video of a header row", "/media/lessons/lesson-1001.mp4").status(404),
    // A lesson is served under its one name only: each other spelling would make and keep a video of its own.
    get("lesson name zero-padded", "/media/lessons/lesson-01002.mp4").status(404),
    get("lesson name padded long", "/media/lessons/lesson-0000001002.mp4").status(404),
    get("free lesson name zero-padded", "/media/lessons/lesson-free-02.mp4").status(404),
    get("missing picture", "/media/pictures/none.jpg").status(404),

    // Profile and its update (on demo3, whose password changes).
    post("profile", "/v1/basic", {{"k", "${k1}"}, {"id", ""}})
        .rows(1)
        .fields("image name sex birthday email address")
        .has({R"(fieldtype="date")", R"(birthday="20080915")", R"(sex="0")"})
        .keep("learnerPicture", "image"),
    get("learner picture", "${learnerPicture}").picture("120x120"),
    post("profile without birthday", "/v1/basic", {{"k", "${k3}"}, {"id", ""}})
        .rows(1)
        .has({R"(name="王芳")"})
        .lacks({" birthday="}),
    post("update, wrong old password", "/v1/update", update("${k3}", "nope", "x", ""))
        .rows(1)
        .fields("status k msg")
        .has({R"(status="0")", R"(msg="旧口令不正确")"}),
    post("update, day first", "/v1/update", update("${k3}", "demo3pw", "x", "03/02/2001"))
        .rows(1)
        .has({R"(status="0")", "生日格式不正确"}),
    post("update", "/v1/update", update("${k3}", "demo3pw", "新 口令&=+", "2001/2/3"))
        .rows(1)
        .has({R"(status="1")"})
        .keep("k3new", "k"),
    post("key replaced by the update", "/v1/basic", {{"k", "${k3}"}, {"id", ""}}).rows(0),
    post("updated profile", "/v1/basic", {{"k", "${k3new}"}, {"id", ""}})
        .rows(1)
        .has({R"(name="王芳芳")", R"(birthday="20010203")", R"(address="杭州市 西湖区")"}),
    post("new password", "/v1/login", login("demo3", "新 口令&=+")).rows(1).has({R"(status="0")"}),

    // HTTP errors.
    post("missing field", "/v1/course", {{"k", "${k1}"}}).status(400),
    post("field not UTF-8", "/v1/room", {{"k", "\xff\xfe"}}).status(400),
    post("unknown endpoint", "/v1/nothing", {{"k", "${k1}"}}).status(404),
    get("not a POST", "/v1/room").status(405),

    post("gzip", "/v1/course", {{"k", "${k1}"}, {"sid", "202"}})
        .gzip()
        .rows(1000)
        .has({"Content-Encoding: gzip"}),

    // Idle keys lapse (on a service whose keys live one second and whose media have an address of their own).
    post("short-lived key", "/v1/login", login("demo1", "demo1pw"))
        .on(Target::ShortIdle)
        .rows(1)
        .keep("kShort", "k"),
    post("key in use, media elsewhere", "/v1/room", {{"k", "${kShort}"}})
        .on(Target::ShortIdle)
        .rows(2)
        .has({R"(face="http://media.invalid/demo/media/pictures/room-1.jpg")"}),
    post("key after idling", "/v1/room", {{"k", "${kShort}"}})
        .on(Target::ShortIdle)
        .afterIdling(2)
        .rows(0)
        .fields(roomFields),
};

// Turns a step into one HTTP request. The result may hold a transport error instead of an answer,
// so the caller must test it before reading it.
httplib::Result send(httplib::Client& client, const Step& step,
                     const std::map<std::string, std::string>& vars) {
    // Stated on every request, so that a step without gzip() asks for an uncompressed body.
    httplib::Headers headers = {{"Accept-Encoding", step.gzipped ? "gzip, deflate" : "identity"}};
    for (const auto& [name, value] : step.requestHeaders)
        headers.emplace(name, value);
    std::string path = expand(step.path, vars);
    // Media addresses arrive absolute; the client already holds the host.
    if (path.rfind("http", 0) == 0) path = path.substr(path.find('/', path.find("//") + 2));
    if (step.method == "GET") return client.Get(path, headers);
    return client.Post(path, headers, formBody(step.form, vars), "application/x-www-form-urlencoded");
}

} // namespace

// Starts both services, plays all steps in order against them and stops them. An EXPECT that fails
// lets the run go on; a failed ASSERT ends it, since later steps would build on something that is
// not there.
TEST(DemoService, AnswersEveryEndpointFromItsSeed) {
    ServiceProcess mainService({"--min-version", "1.0.0.2"});
    // The media base ends in a slash, and the room step on this service expects the picture
    // address to join it without a second one.
    ServiceProcess shortIdleService({"--session-idle", "1", "--media-base", "http://media.invalid/demo/"});
    const std::string loopback = "http://127.0.0.1:";
    // This must hold before the next line, which cuts the port off behind the prefix and reads it
    // as a number.
    ASSERT_EQ(mainService.address().rfind(loopback, 0), 0u) << mainService.address();
    ASSERT_GT(std::stoi(mainService.address().substr(loopback.size())), 0);
    ASSERT_FALSE(shortIdleService.address().empty());
    httplib::Client mainClient(mainService.address());
    httplib::Client shortIdleClient(shortIdleService.address());
    for (auto* client : {&mainClient, &shortIdleClient}) {
        // Leaves the body as it was sent, so that the test can see the gzip encoding and unpack it
        // itself.
        client->set_decompress(false);
        // A lesson video is made on its first request, which takes seconds, more under a sanitizer.
        client->set_read_timeout(120);
    }

    std::map<std::string, std::string> vars = {{"base", mainService.address()}};
    for (const Step& step : steps) {
        // Adds the step's name to the messages of any check that fails in this round.
        SCOPED_TRACE(step.what);
        if (step.idleSecondsBefore > 0)
            std::this_thread::sleep_for(std::chrono::seconds(step.idleSecondsBefore));
        auto result = send(step.target == Target::Main ? mainClient : shortIdleClient, step, vars);
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        EXPECT_EQ(result->status, step.httpStatus);

        const bool gzipped = result->get_header_value("Content-Encoding") == "gzip";
        // Checked both ways: a compressed answer to a step that did not ask for one fails too.
        EXPECT_EQ(gzipped, step.gzipped);
        const std::string body = gzipped ? gunzip(result->body) : result->body;
        // Headers and unpacked body become one text, so an expected part may stand in either, and
        // an absent part must be in neither.
        std::string seen;
        for (const auto& [name, value] : result->headers)
            seen += name + ": " + value + "\n";
        seen += body;

        if (step.rowCount >= 0) {
            EXPECT_EQ(result->get_header_value("Content-Type"), "text/xml; charset=UTF-8");
            EXPECT_EQ(
                body.rfind(
                    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><DATAPACKET Version="2.0">)",
                    0),
                0u);
            // The space after "<ROW" keeps <ROWDATA> out of the count. Header rows are counted
            // like the others.
            EXPECT_EQ(count(body, "<ROW "), step.rowCount);
        }
        std::istringstream fields(step.fieldNames);
        for (std::string field; fields >> field;)
            EXPECT_EQ(count(body, "attrname=\"" + field + "\""), 1) << field;
        // Parts are expanded with the values kept so far, not with those this same answer is about
        // to give.
        for (const auto& part : step.parts)
            EXPECT_NE(seen.find(expand(part, vars)), std::string::npos) << part;
        for (const auto& part : step.absentParts)
            EXPECT_EQ(seen.find(expand(part, vars)), std::string::npos) << part;
        if (!step.jpegSize.empty()) {
            EXPECT_EQ(jpegDimensions(body), step.jpegSize);
        }
        for (const auto& [name, attribute] : step.kept) {
            vars[name] = firstRowValue(body, attribute);
            // Stops here, at the step that failed to deliver the value, rather than letting later
            // steps send an empty one.
            ASSERT_FALSE(vars[name].empty()) << name;
        }
    }

    EXPECT_EQ(mainService.stop(), 0);
    EXPECT_EQ(shortIdleService.stop(), 0);
}
