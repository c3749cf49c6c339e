#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scene/Component.h"
#include "scene/Routine.h"
#include "services/LeadHighscore.h"

namespace qb {
class HttpRequest;
class SceneObject;
}  // namespace qb

namespace quobble {

// The online top list on the leaderboard panel: gives a new player an id on the leaderboard service, submits the
// best score, shows the top entries and the player's own entry, and rewards high places.
class LeaderboardsMenu : public qb::Component {
    QB_COMPONENT(LeaderboardsMenu)
public:
    static void Describe(qb::Schema<LeaderboardsMenu>& s);
    void Start() override;

    // Loads the lists when the network is reachable and the leaderboard is switched on.
    void LoadData();
    // Opens the panel, or the no-connection notice when the network is unreachable. Without a service to ask (none
    // configured, or the leaderboard switched off) the panel says the top list is not available; a panel whose list
    // never loaded asks for it again.
    void OpenMenu();
    // The failure's retry control: asks for the lists again.
    void Retry();
    // Sends the best score under the stored player id, without waiting for the reply; the request (none when
    // nothing was sent), for whoever needs to know when it is done.
    static std::shared_ptr<qb::HttpRequest> UpdateLeaderboards();
    // Sends the record of the run that set the best score, for the service to replay and mark the score verified,
    // once `add` (the best score's update) has gone through: the service takes a record only for the score its
    // entry holds. Routine on the caller's object, which logs what the service said.
    static qb::Routine SendRecord(std::string record, std::shared_ptr<qb::HttpRequest> add);

    // The service's base address (ending in "/lb/"), from the command line; empty: no service, the leaderboard
    // behaves as unreachable and sends nothing.
    static const std::string& webURL();
    // The entries of a top-list reply in order, at most `most` of them (the list shows no more; one log line says
    // when the reply held more); lines that are not entries are skipped with a log line.
    static std::vector<LeadHighscore> ParseTopList(std::string_view text, int most);
    // The longest reply line the list takes: the service's line of the longest name and numbers, with room to spare.
    // A top list of n entries is read up to n such lines, the own entry up to one.
    static constexpr std::size_t kMaxLineBytes = 256;

    // Registrations refused because the id was taken, before the allocation gives up.
    static constexpr int kMaxRegistrations = 3;
    // The list's rows are laid out this many units of the list apart.
    static constexpr double kRowHeight = 20;

    qb::SceneObject* list = nullptr;         // the scroll view; its first child holds the rows
    qb::SceneObject* playerScore = nullptr;  // the own row: place, name and score labels as children 0, 1, 2
    qb::SceneObject* loading = nullptr;
    qb::SceneObject* failure = nullptr;  // what shows instead of the list when there is none: "Message", "Retry"
    std::vector<LeadHighscore> highscoresList;

    static constexpr const char* kLoadFailed = "The top list could not be loaded.";
    static constexpr const char* kNotAvailable = "The top list is not available.";

private:
    qb::Routine LoadData(bool load);
    qb::Routine Add();
    void RebuildRows();
    void ShowOwnRow(bool shown);
    // The spinner while a load runs; the failure (with its retry when a retry can help) in place of the list.
    void ShowLoading();
    void ShowFailure(const char* message, bool retry);
    bool Available() const;

    bool listLoaded_ = false;
    bool loadRunning_ = false;
};

}  // namespace quobble
