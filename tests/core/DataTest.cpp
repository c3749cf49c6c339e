/*
 * Checks the shipped record and the loader behind it from two sides. One group loads the real
 * Data.json and holds it against the names, ranges, picture files and schema it must agree with.
 * The other hands short JSON texts to ParseData, LoadData and LoadDataFile, then looks at the
 * record they fill or the start of the error they give. Records are compared through ToJson, so
 * that function is under test as much as the reading is. The tests share only constants; each one
 * fills its own Data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/DataLoader.h"

using namespace quobble;

namespace {

using nlohmann::json;

// This is the real resource directory, not the fixture folder, so the ShippedData tests fail as
// soon as the record, its schema or its pictures fall out of step.
const std::filesystem::path kResources = QUOBBLE_RESOURCES_DIR;
const std::filesystem::path kRecordFile = kResources / "Data" / "Data.json";

// The names the game reports progress with; a row that is missing or misspelt silently never advances.
const std::vector<std::string> kAchievementNames = {
    "First Ride!",        "More and More!",           "Around The World!",
    "My First Boost!",    "Gotta Go Fast!",           "Faster Than Light!",
    "Avoid Problems!",    "Bouncy Bouncy!",           "Like A Bunny!",
    "Watch Out!",         "Driving Like A Maniac!",   "Terminator!",
    "My First Earnings!", "Getting Richer!",          "I'm Rich!",
    "Gift Time!",         "Because You Are Special!", "Every Day Like My Birthday!",
    "Best Of The Best!",  "One Of The Best!",         "Out Of Noob League!",
};
// The sizes of both lists are compared as well as the names, so a row added to the record needs
// its name added here too.
const std::vector<std::string> kChallengeNames = {
    "Great Driver!",       "No Need To Rush!",    "Stick To The Rules!", "Late To Work!", "Speeding Ticket!",
    "Racing Soul!",        "You Better Jump!",    "Not Today!",          "Up And Down!",  "Clean Your Way!",
    "Nobody Can Stop Me!", "Leave No One Alive!", "I Hate Traps!",       "Strong Mouse!", "Trap Killer!",
    "My Money!",           "Money Maker!",        "Each Penny Counts!",
};

// A file that cannot be opened yields no input, and parse then throws, so a missing file fails the
// test instead of comparing as an empty value.
json ReadJson(const std::filesystem::path& path) {
    std::ifstream file(path);
    return json::parse(file);
}

// The check inside is an EXPECT because an ASSERT can only return from a void function. After a
// failed load the test is marked as failed but the caller still goes on with the returned record.
Data LoadShipped() {
    Data data;
    std::string error;
    EXPECT_TRUE(LoadDataFile(kRecordFile, data, error)) << error;
    return data;
}

// A multiset keeps repeated names, so a row entered twice gives a count of 2 and fails the
// "exactly once" checks. A plain set would hide it.
template <class Row>
std::multiset<std::string> NamesOf(const std::vector<Row>& rows) {
    std::multiset<std::string> names;
    for (const auto& row : rows)
        names.insert(row.name);
    return names;
}

TEST(ShippedData, CarriesEveryReportedNameExactlyOnce) {
    const Data data = LoadShipped();
    const auto achievements = NamesOf(data.achievements);
    const auto challenges = NamesOf(data.challenges);
    for (const auto& name : kAchievementNames)
        EXPECT_EQ(achievements.count(name), 1u) << name;
    for (const auto& name : kChallengeNames)
        EXPECT_EQ(challenges.count(name), 1u) << name;
    // Once each known name has been found exactly once, equal sizes leave no room for another row:
    // 21 names and 22 rows would mean one row with a name that is not on the list.
    EXPECT_EQ(achievements.size(), kAchievementNames.size()) << "a row no event advances";
    EXPECT_EQ(challenges.size(), kChallengeNames.size()) << "a row no event advances";
}

TEST(ShippedData, EveryAchievementPicksAStarPicture) {
    // The loop runs over a plain member of a temporary record, which keeps the whole record alive
    // until the loop ends.
    for (const auto& a : LoadShipped().achievements) {
        // The stars choose among the three achievementStars pictures, counted from 1, so 0 or 4
        // would have no picture.
        EXPECT_GE(a.stars, 1) << a.name;
        EXPECT_LE(a.stars, 3) << a.name;
        EXPECT_GE(a.scoreToReach, 1) << a.name;
    }
}

TEST(ShippedData, EveryReferencedSpriteExists) {
    const Data data = LoadShipped();
    std::vector<std::string> sprites(data.sprites.achievementStars.begin(), data.sprites.achievementStars.end());
    sprites.insert(sprites.end(),
                   {data.sprites.challengeActive, data.sprites.challengeComplete, data.sprites.challengeReward});
    for (const auto& a : data.achievements)
        sprites.insert(sprites.end(), {a.active, a.completed});
    for (const auto& c : data.challenges)
        sprites.push_back(c.image);
    for (const auto& sprite : sprites) {
        // An empty path joined to kResources names the directory itself, so the next check would
        // fail too, but with a blank message. This one shows that the path was empty.
        EXPECT_FALSE(sprite.empty());
        EXPECT_TRUE(std::filesystem::is_regular_file(kResources / sprite)) << sprite;
    }
}

// Writing back what was read gives the file again, so no field is skipped on the way in or out.
TEST(ShippedData, ReadsEveryFieldOfTheFile) {
    // Objects compare without regard to the order of their keys, so the file may list fields in
    // another order. The order of array items does count.
    EXPECT_EQ(ToJson(LoadShipped()), ReadJson(kRecordFile));
}

// Gives the type name a JSON Schema uses. Unsigned numbers count as integers too, while a fraction
// or null becomes "other", which matches no schema type and so fails the comparison.
const char* JsonTypeOf(const json& value) {
    if (value.is_boolean()) return "boolean";
    if (value.is_number_integer()) return "integer";
    if (value.is_string()) return "string";
    if (value.is_array()) return "array";
    if (value.is_object()) return "object";
    return "other";
}

// Walks schema and value together, with path naming the place in messages, such as
// "record.achievements[].stars". The whole schema is passed down unchanged because a "$ref" is
// looked up from its top. The ASSERT leaves only the current call, so sibling fields are still
// checked.
void ExpectSchemaDescribes(const json& schema, const json& node, const json& value, const std::string& path) {
    // Drops the 8 characters of "#/$defs/" to get the bare definition name, so references have to
    // be local and of exactly that form.
    const json& s = node.contains("$ref") ? schema["$defs"][node["$ref"].get<std::string>().substr(8)] : node;
    ASSERT_TRUE(s.is_object()) << path;
    EXPECT_EQ(s.value("type", ""), JsonTypeOf(value)) << path;
    if (value.is_object()) {
        // A schema that leaves additionalProperties out accepts unknown fields, so absence is read
        // as true and fails. Each object has to close itself explicitly.
        EXPECT_EQ(s.value("additionalProperties", true), false) << path;
        std::set<std::string> fields, described;
        for (const auto& item : value.items())
            fields.insert(item.key());
        for (const auto& item : s["properties"].items())
            described.insert(item.key());
        // Comparing whole sets catches both directions: a field the schema lacks, and a described
        // field the record no longer has.
        EXPECT_EQ(fields, described) << path;
        // Fields without a description were reported just above. They are skipped here because
        // indexing a const json by a missing key is not allowed.
        for (const auto& item : value.items())
            if (described.count(item.key()))
                ExpectSchemaDescribes(schema, s["properties"][item.key()], item.value(), path + "." + item.key());
    } else if (value.is_array()) {
        // One "items" node has to fit each element. An empty array passes without its element
        // description being tried.
        for (const auto& item : value)
            ExpectSchemaDescribes(schema, s["items"], item, path + "[]");
    }
}

TEST(ShippedData, SchemaDescribesExactlyTheRecord) {
    const json schema = ReadJson(kResources / "Data" / "Data.schema.json");
    // The schema goes in twice: once as the place to resolve references, once as the node to start
    // from.
    ExpectSchemaDescribes(schema, schema, ToJson(LoadShipped()), "record");
}

struct BadRecord {
    const char* what;
    const char* text;
    const char* error;  // expected start of the message after "Data.json: "
};

class BadRecords : public testing::TestWithParam<BadRecord> {};

TEST_P(BadRecords, AreRefusedNamingTheFieldAndLoseNothing) {
    Data data;
    // A value other than the default 0 works as a marker: a loader that cleared or partly filled
    // the record before refusing it would change the 7.
    data.bonus.continueChance = 7;
    std::string error;
    EXPECT_FALSE(ParseData(GetParam().text, "Data.json", data, error));
    EXPECT_TRUE(error.starts_with(std::string("Data.json: ") + GetParam().error)) << error;
    EXPECT_EQ(data.bonus.continueChance, 7) << "a refused record leaves the previous one in place";
}

// Parse errors count lines and columns from 1 and point at the last character read: the stray
// comma is column 13 of its line, and the final digit of 1e400 is column 35. Array positions count
// from 0. A challenge takes two store keys, its name and its name plus "Reward", so "Facebook"
// clashes through "FacebookReward" although the name itself is free.
INSTANTIATE_TEST_SUITE_P(
    DataLoading, BadRecords,
    testing::Values(
        BadRecord{"nested wrong type", R"({"bonus": {"continueChance": "1"}})",
                  "bonus.continueChance: expected an integer, found a string"},
        BadRecord{"row field wrong type", R"({"achievements": [{}, {}, {}, {"stars": "3"}]})",
                  "achievements[3].stars: expected an integer, found a string"},
        BadRecord{"list element wrong type", R"({"dailyGifts": {"dailyRewardAmount": [10, true]}})",
                  "dailyGifts.dailyRewardAmount[1]: expected an integer, found a boolean"},
        BadRecord{"fraction for integer", R"({"bonus": {"bonusChance": 1.5}})",
                  "bonus.bonusChance: expected an integer, found a number with a fraction"},
        BadRecord{"object for boolean", R"({"active": {"music": {}}})",
                  "active.music: expected a boolean, found an object"},
        BadRecord{"unknown nested field", R"({"bonus": {"continueChanse": 1}})", "bonus.continueChanse: unknown field"},
        BadRecord{"unknown row field", R"({"challenges": [{"name": "My Money!", "prize": 5}]})",
                  "challenges[0].prize: unknown field"},
        BadRecord{"unknown top field", R"({"colours": {}})", "colours: unknown field"},
        BadRecord{"stars out of range", R"({"achievements": [{"stars": 4}]})",
                  "achievements[0].stars: expected an integer from 1 to 3, found 4"},
        BadRecord{"negative amount", R"({"gifts": {"rewardAmount": -5}})",
                  "gifts.rewardAmount: expected an integer of at least 0, found -5"},
        BadRecord{"too many star pictures", R"({"sprites": {"achievementStars": ["a", "b", "c", "d"]}})",
                  "sprites.achievementStars: expected an array of 3 items, found 4"},
        BadRecord{"not an object", "[]", "record: expected an object, found an array"},
        // Names are store keys beside the fixed ones.
        BadRecord{"achievement named like a fixed key",
                  R"({"achievements": [{"name": "I'm Rich!"}, {"name": "Wallet"}]})",
                  "achievements[1].name: the name \"Wallet\" is a fixed store key"},
        BadRecord{"challenge named like a fixed key", R"({"challenges": [{"name": "Highscore"}]})",
                  "challenges[0].name: the name \"Highscore\" is a fixed store key"},
        BadRecord{"challenge named like a vehicle key", R"({"challenges": [{"name": "PlayerVehicle12Purchased"}]})",
                  "challenges[0].name: the name \"PlayerVehicle12Purchased\" is a fixed store key"},
        BadRecord{"two achievements of one name",
                  R"({"achievements": [{"name": "Terminator!"}, {"name": "Terminator!"}]})",
                  "achievements[1].name: the name \"Terminator!\" is already the store key of achievements[0].name"},
        BadRecord{"a challenge named like an achievement",
                  R"({"achievements": [{"name": "Watch Out!"}], "challenges": [{"name": "Watch Out!"}]})",
                  "challenges[0].name: the name \"Watch Out!\" is already the store key of achievements[0].name"},
        BadRecord{
            "a reward key taken by an achievement",
            R"({"achievements": [{"name": "My Money!Reward"}], "challenges": [{"name": "My Money!"}]})",
            "challenges[0].name: the reward key \"My Money!Reward\" is already the store key of achievements[0].name"},
        BadRecord{"a reward key that is a fixed key", R"({"challenges": [{"name": "Facebook"}]})",
                  "challenges[0].name: the reward key \"FacebookReward\" is a fixed store key"},
        BadRecord{"invalid JSON", "{\n  \"bonus\": {,\n}", "invalid JSON, parse error at line 2, column 13"},
        BadRecord{"number too large for a double", "{\n  \"bonus\": {\"continueChance\": 1e400}}",
                  "invalid JSON, parse error at line 2, column 35: number overflow parsing '1e400'"},
        BadRecord{"control characters in a key", "{\"bonus\": {\"continue\\nChance\\u001b\": 1}}",
                  "bonus.continue\\nChance\\u001b: unknown field"}),
    [](const testing::TestParamInfo<BadRecord>& info) {
        // Test names may hold only letters, digits and underscores and must differ, so "stars out
        // of range" becomes "stars_out_of_range". Keep other punctuation out of the case
        // descriptions.
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(DataLoading, MissingFieldsKeepNewRecordValues) {
    Data data;
    data.bonus.continueChance = 7;
    std::string error;
    ASSERT_TRUE(ParseData(R"({"bonus": {"bonusChance": 3}, "achievements": [{"name": "First Ride!"}]})", "Data.json",
                          data, error))
        << error;
    EXPECT_EQ(data.bonus.bonusChance, 3);
    EXPECT_EQ(data.bonus.continueChance, 0) << "a reload replaces the whole record";
    ASSERT_EQ(data.achievements.size(), 1u);
    EXPECT_EQ(data.achievements[0].stars, 1) << "the fewest stars, not a picture before the first";
    EXPECT_FALSE(data.achievements[0].saveScore);
    EXPECT_TRUE(data.achievements[0].active.empty());

    // An empty object is a valid record and equals a newly made one. The star pictures still come
    // out as three entries, the only length the loader accepts.
    Data empty;
    ASSERT_TRUE(ParseData("{}", "Data.json", empty, error)) << error;
    EXPECT_EQ(ToJson(empty), ToJson(Data{}));
    EXPECT_EQ(ToJson(Data{})["sprites"]["achievementStars"], json::array({"", "", ""}));
}

// Every value a record can load with, the new record's included, passes the loader's own checks: what is written
// back loads again as the same record.
TEST(DataLoading, WhatIsWrittenBackLoadsAgain) {
    // The empty rows put each row type's defaults through the range checks; a default of 0 stars,
    // for instance, would be refused on the second load. 2147483647 is the largest 32-bit integer,
    // so the top of the range is covered as well.
    const char* records[] = {
        "{}",
        R"({"achievements": [{}], "challenges": [{}], "notificationList": [{}], "rateGame": {},
            "dailyGifts": {"dailyRewardAmount": [0, 2147483647]}, "music": {"gameMusic": [""]}})",
    };
    for (const char* text : records) {
        SCOPED_TRACE(text);
        Data data;
        std::string error;
        ASSERT_TRUE(ParseData(text, "Data.json", data, error)) << error;
        Data again;
        ASSERT_TRUE(LoadData(ToJson(data), again, error)) << error;
        EXPECT_EQ(ToJson(again), ToJson(data));
    }
    Data loaded;
    std::string error;
    EXPECT_TRUE(LoadData(ToJson(Data{}), loaded, error)) << error;
}

TEST(DataLoading, FileErrorsNameTheFile) {
    // The process id keeps test processes running side by side from writing or deleting each
    // other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("quobble-data-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "Data.json";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the loader opens the file.
    std::ofstream(file) << R"({"rateGame": {"minStars": 0}})";

    Data data;
    std::string error;
    EXPECT_FALSE(LoadDataFile(file, data, error));
    EXPECT_EQ(error, file.string() + ": rateGame.minStars: expected an integer from 1 to 5, found 0");
    EXPECT_FALSE(LoadDataFile(dir / "Missing.json", data, error));
    // Only the start is compared, since the reason after it may differ between systems.
    EXPECT_TRUE(error.starts_with((dir / "Missing.json").string() + ": cannot read the file: ")) << error;
    // The checks above are EXPECTs, which do not return early, so a failed one still reaches this
    // cleanup.
    std::filesystem::remove_all(dir);
}

}  // namespace
