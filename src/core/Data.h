#pragma once

#include <array>
#include <string>
#include <vector>

namespace quobble {

// The designers' configuration record (resources/Data/Data.json). Every record is a plain aggregate whose default
// member initialisers make a "new record": integers 0, booleans false, texts and references empty, lists empty. An
// integer that must be at least 1 (stars, scoreToReach, score, minStars) starts at 1 instead, so that a new record,
// and a file that leaves such a field out, passes the loader's own range checks.
// Sprites, clips and fonts are resource paths relative to resources/, e.g. "Sprites/Progress/StarOne.svg".
// Field order is the file's order; DataLoader reads and writes the fields by these names.

struct Active {
    bool achievements = false;
    bool challenges = false;
    bool gifts = false;
    bool dailyGift = false;
    bool builtinAds = false;
    bool adMob = false;
    bool textures = false;
    bool leaderboard = false;
    bool dailyGiftNotifications = false;
    bool reminderNotifications = false;
    bool sounds = false;
    bool music = false;
    bool rateGame = false;
    bool share = false;
    bool facebook = false;
    bool twitter = false;
    bool instagram = false;
};

struct Style {
    std::string boldFont;
    std::string regularFont;
};

struct Achievement {
    std::string name;
    std::string active;     // badge sprite while open
    std::string completed;  // badge sprite once reached
    std::string description;
    int stars = 1;  // 1..3, picks Sprites::achievementStars[stars - 1]
    int scoreToReach = 1;
    bool saveScore = false;  // true: progress adds up for good; false: best count within one run
};

struct Challenge {
    std::string image;
    std::string name;
    std::string description;
    int score = 1;
    bool giveReward = false;
    int reward = 0;
};

struct Leaderboards {
    std::string privateCode;
    std::string publicCode;
    int scoreAmount = 0;
};

struct Gifts {
    int rewardAmount = 0;
    int durationInMinutes = 0;
    bool showDoubleReward = false;
    bool showAdReward = false;
};

struct DailyGifts {
    int rewardTimeout = 0;  // hours
    bool doubleAdReward = false;
    bool loopReward = false;
    std::vector<int> dailyRewardAmount;
};

struct Advertisements {
    bool testMode = false;
    std::string androidAppID;
    std::string iphoneAppID;
    bool adBanner = false;
    int bannerDelay = 0;
    std::string androidBannerUnitID;
    std::string iphoneBannerUnitID;
    bool adInterstitials = false;
    int interstitialsDelay = 0;
    std::string androidInterstitialsUnitID;
    std::string iphoneInterstitialsUnitID;
    bool adVideoReward = false;
    std::string androidVideoRewardUnitID;
    std::string iphoneVideoRewardUnitID;
};

struct DailyGiftNotifications {
    std::string title;
    std::string message;
};

struct ReminderNotifications {
    int timeout = 0;  // hours
    bool random = false;
};

// Made from a title and a message: NotificationsList{title, message}.
struct NotificationsList {
    std::string title;
    std::string message;
};

struct Sounds {
    std::string buttonClick;
    std::string carSwitchLane;
    std::string carJump;
    std::string carCrash;
    std::string carHonk;
    std::string carBoost;
    std::string pickup;
    std::string reward;
    std::string unlocked;
    std::string completed;
};

struct Music {
    std::vector<std::string> gameMusic;
    std::string menuMusic;
    std::string pauseMusic;
    bool loopSong = false;
    bool shuffleSongs = false;
};

struct Bonus {
    int bonusChance = 0;  // 1 in bonusChance; 0 never
    int coinsToGetBonus = 0;
    int continueChance = 0;  // 1 in continueChance; 0 never
};

struct RateGame {
    int minStars = 1;
    std::string productName;
    bool getRateReward = false;
    int rateRewardAmount = 0;
};

struct SocialLinks {
    std::string facebookLink;
    std::string twitterLink;
    std::string instagramLink;
    bool getSocialReward = false;
    int socialRewardAmount = 0;
};

struct Settings {
    bool showLogs = false;
};

struct Sprites {
    std::array<std::string, 3> achievementStars;  // index = stars - 1
    std::string challengeActive;
    std::string challengeComplete;
    std::string challengeReward;
};

struct Data {
    Active active;
    Style style;
    std::vector<Achievement> achievements;
    std::vector<Challenge> challenges;  // addressed by position
    Leaderboards leaderboards;
    Gifts gifts;
    DailyGifts dailyGifts;
    Advertisements advertisements;
    DailyGiftNotifications dailyGiftNotifications;
    ReminderNotifications reminderNotifications;
    std::vector<NotificationsList> notificationList;
    Sounds sounds;
    Music music;
    Bonus bonus;
    RateGame rateGame;
    SocialLinks socialLinks;
    Settings settings;
    Sprites sprites;
};

}  // namespace quobble
