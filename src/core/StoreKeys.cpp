#include "StoreKeys.h"

#include <array>
#include <map>
#include <string_view>

namespace quobble::StoreKeys {

namespace {

constexpr std::array<std::string_view, 29> kFixedKeys = {
    "Highscore",
    "Wallet",
    "Gems",
    "Deaths",
    "GiftTimer",
    "DailyGiftNumber",
    "DailyGiftPreviousTime",
    "FacebookReward",
    "TwitterReward",
    "InstagramReward",
    "SelectedVehicle",
    "PackOne",
    "RateGame",
    "NewSettings",
    "MusicVolume",
    "SoundVolume",
    "Vibration",
    "JumpButton",
    "Username",
    "PlayerID",
    "RewardedVideoType",
    "bannerDelay",
    "interstitialsDelay",
    "NotificationNumber",
    "AchievementsMark",
    "ChallengesMark",
    "GiftsMark",
    "RewardCoins",
    "RewardGems",
};

// "PlayerVehicle", decimal digits, "Purchased": a vehicle's ownership flag.
bool IsVehicleKey(std::string_view key) {
    constexpr std::string_view head = "PlayerVehicle", tail = "Purchased";
    // The strict size test demands at least one digit and keeps head and tail from overlapping.
    // Head and tail take 13 and 9 characters, so "PlayerVehicle12Purchased" with its 24 leaves
    // "12" to check, while "PlayerVehiclePurchased" with 22 is no vehicle key.
    if (key.size() <= head.size() + tail.size() || !key.starts_with(head) || !key.ends_with(tail)) return false;
    for (char c : key.substr(head.size(), key.size() - head.size() - tail.size()))
        if (c < '0' || c > '9') return false;
    return true;
}

bool IsFixedKey(std::string_view key) {
    for (std::string_view k : kFixedKeys)
        if (k == key) return true;
    return IsVehicleKey(key);
}

}  // namespace

bool CheckNames(const Data& data, std::string& error) {
    // Each key taken so far, with the field that took it.
    std::map<std::string, std::string> taken;
    auto claim = [&](const std::string& key, const std::string& field, const std::string& what) {
        // A row without a name is never advanced by name, so it writes no key.
        if (key.empty()) return true;
        if (IsFixedKey(key)) {
            error = field + ": " + what + " \"" + key + "\" is a fixed store key";
            return false;
        }
        // emplace leaves an existing entry alone, so `it` then points at the field that claimed
        // the key first, and the message can name both sides.
        const auto [it, fresh] = taken.emplace(key, field);
        if (!fresh) {
            error = field + ": " + what + " \"" + key + "\" is already the store key of " + it->second;
            return false;
        }
        return true;
    };
    for (std::size_t i = 0; i < data.achievements.size(); ++i) {
        const std::string field = "achievements[" + std::to_string(i) + "].name";
        if (!claim(data.achievements[i].name, field, "the name")) return false;
    }
    for (std::size_t i = 0; i < data.challenges.size(); ++i) {
        const std::string field = "challenges[" + std::to_string(i) + "].name";
        const std::string& name = data.challenges[i].name;
        // Without this skip a nameless challenge would still claim the bare key "Reward", and a
        // second nameless one would be reported as a clash.
        if (name.empty()) continue;
        // The reward key is claimed whether or not the challenge gives a reward. An achievement
        // called "DriftReward" therefore clashes with a challenge called "Drift".
        if (!claim(name, field, "the name") || !claim(name + "Reward", field, "the reward key")) return false;
    }
    return true;
}

}  // namespace quobble::StoreKeys
