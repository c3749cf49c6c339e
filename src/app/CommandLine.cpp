/*
 * Turns the command's arguments into Options in one pass from left to right, stopping at the first
 * bad one with a message in `error`. Each option is matched by its exact text, and those that take
 * a value pull in the following argument through two small helpers inside the loop. Results go
 * straight into the caller's Options, so after a false return it holds whatever was read before
 * the failure and should not be used. When an option is repeated, the last one wins.
 */
#include "CommandLine.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/Number.h"
#include "time/DateTime.h"

namespace quobble {

const char* Usage() {
    return "usage: quobble [--headless] [--resources DIR] [--data-dir DIR] [--seed N] [--now \"YYYY-MM-DD HH:MM:SS\"]\n"
           "               [--size WxH] [--run-for SECONDS] [--script FILE] [--screenshot FILE] [--dump-state]\n"
           "               [--dump-store] [--offline] [--leaderboard-url URL] [--ads fill|nofill|skip] [--log FILE]\n"
           "               [--scene NAME] [--autoplay]\n"
           "  --autoplay  demo mode: the autopilot plays, taps through the menus and keeps playing\n";
}

namespace {

// Succeeds only when the whole text is used up, so "12s" fails although a number was read from its
// start. `out` may already be changed then.
bool ParseNumber(const std::string& s, double& out) {
    auto [p, ec] = qb::ParseDouble(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Reads both numbers around the first 'x' and requires each to end exactly at its boundary:
// "540x960" gives 540 and 960, while "540x" and "540x960x2" fail. The range is tested last, after
// `w` and `h` have been written, so a refused size can still have changed them.
bool ParseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find('x');
    if (x == std::string::npos) return false;
    auto [p1, e1] = std::from_chars(s.data(), s.data() + x, w);
    auto [p2, e2] = std::from_chars(s.data() + x + 1, s.data() + s.size(), h);
    return e1 == std::errc() && e2 == std::errc() && p1 == s.data() + x && p2 == s.data() + s.size() && w >= 16 &&
           h >= 16 && w <= 8192 && h <= 8192;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A value that is another option ("--log --headless") means the value was left out.
        auto value = [&](std::string& v) {
            // A single dash passes, so "--run-for -5" reaches the range check and gets its more
            // exact message.
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                error = "option " + a + " needs a value";
                if (i + 1 < args.size()) error += ", not the option '" + args[i + 1] + "'";
                return false;
            }
            // Moving the loop's own index keeps the value from being read as the next option. `a`
            // still refers to the option's name, so later messages name the right one.
            v = args[++i];
            return true;
        };
        // Files, folders and the scene: an empty name would quietly mean the default.
        auto name = [&](std::string& v) {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "option " + a + " needs a name, not an empty text";
                return false;
            }
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--dump-state") {
            o.dumpState = true;
        } else if (a == "--dump-store") {
            o.dumpStore = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later in the line still makes the call
            // fail.
            o.help = true;
        } else if (a == "--resources") {
            if (!name(o.resources)) return false;
        } else if (a == "--data-dir") {
            if (!name(o.dataDir)) return false;
        } else if (a == "--script") {
            if (!name(o.script)) return false;
        } else if (a == "--screenshot") {
            if (!name(o.screenshot)) return false;
        } else if (a == "--leaderboard-url") {
            if (!value(o.leaderboardUrl)) return false;
        } else if (a == "--log") {
            if (!name(o.log)) return false;
        } else if (a == "--scene") {
            if (!name(o.scene)) return false;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            unsigned long long n = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // An empty text, a minus sign, trailing characters or a number too large for the type
            // all end up here.
            if (ec != std::errc() || p != v.data() + v.size()) {
                error = "--seed needs a whole number, not '" + v + "'";
                return false;
            }
            o.seed = n;
        } else if (a == "--now") {
            if (!value(o.now)) return false;
            // Only checks the form; the text itself is what Options keeps.
            if (!qb::DateTime::Parse(o.now)) {
                error = "--now needs \"YYYY-MM-DD HH:MM:SS\", not '" + o.now + "'";
                return false;
            }
        } else if (a == "--size") {
            if (!value(v)) return false;
            if (!ParseSize(v, o.width, o.height)) {
                error = "--size needs WxH in pixels (16 to 8192), not '" + v + "'";
                return false;
            }
        } else if (a == "--run-for") {
            if (!value(v)) return false;
            double s = 0;
            // inf and nan parse as numbers; neither, nor years of seconds, is a run that ends.
            if (!ParseNumber(v, s) || !std::isfinite(s) || s < 0 || s > kMaxRunFor) {
                error = "--run-for needs a number of seconds from 0 to " +
                        std::to_string(static_cast<int>(kMaxRunFor)) + ", not '" + v + "'";
                return false;
            }
            o.runFor = s;
        } else if (a == "--ads") {
            if (!value(o.ads)) return false;
            if (o.ads != "fill" && o.ads != "nofill" && o.ads != "skip") {
                error = "--ads takes fill, nofill or skip, not '" + o.ads + "'";
                return false;
            }
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}

}  // namespace quobble
