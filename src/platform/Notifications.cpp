/*
 * Holds notification channels and pending notifications in memory and mirrors them to a JSON file.
 * SetFolder loads that file and should come first, as it discards what was held before.
 * RegisterChannel, Send and CancelAll each change the lists and then call Save, which rewrites the
 * whole file.
 */
#include "Notifications.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "Log.h"

namespace qb {

namespace {

struct State {
    std::filesystem::path file;
    std::vector<NotificationChannel> channels;
    std::vector<Notification> pending;
};

State& S() {
    static State s;
    return s;
}

// Rewritten whole through a temporary file so a crash never leaves half a file.
void Save() {
    State& s = S();
    // Before SetFolder there is no path, so changes stay in memory only.
    if (s.file.empty()) return;
    nlohmann::json j = {{"channels", nlohmann::json::array()}, {"pending", nlohmann::json::array()}};
    for (auto& c : s.channels)
        j["channels"].push_back(
            {{"id", c.id}, {"name", c.name}, {"description", c.description}, {"importance", c.importance}});
    for (auto& n : s.pending)
        j["pending"].push_back({{"title", n.title},
                                {"text", n.text},
                                {"smallIcon", n.smallIcon},
                                {"largeIcon", n.largeIcon},
                                {"fireTime", n.fireTime.ToString()},
                                {"channel", n.channel}});
    auto tmp = s.file;
    tmp += ".tmp";
    {
        // The stream closes at the end of this block, so the data is written out before the
        // rename.
        std::ofstream out(tmp, std::ios::trunc);
        out << j.dump(2) << '\n';
        if (!out) {
            Log::Warning("cannot write " + tmp.string());
            return;
        }
    }
    std::error_code ec;
    // The error_code form reports a failed rename as a warning instead of throwing.
    std::filesystem::rename(tmp, s.file, ec);
    if (ec) Log::Warning("cannot replace " + s.file.string() + ": " + ec.message());
}

}  // namespace

void Notifications::SetFolder(const std::string& dataDir) {
    State& s = S();
    // Clears the previous folder's channels and notifications before reading the new ones.
    s = {};
    s.file = std::filesystem::path(dataDir) / "notifications.json";
    std::ifstream in(s.file);
    if (!in) return;
    // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
    // check catches.
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Warning(s.file.string() + " is not a notifications file; starting with none");
        return;
    }
    for (auto& c : j.value("channels", nlohmann::json::array()))
        if (c.is_object())
            s.channels.push_back(
                {c.value("id", ""), c.value("name", ""), c.value("description", ""), c.value("importance", 3)});
    for (auto& n : j.value("pending", nlohmann::json::array())) {
        if (!n.is_object()) continue;
        auto when = DateTime::Parse(n.value("fireTime", ""));
        // An entry whose time can't be parsed is dropped, and the rest still load.
        if (!when) continue;
        s.pending.push_back({n.value("title", ""), n.value("text", ""), n.value("smallIcon", ""),
                             n.value("largeIcon", ""), *when, n.value("channel", "")});
    }
}

void Notifications::RegisterChannel(const NotificationChannel& channel) {
    auto& channels = S().channels;
    // Registering an id again replaces its channel instead of adding a second one, and moves it to
    // the end.
    std::erase_if(channels, [&](const NotificationChannel& c) { return c.id == channel.id; });
    channels.push_back(channel);
    Save();
}

void Notifications::Send(const Notification& notification) {
    S().pending.push_back(notification);
    Save();
}

// Channels stay registered; only the pending notifications go.
void Notifications::CancelAll() {
    S().pending.clear();
    Save();
}

// Returns a copy, so later changes don't reach the caller's list.
std::vector<Notification> Notifications::Pending() {
    return S().pending;
}

}  // namespace qb
