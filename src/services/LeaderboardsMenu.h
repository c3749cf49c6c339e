#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scene/Component.h"
#include "scene/Routine.h"
#include "services/LeadHighscore.h"

namespace qb {
class SceneObject;
}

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
    // Opens the panel, or the no-connection notice when the service cannot be reached.
    void OpenMenu();
    // Sends the best score under the stored player id, without waiting for the reply.
    static void UpdateLeaderboards();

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
    std::vector<LeadHighscore> highscoresList;

private:
    qb::Routine LoadData(bool load);
    qb::Routine Add();
    void RebuildRows();
    void ShowOwnRow(bool shown);
};

}  // namespace quobble
