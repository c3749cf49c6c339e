#include "local/LocalNotifications.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "base/Log.h"

namespace qb {

// Rewritten whole through a temporary file so a crash never leaves half a file.
void LocalNotifications::Save() const {
    nlohmann::json j = {{"channels", nlohmann::json::array()}, {"pending", nlohmann::json::array()}};
    for (auto& c : channels_)
        j["channels"].push_back(
            {{"id", c.id}, {"name", c.name}, {"description", c.description}, {"importance", c.importance}});
    for (auto& n : pending_)
        j["pending"].push_back({{"title", n.title},
                                {"text", n.text},
                                {"smallIcon", n.smallIcon},
                                {"largeIcon", n.largeIcon},
                                {"fireTime", n.fireTime.ToString()},
                                {"channel", n.channel}});
    auto tmp = file_;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << j.dump(2) << '\n';
        if (!out) {
            Log::Warning("cannot write " + tmp.string());
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file_, ec);
    if (ec) Log::Warning("cannot replace " + file_.string() + ": " + ec.message());
}

LocalNotifications::LocalNotifications(const std::filesystem::path& dataDir) : file_(dataDir / "notifications.json") {
    std::ifstream in(file_);
    if (!in) return;
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Warning(file_.string() + " is not a notifications file; starting with none");
        return;
    }
    for (auto& c : j.value("channels", nlohmann::json::array()))
        if (c.is_object())
            channels_.push_back(
                {c.value("id", ""), c.value("name", ""), c.value("description", ""), c.value("importance", 3)});
    for (auto& n : j.value("pending", nlohmann::json::array())) {
        if (!n.is_object()) continue;
        auto when = DateTime::Parse(n.value("fireTime", ""));
        if (!when) continue;
        pending_.push_back({n.value("title", ""), n.value("text", ""), n.value("smallIcon", ""),
                            n.value("largeIcon", ""), *when, n.value("channel", "")});
    }
}

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    // Drops every channel with this id first, so registering again replaces the old settings and
    // moves the channel to the end of the list.
    std::erase_if(channels_, [&](const NotificationChannel& c) { return c.id == channel.id; });
    channels_.push_back(channel);
    Save();
}

void LocalNotifications::Send(const Notification& notification) {
    pending_.push_back(notification);
    Save();
}

void LocalNotifications::CancelAll() {
    pending_.clear();
    Save();
}

}  // namespace qb
