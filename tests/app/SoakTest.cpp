// The shipped game played by the autopilot for 200 runs in one process, as a returning player on one data folder:
// restarts and returns to the menu, continues and end bonuses for videos, full-screen adverts closed, timed and
// daily gifts taken, vehicles bought with the coins earned. In the sanitizer build this is where a leak or a memory
// error of a long session shows; here the wallet's ledger must balance and no stored count may go back.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/AutoplaySession.h"
#include "core/Initialization.h"
#include "core/PlayerController.h"
#include "economy/Wallet.h"
#include "time/Clock.h"
#include "ui/Vehicles.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kRuns = 200;
// Every so many runs the player comes back a day later, so a daily gift is due again.
constexpr int kRunsADay = 50;
// Far more simulated time than 200 runs take; reaching it means the session got stuck somewhere.
constexpr double kLongestSession = kRuns * 300.0;

// The wallet's own account of every change: "(Wallet) Coins added: 1 Total: 57".
struct Ledger {
    long long coinsIn = 0, coinsOut = 0, gemsIn = 0, gemsOut = 0;
    long long coins = 0, gems = 0;  // the running totals as the lines give them
    int changes = 0;
    std::vector<std::string> broken;  // lines whose total does not follow from the one before

    void Read(const std::string& line) {
        const std::size_t at = line.find("(Wallet)</b> ");
        if (at == std::string::npos) return;
        char kind[8] = {}, change[8] = {};
        long long n = 0, total = 0;
        if (std::sscanf(line.c_str() + at + 13, "%7s %7[a-z]: %lld Total: %lld", kind, change, &n, &total) != 4) return;
        const bool isCoins = std::string(kind) == "Coins", added = std::string(change) == "added";
        if (!isCoins && std::string(kind) != "Gems") return;
        long long& balance = isCoins ? coins : gems;
        if (balance + (added ? n : -n) != total || total < 0) broken.push_back(line);
        balance = total;
        (isCoins ? (added ? coinsIn : coinsOut) : (added ? gemsIn : gemsOut)) += n;
        ++changes;
    }
};

std::string IntegrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open";
    }
    std::string verdict = "no answer";
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW)
        verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    sqlite3_finalize(check);
    sqlite3_close(db);
    return verdict;
}

// The stored values that only ever grow: every achievement's progress, the best score, the daily gift ladder and
// every vehicle bought. Missing keys read 0.
std::map<std::string, long long> GrowingCounts(const json& store) {
    std::map<std::string, long long> counts;
    auto add = [&](const std::string& key) {
        const auto it = store.find(key);
        counts[key] = it != store.end() && it->is_number_integer() ? it->get<long long>() : 0;
    };
    if (const auto* data = quobble::Initialization::data.get())
        for (const auto& a : data->achievements)
            add(a.name);
    add("Highscore");
    add("DailyGiftNumber");
    for (int i = 0; i < 9; ++i)
        add(quobble::Vehicles::PurchaseKey(i));
    return counts;
}

long long Int(const json& store, const std::string& key) {
    const auto it = store.find(key);
    return it != store.end() && it->is_number_integer() ? it->get<long long>() : 0;
}

