#pragma once

#include <memory>
#include <string>
#include <vector>

#include "time/DateTime.h"

namespace qb {

// Local notifications on notification channels.
struct NotificationChannel {
    std::string id, name, description;
    int importance = 3;
};

struct Notification {
    std::string title, text, smallIcon, largeIcon;
    DateTime fireTime;
    std::string channel;
};

// The device's notification service; the desktop's keeps them in a file of the data folder.
class NotificationService {
public:
    virtual ~NotificationService() = default;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    virtual void Send(const Notification& notification) = 0;
    virtual void CancelAll() = 0;
    virtual std::vector<Notification> Pending() const = 0;
    // Once a frame with its real seconds, for a service that delivers on the main thread.
    virtual void Update(double /*dt*/) {}
};

// The game's entry points. Until the application sets a service, nothing is scheduled.
class Notifications {
public:
    static void RegisterChannel(const NotificationChannel& channel);
    static void Send(const Notification& notification);
    static void CancelAll();
    static std::vector<Notification> Pending();
    static void Update(double dt);
    static void Set(std::unique_ptr<NotificationService> service);
};

}  // namespace qb
