/*
 * Checks which reminder is scheduled at a start of the game, when it fires and how the stored
 * counter moves on. Reminders sets up a scene, a simulated clock and a device that records
 * notifications; the tests then call LocalNotifications and look at what is pending. Since the
 * clock stands at kNow, fire times can be compared exactly. ReminderSet and DailyGiftSet share one
 * pending slot, so the later call replaces the earlier one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../economy/EconomyScene.h"
#include "services/LocalNotifications.h"
#include "storage/Store.h"
#include "time/Clock.h"

using namespace quobble;
using quobble::test::GameScene;
using quobble::test::PendingNotifications;

namespace {

const qb::DateTime kNow = *qb::DateTime::Parse("2026-12-23 12:00:00");

// Texts are numbered from 0, so a test can tell from the text which entry was picked. `timeout` is
// in hours; the gift's 12 differs from the reminders' timeouts, which shows whose time was used.
Data ReminderRecord(int texts, int timeout, bool random) {
    Data d;
    for (int i = 0; i < texts; ++i)
        d.notificationList.push_back({"Title " + std::to_string(i), "Text " + std::to_string(i)});
    d.reminderNotifications = {timeout, random};
    d.dailyGiftNotifications = {"Gift ready", "Come and take it"};
    d.dailyGifts.rewardTimeout = 12;
    return d;
}

// The record and a device that keeps what it is sent, on a clock at kNow.
struct Reminders {
    // The scene comes first, then the clock and the device. The plain pointer is taken before the
    // move and is usable until the destructor takes the device out of Notifications.
    explicit Reminders(Data record) : scene(quobble::test::CoreFixtures(std::move(record))) {
        qb::Clock::UseSimulated(kNow);
        auto service = std::make_unique<PendingNotifications>();
        device = service.get();
        qb::Notifications::Set(std::move(service));
    }
    ~Reminders() { qb::Notifications::Set(nullptr); }

    GameScene scene;
    PendingNotifications* device = nullptr;
};

TEST(Reminders, OrderedTextsFollowTheListOneAStartAndWrapPastItsEnd) {
    Reminders r(ReminderRecord(3, 24, false));
    const char* expected[] = {"Text 0", "Text 1", "Text 2", "Text 0", "Text 1"};
    for (int start = 0; start < 5; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        LocalNotifications::ReminderSet();
        ASSERT_EQ(r.device->pending.size(), 1u);  // the one before is cancelled
        const qb::Notification& n = r.device->pending[0];
        EXPECT_EQ(n.text, expected[start]);
        // Character 5 of the text is its digit: "Text 2" gives '2' and so "Title 2". This works
        // for up to ten texts.
        EXPECT_EQ(n.title, std::string("Title ") + expected[start][5]);
        EXPECT_EQ(n.fireTime, kNow.AddHours(24));
        EXPECT_EQ(n.channel, "android");
        EXPECT_EQ(n.smallIcon, "icon_s");
        EXPECT_EQ(n.largeIcon, "icon_l");
        // The counter is stored unwrapped and brought into range when read: at the fourth start it
        // is 3, which picks text 0 of three, and 4 is stored.
        EXPECT_EQ(qb::Store::GetInt("NotificationNumber"), start + 1);
    }
    // The channel is registered before every scheduling.
    ASSERT_EQ(r.device->channels.size(), 5u);
    const qb::NotificationChannel& c = r.device->channels.back();
    EXPECT_EQ(c.id, "android");
    EXPECT_EQ(c.name, "Android Channel");
    EXPECT_EQ(c.description, "Android notification channel");
    EXPECT_EQ(c.importance, 4);
}

TEST(Reminders, RandomTextsLeaveTheCounterAlone) {
    Reminders r(ReminderRecord(4, 6, true));
    qb::Store::SetInt("NotificationNumber", 2);
    std::vector<std::string> seen;
    // With even draws, one given text of the four is missed in 40 tries about once in 100,000
    // runs, (3/4)^40, so the check below hardly ever fails by chance.
    for (int start = 0; start < 40; ++start) {
        LocalNotifications::ReminderSet();
        ASSERT_EQ(r.device->pending.size(), 1u);
        seen.push_back(r.device->pending[0].text);
        EXPECT_EQ(r.device->pending[0].fireTime, kNow.AddHours(6));
    }
    EXPECT_EQ(qb::Store::GetInt("NotificationNumber"), 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(std::find(seen.begin(), seen.end(), "Text " + std::to_string(i)), seen.end()) << i;
}

TEST(Reminders, EdgeCasesOfTheListAndTheTimeout) {
    struct Case {
        const char* what;
        int texts, timeout;
        bool random;
        int stored;        // "NotificationNumber" before
        const char* text;  // null: nothing scheduled
        int storedAfter;
    };
    // A counter of 7 with three texts picks 7 % 3 = 1 and stores 8. A negative one cannot go
    // through the remainder, as -5 % 3 is -2 in C++; it starts over at text 0 and stores 1. An
    // empty list leaves the counter alone.
    const Case cases[] = {
        {"empty list, ordered", 0, 24, false, 0, nullptr, 0},
        {"empty list, random", 0, 24, true, 0, nullptr, 0},
        {"timeout 0 fires now", 2, 0, false, 0, "Text 0", 1},
        {"counter far past the end", 3, 24, false, 7, "Text 1", 8},
        {"negative counter", 3, 24, false, -5, "Text 0", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reminders r(ReminderRecord(c.texts, c.timeout, c.random));
        qb::Store::SetInt("NotificationNumber", c.stored);
        // A notification already pending stays when there is nothing to replace it with.
        r.device->pending.push_back({"Earlier", "Earlier", "", "", kNow, "android"});
        LocalNotifications::ReminderSet();
        ASSERT_EQ(r.device->pending.size(), 1u);
        EXPECT_EQ(r.device->pending[0].text, c.text ? c.text : "Earlier");
        if (c.text) {
            EXPECT_EQ(r.device->pending[0].fireTime, kNow.AddHours(c.timeout));
        }
        EXPECT_EQ(qb::Store::GetInt("NotificationNumber"), c.storedAfter);
    }
}

// The gift notice does not move the counter: the first reminder leaves it at 1, and the reminder
// after the notice is "Text 1".
TEST(Reminders, TheDailyGiftNoticeReplacesThePendingReminder) {
    Reminders r(ReminderRecord(3, 24, false));
    LocalNotifications::ReminderSet();
    LocalNotifications::DailyGiftSet();
    ASSERT_EQ(r.device->pending.size(), 1u);
    EXPECT_EQ(r.device->pending[0].title, "Gift ready");
    EXPECT_EQ(r.device->pending[0].text, "Come and take it");
    EXPECT_EQ(r.device->pending[0].fireTime, kNow.AddHours(12));
    // The next start's reminder replaces the notice in turn.
    LocalNotifications::ReminderSet();
    ASSERT_EQ(r.device->pending.size(), 1u);
    EXPECT_EQ(r.device->pending[0].text, "Text 1");
}

}  // namespace
