#pragma once

#include <vector>

#include "device/Notifications.h"

namespace qb {

// A page cannot schedule notifications for later, so the browser keeps them in the store instead: the channels and
// the pending notifications as one JSON text under kKey, in the shape of the desktop's notifications.json, written
// on every change and read back at start.
class WebNotifications : public NotificationService {
public:
    static constexpr const char* kKey = "qb.notifications";

    WebNotifications();

    void RegisterChannel(const NotificationChannel& channel) override;
    void Send(const Notification& notification) override;
    void CancelAll() override;
    std::vector<Notification> Pending() const override { return pending_; }

private:
    void Save() const;

    std::vector<NotificationChannel> channels_;
    std::vector<Notification> pending_;
};

}  // namespace qb
