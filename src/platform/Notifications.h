#pragma once

#include <string>
#include <vector>

#include "DateTime.h"

namespace qb {

// Local notifications on notification channels, kept in notifications.json in the data folder.
struct NotificationChannel {
    std::string id, name, description;
    int importance = 3;
};

struct Notification {
    std::string title, text, smallIcon, largeIcon;
    DateTime fireTime;
    std::string channel;
};

class Notifications {
public:
    static void SetFolder(const std::string& dataDir);
    static void RegisterChannel(const NotificationChannel& channel);
    static void Send(const Notification& notification);
    static void CancelAll();
    static std::vector<Notification> Pending();
};

}  // namespace qb
