#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "device/Notifications.h"

namespace qb {

// The text of notifications.json, the local notification service's channels and pending notifications:
// {"channels": [{"id", "name", "description", "importance"}],
//  "pending": [{"title", "text", "smallIcon", "largeIcon", "fireTime": "yyyy-MM-dd HH:mm:ss", "channel"}]}.
class NotificationsFile {
public:
    struct Contents {
        std::vector<NotificationChannel> channels;
        std::vector<Notification> pending;
    };

    // Reads the file's text. A field left out takes its empty value and keys it does not know are passed over; a
    // value of another type, or a fire time that is missing or no date, makes it no notifications file: false, with
    // one line saying what is wrong.
    static bool Parse(std::string_view text, Contents& out, std::string& error);
    // What the game writes is a few kilobytes nested three levels deep; a file far beyond either is refused
    // before it is parsed, so its size never turns into memory.
    static constexpr std::size_t kMaxBytes = 1 << 20;
    static constexpr int kMaxDepth = 16;
    // The text Parse reads back as `contents`.
    static std::string Write(const Contents& contents);
};

}  // namespace qb
