#pragma once

#include "time/DateTime.h"

namespace quobble {

struct NotificationsList;

// The game's local notifications, one pending at a time on the single channel "android". So far the daily-gift
// notice; the come-back reminder joins it with the start menu.
class LocalNotifications {
public:
    // The daily gift is ready again rewardTimeout hours from now.
    static void DailyGiftSet();
    // Clears every pending notification of the game, registers the channel and schedules this one.
    static void SetAndroidNotification(const NotificationsList& message, qb::DateTime fireDate);
};

}  // namespace quobble
