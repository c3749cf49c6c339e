/*
 * Converts the configuration record to and from JSON. One Fields overload per record type, with
 * one shared by the two title and message types, passes names and members to a callback, and that
 * callback decides whether they are read, written or just compared by name. Reading recurses from
 * Data through nested records and lists, extends the path used in messages as it goes, and stops
 * at the first problem. LoadDataFile passes its text to ParseData, which passes the parsed JSON to
 * LoadData, and each adds its own part of the error text.
 */
#include "DataLoader.h"

#include <cerrno>
#include <climits>
#include <concepts>
#include <cstring>
#include <fstream>
#include <sstream>
#include <type_traits>
#include <utility>

#include "base/JsonText.h"
#include "base/Text.h"
#include "core/StoreKeys.h"

namespace quobble {

namespace {

using nlohmann::json;

// Every integer of the record is a count, an amount, minutes or hours, so none may be negative unless a field says
// otherwise.
struct Range {
    // Wider than int so that a value such as 3000000000 is compared as it stands and refused, not
    // wrapped to a negative int first.
    long long min = 0;
    long long max = INT_MAX;
};

// Removes const before comparing, so one overload serves reading into a record and writing from a
// const one. The exact match also keeps the Fields overloads from competing for the same type.
template <class R, class T>
concept RecordOf = std::same_as<std::remove_const_t<R>, T>;

// The one table of each record: field names in file order, with the range of integer fields that have one. Reading
// and writing both walk it, for const and mutable records alike.

template <RecordOf<Active> R, class F>
void Fields(R& r, F&& f) {
    // A field added to the struct must be added here too: otherwise a file that sets it is refused
    // as having an unknown field, and ToJson leaves it out.
    f("achievements", r.achievements);
    f("challenges", r.challenges);
    f("gifts", r.gifts);
    f("dailyGift", r.dailyGift);
    f("builtinAds", r.builtinAds);
    f("adMob", r.adMob);
    f("textures", r.textures);
    f("leaderboard", r.leaderboard);
    f("dailyGiftNotifications", r.dailyGiftNotifications);
    f("reminderNotifications", r.reminderNotifications);
    f("sounds", r.sounds);
    f("music", r.music);
    f("rateGame", r.rateGame);
    f("share", r.share);
    f("facebook", r.facebook);
    f("twitter", r.twitter);
    f("instagram", r.instagram);
}

template <RecordOf<Style> R, class F>
void Fields(R& r, F&& f) {
    f("boldFont", r.boldFont);
    f("regularFont", r.regularFont);
}

template <RecordOf<Achievement> R, class F>
void Fields(R& r, F&& f) {
    f("name", r.name);
    f("active", r.active);
    f("completed", r.completed);
    f("description", r.description);
    // The limit keeps stars - 1 inside the three achievementStars sprites: 3 gives index 2, and 4
    // is refused here.
    f("stars", r.stars, Range{1, 3});
    f("scoreToReach", r.scoreToReach, Range{1, INT_MAX});
    f("saveScore", r.saveScore);
}

template <RecordOf<Challenge> R, class F>
void Fields(R& r, F&& f) {
    f("image", r.image);
    f("name", r.name);
    f("description", r.description);
    f("score", r.score, Range{1, INT_MAX});
    f("giveReward", r.giveReward);
    f("reward", r.reward);
}

template <RecordOf<Leaderboards> R, class F>
void Fields(R& r, F&& f) {
    f("privateCode", r.privateCode);
    f("publicCode", r.publicCode);
    f("scoreAmount", r.scoreAmount);
}

template <RecordOf<Gifts> R, class F>
void Fields(R& r, F&& f) {
    f("rewardAmount", r.rewardAmount);
    f("durationInMinutes", r.durationInMinutes);
    f("showDoubleReward", r.showDoubleReward);
    f("showAdReward", r.showAdReward);
}

template <RecordOf<DailyGifts> R, class F>
void Fields(R& r, F&& f) {
    f("rewardTimeout", r.rewardTimeout);
    f("doubleAdReward", r.doubleAdReward);
    f("loopReward", r.loopReward);
    // The range reaches the items of a list, so a negative third amount is reported at
    // dailyGifts.dailyRewardAmount[2].
    f("dailyRewardAmount", r.dailyRewardAmount);
}

template <RecordOf<Advertisements> R, class F>
void Fields(R& r, F&& f) {
    f("testMode", r.testMode);
    f("androidAppID", r.androidAppID);
    f("iphoneAppID", r.iphoneAppID);
    f("adBanner", r.adBanner);
    f("bannerDelay", r.bannerDelay);
    f("androidBannerUnitID", r.androidBannerUnitID);
    f("iphoneBannerUnitID", r.iphoneBannerUnitID);
    f("adInterstitials", r.adInterstitials);
    f("interstitialsDelay", r.interstitialsDelay);
    f("androidInterstitialsUnitID", r.androidInterstitialsUnitID);
    f("iphoneInterstitialsUnitID", r.iphoneInterstitialsUnitID);
    f("adVideoReward", r.adVideoReward);
    f("androidVideoRewardUnitID", r.androidVideoRewardUnitID);
    f("iphoneVideoRewardUnitID", r.iphoneVideoRewardUnitID);
}

// Both types have the same two text fields, so one table serves them; a field added to only one of
// them needs a separate overload.
template <class R, class F>
requires RecordOf<R, DailyGiftNotifications> || RecordOf<R, NotificationsList>
void Fields(R& r, F&& f) {
    f("title", r.title);
    f("message", r.message);
}

template <RecordOf<ReminderNotifications> R, class F>
void Fields(R& r, F&& f) {
    f("timeout", r.timeout);
    f("random", r.random);
}

template <RecordOf<Sounds> R, class F>
void Fields(R& r, F&& f) {
    f("buttonClick", r.buttonClick);
    f("carSwitchLane", r.carSwitchLane);
    f("carJump", r.carJump);
    f("carCrash", r.carCrash);
    f("carHonk", r.carHonk);
    f("carBoost", r.carBoost);
    f("pickup", r.pickup);
    f("reward", r.reward);
    f("unlocked", r.unlocked);
    f("completed", r.completed);
}

template <RecordOf<Music> R, class F>
void Fields(R& r, F&& f) {
    f("gameMusic", r.gameMusic);
    f("menuMusic", r.menuMusic);
    f("pauseMusic", r.pauseMusic);
    f("loopSong", r.loopSong);
    f("shuffleSongs", r.shuffleSongs);
}

template <RecordOf<Bonus> R, class F>
void Fields(R& r, F&& f) {
    f("bonusChance", r.bonusChance);
    f("coinsToGetBonus", r.coinsToGetBonus);
    f("continueChance", r.continueChance);
}

template <RecordOf<RateGame> R, class F>
void Fields(R& r, F&& f) {
    f("minStars", r.minStars, Range{1, 5});
    f("productName", r.productName);
    f("getRateReward", r.getRateReward);
    f("rateRewardAmount", r.rateRewardAmount);
}

template <RecordOf<SocialLinks> R, class F>
void Fields(R& r, F&& f) {
    f("facebookLink", r.facebookLink);
    f("twitterLink", r.twitterLink);
    f("instagramLink", r.instagramLink);
    f("getSocialReward", r.getSocialReward);
    f("socialRewardAmount", r.socialRewardAmount);
}

template <RecordOf<Settings> R, class F>
void Fields(R& r, F&& f) {
    f("showLogs", r.showLogs);
}

template <RecordOf<Sprites> R, class F>
void Fields(R& r, F&& f) {
    f("achievementStars", r.achievementStars);
    f("challengeActive", r.challengeActive);
    f("challengeComplete", r.challengeComplete);
    f("challengeReward", r.challengeReward);
}

template <RecordOf<Data> R, class F>
void Fields(R& r, F&& f) {
    f("active", r.active);
    f("style", r.style);
    f("achievements", r.achievements);
    f("challenges", r.challenges);
    f("leaderboards", r.leaderboards);
    f("gifts", r.gifts);
    f("dailyGifts", r.dailyGifts);
    f("advertisements", r.advertisements);
    f("dailyGiftNotifications", r.dailyGiftNotifications);
    f("reminderNotifications", r.reminderNotifications);
    // The key is notificationList although the item type is NotificationsList; a file that uses
    // the type's spelling is refused.
    f("notificationList", r.notificationList);
    f("sounds", r.sounds);
    f("music", r.music);
    f("bonus", r.bonus);
    f("rateGame", r.rateGame);
    f("socialLinks", r.socialLinks);
    f("settings", r.settings);
    f("sprites", r.sprites);
}

// Does nothing, and exists so that the Record concept can ask whether Fields accepts a type. The
// default argument lets it take fields with and without a range.
struct IgnoreField {
    template <class M>
    void operator()(const char*, M&, Range = {}) const {}
};

// Holds for types that have a Fields table. Integers, texts and lists have none, which keeps the
// record overloads of Read and Write from being chosen for them.
template <class T>
concept Record = requires(T& r) {
    Fields(r, IgnoreField{});
};

// Walks the table of a throwaway record, since names can only be reached together with members.
// The comparison is exact, so "Stars" is not "stars".
template <Record T>
bool HasField(const std::string& key) {
    T probe{};
    bool found = false;
    Fields(probe, [&](const char* name, auto&, Range = {}) { found = found || key == name; });
    return found;
}

// An empty path is the top level: "" and "bonus" give "bonus", then "bonus" and "continueChance"
// give "bonus.continueChance".
std::string Member(const std::string& path, const std::string& name) {
    return path.empty() ? name : path + "." + name;
}

std::string Found(const json& j) {
    switch (j.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "an integer";
        // The parser stores 3.0 and 1e3 as floating point, so they get this wording and are
        // refused for integer fields even though their value is whole.
        case json::value_t::number_float:
            return "a number with a fraction";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        default:
            return "binary data";
    }
}

// Reads JSON into members by overload on their type and keeps the first problem in error. As class
// members the overloads see one another whatever their order, which lets lists hold records and
// records hold lists. They all take a Range, used or not, so that the Fields callback can call
// them alike.
class Reader {
public:
    std::string error;

