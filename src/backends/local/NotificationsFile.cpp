#include "NotificationsFile.h"

#include <climits>
#include <nlohmann/json.hpp>

#include "base/JsonText.h"
#include "base/Text.h"

namespace qb {

namespace {

using nlohmann::json;

// Reads the fields of one object of the file, stopping at the first one of the wrong type.
class Fields {
public:
    Fields(const json& object, std::string where, std::string& error)
        : object_(object), where_(std::move(where)), error_(error) {}

    bool Text(const char* name, std::string& out) {
        const auto it = object_.find(name);
        if (it == object_.end()) return true;
        if (!it->is_string()) return Fail(name, "a text");
        out = it->get<std::string>();
        return true;
    }

    bool Int(const char* name, int& out) {
        const auto it = object_.find(name);
        if (it == object_.end()) return true;
        if (!it->is_number_integer() || (it->is_number_unsigned() && it->get<unsigned long long>() > INT_MAX) ||
            (!it->is_number_unsigned() && (it->get<long long>() < INT_MIN || it->get<long long>() > INT_MAX)))
            return Fail(name, "an integer");
        out = it->get<int>();
        return true;
    }

    // Needed: a pending notification without its fire time is no notification.
    bool Time(const char* name, DateTime& out) {
        std::string text;
        if (!Text(name, text)) return false;
        const auto when = DateTime::Parse(text);
        if (!when) return Fail(name, "a date and time \"yyyy-MM-dd HH:mm:ss\"");
        out = *when;
        return true;
    }

private:
    bool Fail(const char* name, const char* expected) {
        const auto it = object_.find(name);
        error_ = where_ + "." + name + ": expected " + expected + ", found " +
                 (it == object_.end() ? std::string("nothing") : JsonText::Brief(*it));
        return false;
    }

    const json& object_;
    std::string where_;
    std::string& error_;
};

// The objects of one list of the file; false with `error` set when the list or an item is not what it must be.
template <class Read>
bool Items(const json& j, const char* list, std::string& error, Read read) {
    const auto it = j.find(list);
    if (it == j.end()) return true;
    if (!it->is_array()) {
        error = std::string(list) + ": expected a list, found " + JsonText::Brief(*it);
        return false;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        const json& item = (*it)[i];
        const std::string where = std::string(list) + "[" + std::to_string(i) + "]";
        if (!item.is_object()) {
            error = where + ": expected an object, found " + JsonText::Brief(item);
            return false;
        }
        Fields fields(item, where, error);
        if (!read(fields)) return false;
    }
    return true;
}

}  // namespace

bool NotificationsFile::Parse(std::string_view text, Contents& out, std::string& error) {
    if (text.size() > kMaxBytes) {
        error = "larger than " + std::to_string(kMaxBytes) + " bytes";
        return false;
    }
    json j;
    std::string problem;
    if (!JsonText::Parse(text, kMaxDepth, j, problem)) {
        error = OneLine("not valid JSON, " + problem);
        return false;
    }
    if (!j.is_object()) {
        error = "expected an object, found " + JsonText::Brief(j);
        return false;
    }
    Contents read;
    const bool ok =
        Items(j, "channels", error,
              [&](Fields& f) {
                  NotificationChannel c;
                  if (!f.Text("id", c.id) || !f.Text("name", c.name) || !f.Text("description", c.description) ||
                      !f.Int("importance", c.importance))
                      return false;
                  read.channels.push_back(std::move(c));
                  return true;
              }) &&
        Items(j, "pending", error, [&](Fields& f) {
            Notification n;
            if (!f.Text("title", n.title) || !f.Text("text", n.text) || !f.Text("smallIcon", n.smallIcon) ||
                !f.Text("largeIcon", n.largeIcon) || !f.Time("fireTime", n.fireTime) || !f.Text("channel", n.channel))
                return false;
            read.pending.push_back(std::move(n));
            return true;
        });
    if (!ok) {
        error = OneLine(error);
        return false;
    }
    out = std::move(read);
    return true;
}

std::string NotificationsFile::Write(const Contents& contents) {
    json j = {{"channels", json::array()}, {"pending", json::array()}};
    for (const auto& c : contents.channels)
        j["channels"].push_back(
            {{"id", c.id}, {"name", c.name}, {"description", c.description}, {"importance", c.importance}});
    for (const auto& n : contents.pending)
        j["pending"].push_back({{"title", n.title},
                                {"text", n.text},
                                {"smallIcon", n.smallIcon},
                                {"largeIcon", n.largeIcon},
                                {"fireTime", n.fireTime.ToString()},
                                {"channel", n.channel}});
    // Texts the game was handed may not be UTF-8; they are written with replacement characters, not refused.
    return j.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace qb