TEST(Soak, TwoHundredAutopilotRunsKeepTheStoreConsistent) {
    qb::test::AutoplaySession session("soak", {true, 8, 40, 11}, 7);
    ASSERT_TRUE(session.opened);
    const json before = qb::Store::Dump();
    const quobble::Autopilot& pilot = session.pilot;
    qb::Engine& engine = session.engine;
    session.Start();

    Ledger ledger;
    std::vector<std::string> warnings;
    auto drain = [&] {
        for (const std::string& line : qb::Log::Lines()) {
            ledger.Read(line);
            if ((line.starts_with("Warning: ") || line.starts_with("Error: ")) && warnings.size() < 20)
                warnings.push_back(line);
        }
        qb::Log::Clear();
    };
    std::map<std::string, long long> counts = GrowingCounts(before);
    std::vector<std::string> wentBack;
    int loads = 0;
    auto sample = [&] {
        for (const auto& [key, value] : GrowingCounts(qb::Store::Dump())) {
            if (value < counts[key] && wentBack.size() < 20)
                wentBack.push_back(key + " " + std::to_string(counts[key]) + " -> " + std::to_string(value));
            counts[key] = std::max(counts[key], value);
        }
    };

    int nextDay = kRunsADay;
    long scene = engine.sceneCount();
    while (pilot.tally().runs < kRuns && session.simulated < kLongestSession) {
        session.Frame();
        drain();
        if (engine.sceneCount() != scene) {
            scene = engine.sceneCount();
            ++loads;
            sample();
        }
        if (pilot.tally().runs >= nextDay) {
            qb::Clock::Advance(25 * 3600.0);
            nextDay += kRunsADay;
        }
    }
    // Let the last end screen settle: its death count and best score are stored as the dead menu opens.
    for (int i = 0; i < 300; ++i)
        session.Frame();
    drain();
    sample();

    const quobble::Autopilot::Tally& t = pilot.tally();
    const int coinsInMemory = quobble::Wallet::GetCoins(), gemsInMemory = quobble::Wallet::GetGems();
    session.Stop();

    // What the store holds once it is read afresh from its file.
    ASSERT_TRUE(qb::Store::Open(session.dir));
    const json after = qb::Store::Dump();
    qb::Store::OpenInMemory();
    const std::string integrity = IntegrityCheck(session.dir / qb::Store::kFileName);

    long long spentOnVehicles = 0, gemsOnVehicles = 0;
    int bought = 0;
    if (const auto* data = quobble::Initialization::data.get(); data)
        for (const auto& v : quobble::Vehicles::Load()) {
            const auto* car = quobble::Vehicles::Controller(v);
            if (!car || Int(after, quobble::Vehicles::PurchaseKey(car->idNum)) != 1 ||
                Int(before, quobble::Vehicles::PurchaseKey(car->idNum)) == 1)
                continue;
            ++bought;
            (car->premium ? gemsOnVehicles : spentOnVehicles) += car->cost;
        }

    const long long coins0 = Int(before, "Wallet"), gems0 = Int(before, "Gems");
    std::printf("soak: %d runs (%d reached normal spawning) in %.0f s of play, %d scene loads\n", t.runs, t.normalRuns,
                session.simulated, loads);
    std::printf(
        "soak: %d continues, %d end bonuses asked, %d purchases, %d daily gifts, %d timed gifts (%d early, "
        "for a video), %d adverts closed, %d boosts, %d jumps, %d lane changes, %d taps\n",
        t.continues, t.bonuses, t.purchases, t.dailyGifts, t.timedGifts, t.earlyGifts, t.interstitials, t.boosts,
        t.jumps, t.laneChanges, t.taps);
    std::printf("soak: coins %lld + earned %lld - spent %lld = %lld, stored %lld, in memory %d\n", coins0,
                ledger.coinsIn, ledger.coinsOut, coins0 + ledger.coinsIn - ledger.coinsOut, Int(after, "Wallet"),
                coinsInMemory);
    std::printf("soak: gems %lld + earned %lld - spent %lld = %lld, stored %lld, in memory %d\n", gems0, ledger.gemsIn,
                ledger.gemsOut, gems0 + ledger.gemsIn - ledger.gemsOut, Int(after, "Gems"), gemsInMemory);
    std::printf("soak: vehicles bought %d for %lld coins and %lld gems; store integrity %s\n", bought, spentOnVehicles,
                gemsOnVehicles, integrity.c_str());

    EXPECT_EQ(t.runs, kRuns) << "stuck after " << session.simulated << " s";
    // The session went where a player goes.
    EXPECT_GT(t.normalRuns, 0);
    EXPECT_GT(t.continues, 0);
    EXPECT_GT(t.bonuses, 0);
    EXPECT_GT(t.purchases, 0);
    EXPECT_GT(t.dailyGifts + t.timedGifts + t.earlyGifts, 0);
    EXPECT_GT(t.dailyGifts, 0);
    EXPECT_GT(t.boosts, 0);
    EXPECT_GT(t.interstitials, 0);

    // Every balance is what was earned less what was spent, in memory, in the store and by the wallet's lines.
    EXPECT_TRUE(ledger.broken.empty()) << ledger.broken.front();
    EXPECT_GT(ledger.changes, 0);
    EXPECT_EQ(Int(after, "Wallet"), coins0 + ledger.coinsIn - ledger.coinsOut);
    EXPECT_EQ(Int(after, "Gems"), gems0 + ledger.gemsIn - ledger.gemsOut);
    EXPECT_EQ(Int(after, "Wallet"), coinsInMemory);
    EXPECT_EQ(Int(after, "Gems"), gemsInMemory);
    // Only vehicles take coins and gems away, each at its price, each once.
    EXPECT_EQ(bought, t.purchases);
    EXPECT_EQ(ledger.coinsOut, spentOnVehicles);
    EXPECT_EQ(ledger.gemsOut, gemsOnVehicles);
    // Counts only grow; the death count steps round its cycle of three once per end screen.
    EXPECT_TRUE(wentBack.empty()) << wentBack.front();
    EXPECT_EQ(Int(after, "Deaths"), (Int(before, "Deaths") + t.runs) % 3);
    EXPECT_EQ(Int(after, "DailyGiftNumber") - Int(before, "DailyGiftNumber"), t.dailyGifts);
    EXPECT_EQ(integrity, "ok");
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

}  // namespace
