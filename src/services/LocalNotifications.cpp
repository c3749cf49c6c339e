#include "LocalNotifications.h"

#include "core/Initialization.h"
#include "device/Notifications.h"
#include "time/Clock.h"

namespace quobble {

namespace {
constexpr int kImportanceHigh = 4;
}

void LocalNotifications::DailyGiftSet() {
    const Data* data = Initialization::data.get();
    if (!data) return;
    const NotificationsList notice{data->dailyGiftNotifications.title, data->dailyGiftNotifications.message};
    SetAndroidNotification(notice, qb::Clock::Now().AddHours(data->dailyGifts.rewardTimeout));
}

void LocalNotifications::SetAndroidNotification(const NotificationsList& message, qb::DateTime fireDate) {
    qb::Notifications::CancelAll();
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
