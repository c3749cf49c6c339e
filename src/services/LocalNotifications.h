#pragma once

#include "time/DateTime.h"

namespace quobble {

struct NotificationsList;

// The game's local notifications, one pending at a time on the single channel "android": the come-back reminder
// scheduled at every start of the main scene, and the daily-gift notice once a gift has been collected.
class LocalNotifications {
public:
    // The next reminder text, timeout hours from now: in list order (wrapping to the first text past the end) or at
    // random. With no texts in the list nothing is scheduled and the pending notification stays.
    static void ReminderSet();
    // The daily gift is ready again rewardTimeout hours from now.
    static void DailyGiftSet();
    // Clears every pending notification of the game, registers the channel and schedules this one.
    static void SetAndroidNotification(const NotificationsList& message, qb::DateTime fireDate);
};

}  // namespace quobble
