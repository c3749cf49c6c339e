#pragma once

#include <filesystem>
#include <vector>

#include "device/Notifications.h"

namespace qb {

// Channels and pending notifications kept in notifications.json in the data folder (NotificationsFile), rewritten
// whole on every change. A file that is not a notifications file is moved aside with a warning, as
// notifications.json.broken-<yyyyMMdd-HHmmss>, and the service starts with none.
class LocalNotifications : public NotificationService {
public:
    explicit LocalNotifications(const std::filesystem::path& dataDir);

    void RegisterChannel(const NotificationChannel& channel) override;
    void Send(const Notification& notification) override;
    void CancelAll() override;
    std::vector<Notification> Pending() const override { return pending_; }

private:
    void Save() const;

    std::filesystem::path file_;
    std::vector<NotificationChannel> channels_;
    std::vector<Notification> pending_;
};

}  // namespace qb
