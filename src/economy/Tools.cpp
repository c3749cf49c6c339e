/*
 * Shared helpers for achievement and challenge progress, the gift countdown, restarting, quitting
 * and clearing the cache. Most are static and keep their state in static fields and the store,
 * while the countdown runs as a routine on the scene's Tools object, which Awake records. The
 * timer works on the current GiftMenu and tells it when the gift is ready. Progress calls update a
 * counter first, then compare it with the target and announce a completion.
 */
#include "Tools.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "base/Log.h"
#include "base/Math.h"
#include "core/Game.h"
#include "core/GameLog.h"
#include "core/Initialization.h"
#include "core/Score.h"
#include "economy/AchievementUnlocked.h"
#include "economy/GiftMenu.h"
#include "scene/Resources.h"
#include "scene/Scenes.h"
#include "storage/Store.h"
#include "ui/GameSounds.h"
#include "ui/MainMenu.h"
#include "ui/StartMenu.h"
#include "widgets/TextLabel.h"

namespace quobble {

void Tools::Describe(qb::Schema<Tools>& s) {
    s.Message("RestartGame", &Tools::RestartGame).Message("ExitGame", &Tools::ExitGame);
}

void Tools::Awake() {
    tools = this;
}

// Begins the unsaved achievement counters again at zero with each scene. The challenge score
// survives only when a run is being continued.
void Tools::Start() {
    const Data* data = Initialization::data.get();
    achievementScore->assign(data ? data->achievements.size() : 0, 0);
    if (!Game::continueGame) challengeScore = 0;
    completed = false;
}

void Tools::OnApplicationQuit() {
    DeleteCache();
}

// Rows with saveScore add straight to the stored total. The others count from zero in each scene
// and store only their best: with 4 stored and a counter at 3, adding 2 makes 5, which replaces
// the 4; adding 1 would leave it.
void Tools::AchievementIncrease(std::string_view name, int n) {
    const Data* data = Initialization::data.get();
    if (!data || !data->active.achievements) return;
    const auto& rows = data->achievements;
    for (size_t k = 0; k < rows.size(); ++k) {
        const Achievement& a = rows[k];
        if (a.name != name) continue;
        const int stored = qb::Store::GetInt(a.name);
        // Goes on instead of returning, so rows sharing a name act as tiers: with targets 10 and
        // 50 and 10 stored, the first is passed over and the second takes the progress.
        if (stored >= a.scoreToReach) continue;
        if (a.saveScore) {
            qb::Store::SetInt(a.name, qb::SaturatingAdd(stored, n));
        } else {
            // The counters may have been sized before the data was there, so they are grown before
            // being indexed.
            if (achievementScore->size() < rows.size()) achievementScore->resize(rows.size(), 0);
            (*achievementScore)[k] = qb::SaturatingAdd((*achievementScore)[k], n);
            if ((*achievementScore)[k] > stored) qb::Store::SetInt(a.name, (*achievementScore)[k]);
        }
        // Announced when the stored progress reaches the target or passes it in one step (a large coin gain):
        // rows already reached were passed over above, so this happens once.
        if (qb::Store::GetInt(a.name) >= a.scoreToReach) {
            MainMenu::ActivateMark("Achievements");
            AchievementUnlocked::ShowAchievementUnlocked(static_cast<int>(k));
            DisplayLog("Achievements", "Achievement: \"" + a.name + "\" completed");
        }
        return;
    }
}

void Tools::ChallengeIncrease(const std::string& name, int n) {
    const Data* data = Initialization::data.get();
    if (!challengeMode || !data) return;
    const auto& rows = data->challenges;
    for (size_t k = 0; k < rows.size(); ++k) {
        // The name must belong to the challenge being played; progress for any other row is
        // ignored.
        if (rows[k].name != name || static_cast<int>(k) != challengeNumber) continue;
        challengeScore = qb::SaturatingAdd(challengeScore, n);
        Score::UpdateText();
        if (rows[k].score == challengeScore) ChallengeCompleted(rows[k]);
        return;
    }
}

void Tools::ChallengeCompleted(const Challenge& challenge) {
    qb::Store::SetInt(challenge.name, 1);
    completed = true;
    Score::ChangeColor();
    if (Initialization::data) GameSounds::Play(Initialization::data->sounds.completed);
    MainMenu::ActivateMark("Challenges");
    DisplayLog("Challenges", "Challenge \"" + challenge.name + "\" Completed");
}

namespace {
// Hours, minutes and seconds of the seconds left, two digits each: 3725 s is "01:02:05".
std::string CountdownText(float seconds) {
    const long whole = static_cast<long>(seconds);
    char text[48];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02d", whole / 3600 % 60, whole / 60 % 60,
                  static_cast<int>(std::fmod(seconds, 60.0f)));
    return text;
}
}  // namespace

