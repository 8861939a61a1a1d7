/*
 * Turns the command line into Options, reading it as pairs of a name and a value. The first
 * mistake ends the reading with a message in error, and a repeated option replaces the earlier
 * value. The required options are tested after the loop, so they may come in any order.
 */
#include "Options.h"

#include "Versions.h"

#include <charconv>

namespace demo {

const char* const usageText =
    "usage: qvl-demo-service --port N --data DIR [--min-version A.B.C.D] [--session-idle SECONDS]\n"
    "                        [--media-base URL]\n";

namespace {

std::optional<int> wholeNumber(const std::string& text, int lowest, int highest) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number in range: "80x" stops before the end, and an empty or
    // overflowing text sets ec.
    if (ec != std::errc{} || end != text.data() + text.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options options;
    // Port 0 is accepted and is also the default, so the value alone cannot tell whether the
    // option was given.
    bool havePort = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // Tested before the name is looked at, so a lone unknown word ends here too; hence the
        // double message.
        if (i + 1 >= args.size()) {
            error = "missing value or unknown option: " + name;
            return std::nullopt;
        }
        const std::string& value = args[++i];
        if (name == "--port") {
            auto port = wholeNumber(value, 0, 65535);
            if (!port) {
                error = "--port wants a number from 0 to 65535";
                return std::nullopt;
            }
            options.port = *port;
            havePort = true;
        } else if (name == "--data") {
            options.dataDir = value;
        } else if (name == "--min-version") {
            // Parsed only to test its form; the text itself is kept.
            if (!parseVersion(value)) {
                error = "--min-version wants four numbers joined by dots";
                return std::nullopt;
            }
            options.minVersion = value;
        } else if (name == "--session-idle") {
            auto seconds = wholeNumber(value, 1, 7 * 24 * 3600);
            if (!seconds) {
                error = "--session-idle wants a number of seconds from 1 to 604800";
                return std::nullopt;
            }
            options.sessionIdleSeconds = *seconds;
        } else if (name == "--media-base") {
            options.mediaBase = value;
            // Drops all trailing slashes, so "a/b//" becomes "a/b". A value of slashes alone ends
            // up empty, the same as not giving the option.
            while (!options.mediaBase.empty() && options.mediaBase.back() == '/')
                options.mediaBase.pop_back();
        } else {
            error = "unknown option: " + name;
            return std::nullopt;
        }
    }
    if (!havePort || options.dataDir.empty()) {
        error = "--port and --data are required";
        return std::nullopt;
    }
    return options;
}

} // namespace demo