    bool Read(const json& j, bool& out, const std::string& path, Range) {
        if (!j.is_boolean()) return Mismatch(path, "a boolean", j);
        out = j.get<bool>();
        return true;
    }

    bool Read(const json& j, std::string& out, const std::string& path, Range) {
        if (!j.is_string()) return Mismatch(path, "a string", j);
        out = j.get<std::string>();
        return true;
    }

    bool Read(const json& j, int& out, const std::string& path, Range range) {
        if (!j.is_number_integer()) return Mismatch(path, "an integer", j);
        // Unsigned values above the signed range are out of range whatever the field allows.
        const bool tooBig = j.is_number_unsigned() && j.get<unsigned long long>() > LLONG_MAX;
        // A plain conversion would turn 18446744073709551615 into -1 and report it as too small.
        // LLONG_MAX is above the largest limit in use, so the check below refuses it, and the
        // message still prints the original number.
        const long long value = tooBig ? LLONG_MAX : j.get<long long>();
        if (value < range.min || value > range.max) {
            std::string allowed;
            // A field with its own maximum shows both ends, so stars 5 gives "from 1 to 3".
            // Otherwise only the broken end is named, so a reward of -2 gives "of at least 0".
            if (range.max != INT_MAX)
                allowed = "from " + std::to_string(range.min) + " to " + std::to_string(range.max);
            else if (value < range.min)
                allowed = "of at least " + std::to_string(range.min);
            else
                allowed = "of at most " + std::to_string(INT_MAX);
            return Fail(path, "expected an integer " + allowed + ", found " + j.dump());
        }
        out = static_cast<int>(value);
        return true;
    }