void Tools::StartTimer() {
    if (!tools) {
        qb::Log::Warning("No Tools object in the scene to run the gift countdown");
        return;
    }
    // Only one countdown may run: a second one would take two seconds off for each that passes.
    tools->object()->StopRoutines("Timer");
    tools->object()->StartRoutine(Timer(), "Timer");
}

// Takes off one second per tick and stores the rest each time, so the countdown resumes from there
// after a reload. From 2 it shows 1, waits, shows 0, waits, and then unlocks the gift. The
// instance is read anew on every round, and the routine ends if the menu is gone.
qb::Routine Tools::Timer() {
    while (GiftMenu* gift = GiftMenu::instance) {
        if (gift->giftTimer <= 0) {
            MainMenu::ActivateMark("Gifts");
            gift->SetGiftAvailable(true);
            co_return;
        }
        gift->giftTimer -= 1;
        qb::Store::SetFloat("GiftTimer", gift->giftTimer);
        if (gift->giftTimerUI) gift->giftTimerUI->text = CountdownText(gift->giftTimer);
        co_await qb::WaitSeconds(1);
    }
}

void Tools::DisplayLog(std::string_view type, std::string_view message) {
    GameLog::Tagged(type, message);
}

void Tools::RestartGame() {
    // Leaving for the menu ends a challenge run; a restart keeps it.
    if (!StartMenu::restarted) challengeMode = false;
    qb::Scenes::Reload();
}

void Tools::ExitGame() {
    qb::Application::Quit();
}

// Empties the cache folder but keeps the folder itself. The error codes keep the file calls from
// throwing on a failure, which matters while the application is quitting.
void Tools::DeleteCache() {
    namespace fs = std::filesystem;
    const fs::path folder = qb::Resources::CacheFolder();
    if (folder.empty()) return;
    std::error_code ec;
    // A link in our folder's place leads to someone else's folder: what it points at is not ours to clear.
    if (!fs::is_directory(fs::symlink_status(folder, ec))) {
        qb::Log::Warning("Cache " + folder.string() + " is not a folder of its own; left as it is");
        return;
    }
    // The entries are gathered before any is deleted, because removing them during the listing
    // could change what the iterator returns.
    std::vector<fs::path> files, folders;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        (it->is_directory(ec) && !it->is_symlink(ec) ? folders : files).push_back(it->path());
    if (ec) qb::Log::Warning("Cannot list the cache " + folder.string() + ": " + ec.message());
    // Files first, then the folders with everything in them; links go, never what they point at.
    for (const auto* list : {&files, &folders})
        for (const fs::path& p : *list) {
            // Each entry has its own error code, so one that cannot be deleted is logged and the
            // rest are still tried.
            std::error_code rm;
            fs::remove_all(p, rm);
            if (rm) qb::Log::Warning("Cannot delete " + p.string() + ": " + rm.message());
        }
}

QB_REGISTER(Tools);

}  // namespace quobble
