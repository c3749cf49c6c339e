#include "WebNotifications.h"

#include <nlohmann/json.hpp>

#include "base/Log.h"
#include "storage/Store.h"

namespace qb {

WebNotifications::WebNotifications() {
    const std::string text = Store::GetString(kKey);
    if (text.empty()) return;
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Warning(std::string("The stored ") + kKey + " is not a notifications record; starting with none");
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

void WebNotifications::Save() const {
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
    Store::SetString(kKey, j.dump());
}

void WebNotifications::RegisterChannel(const NotificationChannel& channel) {
    std::erase_if(channels_, [&](const NotificationChannel& c) { return c.id == channel.id; });
    channels_.push_back(channel);
    Save();
}

void WebNotifications::Send(const Notification& notification) {
    pending_.push_back(notification);
    Save();
}

void WebNotifications::CancelAll() {
    pending_.clear();
    Save();
}

}  // namespace qb