    template <class T>
    bool Read(const json& j, std::vector<T>& out, const std::string& path, Range range) {
        if (!j.is_array()) return Mismatch(path, "an array", j);
        // Filled apart and moved in at the end, so a bad item leaves the previous list in place.
        // An empty array is accepted and gives an empty list.
        std::vector<T> items(j.size());
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!Read(j[i], items[i], path + "[" + std::to_string(i) + "]", range)) return false;
        out = std::move(items);
        return true;
    }

    template <class T, std::size_t N>
    bool Read(const json& j, std::array<T, N>& out, const std::string& path, Range range) {
        if (!j.is_array()) return Mismatch(path, "an array", j);
        // The length must match exactly, as the items are addressed by fixed index. Items are read
        // in place, so a failure can leave the earlier ones changed; LoadData drops its local
        // record in that case.
        if (j.size() != N)
            return Fail(path,
                        "expected an array of " + std::to_string(N) + " items, found " + std::to_string(j.size()));
        for (std::size_t i = 0; i < N; ++i)
            if (!Read(j[i], out[i], path + "[" + std::to_string(i) + "]", range)) return false;
        return true;
    }

    template <Record T>
    bool Read(const json& j, T& out, const std::string& path, Range) {
        if (!j.is_object()) return Mismatch(path, "an object", j);
        // Unknown names are looked for before values are read, so a misspelt field is reported
        // ahead of a wrong type in the same object.
        for (const auto& item : j.items())
            if (!HasField<T>(item.key())) return Fail(Member(path, item.key()), "unknown field");
        bool ok = true;
        Fields(out, [&](const char* name, auto& member, Range range = {}) {
            // Fields cannot be stopped halfway, so after a failure the remaining calls do nothing
            // and the first error is kept.
            if (!ok) return;
            // Only a missing key counts as absent. A key set to null is found, and fails with
            // "found null".
            const auto it = j.find(name);
            if (it == j.end()) return;  // absent: the new-record value stays
            ok = Read(*it, member, Member(path, name), range);
        });
        return ok;
    }

private:
    // Returns false so that callers can return its result directly. Only the top level has an
    // empty path, so a file holding a list gives "record: expected an object, found an array".
    bool Fail(const std::string& path, const std::string& problem) {
        error = qb::OneLine((path.empty() ? "record" : path) + ": " + problem);
        return false;
    }

