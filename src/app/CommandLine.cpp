#include "CommandLine.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "OptionReader.h"
#include "base/Number.h"
#include "time/DateTime.h"

namespace quobble {

const char* Usage() {
    return "usage: quobble [--headless] [--resources DIR] [--data-dir DIR] [--seed N] [--now \"YYYY-MM-DD HH:MM:SS\"]\n"
           "               [--size WxH] [--run-for SECONDS] [--script FILE] [--screenshot FILE] [--dump-state]\n"
           "               [--dump-store] [--offline] [--leaderboard-url URL] [--ads fill|nofill|skip] [--log FILE]\n"
           "               [--scene NAME] [--autoplay] [--replay FILE [--expect-score N]]\n"
           "               [--record-dir DIR] [--build-id]\n"
           "  --autoplay     demo mode: the autopilot plays, taps through the menus and keeps playing\n"
           "  --replay FILE  plays a run's record: headless, prints its score, coins and state at once\n"
           "  --expect-score N  the score the replayed run claims: another one exits with 4\n"
           "  --record-dir DIR  writes each finished run's record there (run-N.qbr)\n"
           "  --build-id     prints the build's identity, which a record must carry to be replayed\n";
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
    // `check` converts and checks the value; `wants` says what a bad one should have been.
    const auto value = [](std::string option, std::string wants, auto check) {
        return [=](const std::string& v, std::string& e) {
            if (check(v)) return true;
            e = option + " " + wants + ", not '" + v + "'";
            return false;
        };
    };
    cli::OptionReader reader;
    reader.Flag({"--headless"}, o.headless)
        .Flag({"--dump-state"}, o.dumpState)
        .Flag({"--dump-store"}, o.dumpStore)
        .Flag({"--autoplay"}, o.autoplay)
        .Flag({"--offline"}, o.offline)
        .Flag({"--build-id"}, o.buildId)
        .Name("--replay", o.replay)
        .Name("--record-dir", o.recordDir)
        .Flag({"--help", "-h"}, o.help)
        .Name("--resources", o.resources)
        .Name("--data-dir", o.dataDir)
        .Name("--script", o.script)
        .Name("--screenshot", o.screenshot)
        .Text("--leaderboard-url", o.leaderboardUrl)
        .Name("--log", o.log)
        .Name("--scene", o.scene)
        .Value("--seed", value("--seed", "needs a whole number",
                               [&](const std::string& v) {
                                   unsigned long long n = 0;
                                   auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
                                   if (ec != std::errc() || p != v.data() + v.size()) return false;
                                   o.seed = n;
                                   return true;
                               }))
        .Value("--expect-score", value("--expect-score", "needs a whole number from 0",
                                       [&](const std::string& v) {
                                           int n = 0;
                                           auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
                                           if (ec != std::errc() || p != v.data() + v.size() || n < 0) return false;
                                           o.expectScore = n;
                                           return true;
                                       }))
        .Value("--now", value("--now", "needs \"YYYY-MM-DD HH:MM:SS\"",
                              [&](const std::string& v) {
                                  o.now = v;
                                  return qb::DateTime::Parse(v).has_value();
                              }))
        .Value("--size", value("--size", "needs WxH in pixels (16 to 8192)",
                               [&](const std::string& v) { return ParseSize(v, o.width, o.height); }))
        .Value("--run-for",
               value("--run-for", "needs a number of seconds from 0 to " + std::to_string(static_cast<int>(kMaxRunFor)),
                     [&](const std::string& v) {
                         double s = 0;
                         // inf and nan parse as numbers; neither, nor years of seconds, is a run that ends.
                         if (!ParseNumber(v, s) || !std::isfinite(s) || s < 0 || s > kMaxRunFor) return false;
                         o.runFor = s;
                         return true;
                     }))
        .Value("--ads", value("--ads", "takes fill, nofill or skip", [&](const std::string& v) {
                   o.ads = v;
                   return v == "fill" || v == "nofill" || v == "skip";
               }));
    if (!reader.Read(args, error)) return false;
    if (o.expectScore && o.replay.empty()) {
        error = "--expect-score needs --replay FILE";
        return false;
    }
    return true;
}

}  // namespace quobble
