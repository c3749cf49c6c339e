#include "device/Notifications.h"

namespace qb {

namespace {
std::unique_ptr<NotificationService>& Current() {
    static std::unique_ptr<NotificationService> service;
    return service;
}
}  // namespace

void Notifications::RegisterChannel(const NotificationChannel& channel) {
    if (Current()) Current()->RegisterChannel(channel);
}

void Notifications::Send(const Notification& notification) {
    if (Current()) Current()->Send(notification);
}

void Notifications::CancelAll() {
    if (Current()) Current()->CancelAll();
}

std::vector<Notification> Notifications::Pending() {
    // Without a service the list is empty, which looks the same as a service with nothing waiting.
    return Current() ? Current()->Pending() : std::vector<Notification>{};
}

void Notifications::Update(double dt) {
    if (Current()) Current()->Update(dt);
}

void Notifications::Set(std::unique_ptr<NotificationService> service) {
    Current() = std::move(service);
}

}  // namespace qb