    bool Mismatch(const std::string& path, const char* expected, const json& j) {
        return Fail(path, std::string("expected ") + expected + ", found " + Found(j));
    }
};

// Text members must stay std::string: a const char* would choose this overload over the string one
// and be written as true.
json Write(bool value) {
    return value;
}
json Write(int value) {
    return value;
}
json Write(const std::string& value) {
    return value;
}
// Declared ahead of the list writers because they call it for items that are records.
template <Record T>
json Write(const T& record);

template <class T>
json Write(const std::vector<T>& items) {
    // Starts as an array so that an empty list is written as [] and not as null, which Read would
    // refuse.
    json out = json::array();
    for (const auto& item : items)
        out.push_back(Write(item));
    return out;
}

template <class T, std::size_t N>
json Write(const std::array<T, N>& items) {
    json out = json::array();
    for (const auto& item : items)
        out.push_back(Write(item));
    return out;
}

template <Record T>
json Write(const T& record) {
    json out = json::object();
    // Ranges are ignored here, so a value outside its range is written as it is and refused only
    // when read back. The JSON object sorts its keys, so the output is alphabetical and not in
    // table order.
    Fields(record, [&](const char* name, const auto& member, Range = {}) { out[name] = Write(member); });
    return out;
}

}  // namespace

bool LoadData(const json& j, Data& out, std::string& error) {
    // Starts from the new-record values and is moved to the caller only after both the fields and
    // the names pass, so a failed load leaves out as it was.
    Data data;
    Reader reader;
    if (!reader.Read(j, data, "", Range{})) {
        error = reader.error;
        return false;
    }
    if (!StoreKeys::CheckNames(data, error)) return false;
    out = std::move(data);
    return true;
}

bool ParseData(std::string_view text, const std::string& source, Data& out, std::string& error) {
    json j;
    std::string problem;
    if (!qb::JsonText::Parse(text, j, problem)) {
        error = qb::OneLine(source + ": invalid JSON, " + problem);
        return false;
    }
    if (!LoadData(j, out, error)) {
        // Puts the source in front of LoadData's message, as in "Data.json: bonus.continueChance:
        // expected an integer, found a string".
        error = qb::OneLine(source + ": " + error);
        return false;
    }
    return true;
}

bool LoadDataFile(const std::filesystem::path& path, Data& out, std::string& error) {
    const std::string source = path.string();
    std::error_code ec;
    // On some platforms a folder opens like a file and fails only on reading, so it is caught
    // first. With ec a missing path gives false without throwing, and the open below reports it.
    if (std::filesystem::is_directory(path, ec)) {
        error = qb::OneLine(source + ": cannot read the file: it is a folder");
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = qb::OneLine(source + ": cannot read the file: " + std::strerror(errno));
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) {
        error = source + ": cannot read the file";
        return false;
    }
    return ParseData(text.str(), source, out, error);
}

json ToJson(const Data& data) {
    return Write(data);
}

}  // namespace quobble
