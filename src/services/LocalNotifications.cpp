/*
 * Schedules the game's local notifications from the loaded data. ReminderSet picks a text by a
 * stored counter or at random, DailyGiftSet builds its own, and both hand over to
 * SetAndroidNotification, which replaces whatever was pending. A reminder and a gift notice
 * therefore displace each other, and the later call wins.
 */
#include "LocalNotifications.h"

#include <climits>

#include "base/Random.h"
#include "core/GameLog.h"
#include "core/Initialization.h"
#include "device/Notifications.h"
#include "storage/Store.h"
#include "time/Clock.h"

namespace quobble {

namespace {
constexpr int kImportanceHigh = 4;
}

void LocalNotifications::ReminderSet() {
    const Data* data = Initialization::data.get();
    if (!data) return;
    const auto& texts = data->notificationList;
    if (texts.empty()) {
        GameLog::Tagged("Notifications", "No reminder texts: nothing scheduled");
        return;
    }
    const int count = static_cast<int>(texts.size());
    const qb::DateTime fireTime = qb::Clock::Now().AddHours(data->reminderNotifications.timeout);
    if (data->reminderNotifications.random) {
        SetAndroidNotification(texts[qb::Random::Range(0, count)], fireTime);
        return;
    }
    // The counter only grows; past the end of the list the texts start again from the first. A negative stored
    // value (a hand-edited store) counts from the first text too.
    const int number = qb::Store::GetInt("NotificationNumber");
    // With three texts, a stored 4 gives 4 % 3 = 1, the second text.
    SetAndroidNotification(texts[number > 0 ? number % count : 0], fireTime);
    // A negative counter moves to 1 because the first text has just been used; at INT_MAX it stays
    // put, since adding one would overflow.
    qb::Store::SetInt("NotificationNumber", number < 0 ? 1 : number < INT_MAX ? number + 1 : number);
}

void LocalNotifications::DailyGiftSet() {
    const Data* data = Initialization::data.get();
    if (!data) return;
    const NotificationsList notice{data->dailyGiftNotifications.title, data->dailyGiftNotifications.message};
    SetAndroidNotification(notice, qb::Clock::Now().AddHours(data->dailyGifts.rewardTimeout));
}

void LocalNotifications::SetAndroidNotification(const NotificationsList& message, qb::DateTime fireDate) {
    qb::Notifications::CancelAll();
    // Registered before Send, because the notification names this channel by its id and Android
    // does not show one whose channel is missing.
    qb::Notifications::RegisterChannel({"android", "Android Channel", "Android notification channel", kImportanceHigh});
    qb::Notification n;
    n.title = message.title;
    n.text = message.message;
    n.smallIcon = "icon_s";
    n.largeIcon = "icon_l";
    n.fireTime = fireDate;
    n.channel = "android";
    qb::Notifications::Send(n);
}

}  // namespace quobble
