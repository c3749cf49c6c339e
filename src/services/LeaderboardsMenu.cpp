#include "LeaderboardsMenu.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <optional>

#include "base/Log.h"
#include "base/Text.h"
#include "core/Highscore.h"
#include "core/Initialization.h"
#include "device/RunSettings.h"
#include "economy/Tools.h"
#include "net/Http.h"
#include "scene/SceneObject.h"
#include "storage/Store.h"
#include "ui/MenuState.h"
#include "ui/NoInternetConnection.h"
#include "widgets/Image.h"
#include "widgets/LayoutRect.h"
#include "widgets/TextLabel.h"

namespace quobble {

namespace {

// The allocation hands out ids from 1 up, so a missing key (0) means no id as much as the -1 the start menu stores.
int StoredPlayerId() {
    const int id = qb::Store::GetInt("PlayerID");
    return id > 0 ? id : -1;
}

auto Done(const std::shared_ptr<qb::HttpRequest>& request) {
    return qb::WaitUntil([request] { return request->IsDone(); });
}

bool Failed(const qb::HttpRequest& request) {
    return request.IsNetworkError() || request.IsHttpError();
}

std::optional<long long> ReadId(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.remove_suffix(1);
    long long id = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || id < 1 ||
        id > std::numeric_limits<int>::max())
        return std::nullopt;
    return id;
}

void SetLabel(qb::SceneObject* row, int child, std::string text) {
    qb::SceneObject* o = row ? row->Child(child) : nullptr;
    if (auto* label = o ? o->Get<qb::TextLabel>() : nullptr)
        label->text = std::move(text);
    else
        qb::Log::Warning("Leaderboard row '" + (row ? row->Path() : std::string("?")) + "' has no label " +
                         std::to_string(child));
}

void FillRow(qb::SceneObject* row, const LeadHighscore& entry) {
    SetLabel(row, 0, entry.PlaceText());
    SetLabel(row, 1, entry.username);
    SetLabel(row, 2, std::to_string(entry.score));
}

// Children that are not on their way out: a row destroyed earlier in the frame is still in the list until its end.
std::vector<qb::SceneObject*> LiveChildren(const qb::SceneObject& o) {
    std::vector<qb::SceneObject*> live;
    for (const auto& child : o.children())
        if (!child->IsDestroyed()) live.push_back(child.get());
    return live;
}

}  // namespace

void LeaderboardsMenu::Describe(qb::Schema<LeaderboardsMenu>& s) {
    s.Field("list", &LeaderboardsMenu::list)
        .Field("playerScore", &LeaderboardsMenu::playerScore)
        .Field("loading", &LeaderboardsMenu::loading)
        .Field("failure", &LeaderboardsMenu::failure);
    // Not "OpenMenu": the panel's MenuState answers that one itself, network or not.
    s.Message("OpenLeaderboards", &LeaderboardsMenu::OpenMenu).Message("RetryLeaderboards", &LeaderboardsMenu::Retry);
}

const std::string& LeaderboardsMenu::webURL() {
    return qb::RunSettings::leaderboardUrl;
}

void LeaderboardsMenu::Start() {
    ShowLoading();
    ShowOwnRow(false);
}

bool LeaderboardsMenu::Available() const {
    const Data* data = Initialization::data.get();
    return data && data->active.leaderboard && !webURL().empty();
}

void LeaderboardsMenu::LoadData() {
    if (!Initialization::IsConnected() || !Initialization::data) return;
    if (!Available()) {
        if (Initialization::data->active.leaderboard)
            Tools::DisplayLog("Leaderboards", "No leaderboard address: nothing loaded");
        ShowFailure(kNotAvailable, false);
        return;
    }
    ShowLoading();
    loadRunning_ = true;
    object()->StopRoutines("LoadData");
    object()->StartRoutine(LoadData(StoredPlayerId() != -1), "LoadData");
}

void LeaderboardsMenu::OpenMenu() {
    if (!Initialization::IsConnected()) {
        NoInternetConnection::ShowPanel();
        return;
    }
    auto* panel = object()->Get<MenuState>();
    if (!panel) {
        qb::Log::Warning("Leaderboard '" + object()->Path() + "' is no menu panel");
        return;
    }
    panel->OpenMenu();
    if (!Available())
        ShowFailure(kNotAvailable, false);
    else if (!listLoaded_ && !loadRunning_)
        LoadData();
}

void LeaderboardsMenu::Retry() {
    if (!loadRunning_) LoadData();
}

void LeaderboardsMenu::ShowLoading() {
    if (loading) loading->SetActive(true);
    if (failure) failure->SetActive(false);
    if (list) list->SetActive(true);
}

void LeaderboardsMenu::ShowFailure(const char* message, bool retry) {
    if (loading) loading->SetActive(false);
    if (list) list->SetActive(false);
    ShowOwnRow(false);
    if (!failure) return;
    failure->SetActive(true);
    qb::SetLabelText(failure->Child("Message"), message);
    if (qb::SceneObject* button = failure->Child("Retry")) button->SetActive(retry);
}

std::shared_ptr<qb::HttpRequest> LeaderboardsMenu::UpdateLeaderboards() {
    const Data* data = Initialization::data.get();
    if (!data || webURL().empty()) return nullptr;
    const int id = StoredPlayerId();
    if (id == -1) {
        qb::Log::Warning("Best score not sent to the leaderboard: no player id yet");
        return nullptr;
    }
    // Nobody waits for the reply; the HTTP client keeps the request until it ends.
    return qb::Http::Get(qb::Concat(webURL(), data->leaderboards.privateCode, "/add/", id, "/",
                                    Highscore::GetHighscore(), "/0/",
                                    qb::Http::Escape(qb::Store::GetString("Username")))
                             .str());
}

qb::Routine LeaderboardsMenu::SendRecord(std::string record, std::shared_ptr<qb::HttpRequest> add) {
    const Data* data = Initialization::data.get();
    if (!add || !data || webURL().empty()) co_return;
    const int id = StoredPlayerId();
    if (id == -1) co_return;
    co_await Done(add);
    if (Failed(*add)) {
        qb::Log::Info("The run's record was not sent: the best score did not reach the leaderboard");
        co_return;
    }
    // Beside the add, under the same code: the service replays the record and marks the best verified when the
    // replay scores the same.
    const auto sent = qb::Http::Post(
        qb::Concat(webURL(), data->leaderboards.privateCode, "/verify/", id, "/", Highscore::GetHighscore()).str(),
        std::move(record), "application/octet-stream", kMaxLineBytes);
    co_await Done(sent);
    if (Failed(*sent))
        qb::Log::Info("The run's record was not taken: " + (sent->Text().empty() ? sent->Error() : sent->Text()));
    else
        Tools::DisplayLog("Leaderboards", "The run's record went for verification.");
}

std::vector<LeadHighscore> LeaderboardsMenu::ParseTopList(std::string_view text, int most) {
    std::vector<LeadHighscore> entries;
    while (!text.empty()) {
        if (static_cast<int>(entries.size()) >= std::max(most, 0)) {
            qb::Log::Warning(
                qb::Concat("Leaderboard reply holds more than the ", most, " entries asked for: the rest is left out"));
            break;
        }
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty()) continue;
        std::string error;
        if (auto entry = LeadHighscore::Parse(line, error))
            entries.push_back(std::move(*entry));
        else
            qb::Log::Warning(qb::Concat("Leaderboard line skipped, ", error, ": ", line));
    }
    return entries;
}

qb::Routine LeaderboardsMenu::LoadData(bool load) {
    // Copied: the record may be replaced while the routine waits.
    const Leaderboards codes = Initialization::data->leaderboards;
    const std::string base = webURL();

    const std::size_t topBytes = kMaxLineBytes * static_cast<std::size_t>(std::max(codes.scoreAmount, 1));
    const auto top = qb::Http::Get(qb::Concat(base, codes.publicCode, "/pipe/", codes.scoreAmount).str(), topBytes);
    co_await Done(top);
    if (Failed(*top)) {
        qb::Log::Info("Error downloading: " + top->Error());
        loadRunning_ = false;
        ShowFailure(kLoadFailed, true);
        co_return;
    }
    highscoresList = ParseTopList(top->Text(), codes.scoreAmount);
    if (!load) {
        object()->StartRoutine(Add(), "Add");
        co_return;
    }
    RebuildRows();
    listLoaded_ = true;

    const int id = StoredPlayerId();
    const auto own = qb::Http::Get(qb::Concat(base, codes.publicCode, "/pipe-get/", id).str(), kMaxLineBytes);
    co_await Done(own);
    // The own entry is the whole reply split at "|": its line feed ends up in the place, whose blanks do not count.
    std::string error = Failed(*own) ? own->Error() : own->Text().empty() ? "an empty reply" : "";
    const std::optional<LeadHighscore> entry = error.empty() ? LeadHighscore::Parse(own->Text(), error) : std::nullopt;
    if (entry) {
        FillRow(playerScore, *entry);
        ShowOwnRow(true);
        Tools::DisplayLog("Leaderboards", "Player score loaded. Leaderboards finished");
        const int p = entry->place;
        if (p == 0) Tools::AchievementIncrease("Best Of The Best!");
        if (p < 5) {
            Tools::AchievementIncrease("One Of The Best!");
            Tools::AchievementIncrease("Out Of Noob League!");
        } else if (p < 10) {
            Tools::AchievementIncrease("Out Of Noob League!");
        }
    } else {
        ShowOwnRow(false);
        qb::Log::Warning(qb::Concat("Own leaderboard entry (id ", id, ") not loaded: ", error));
    }
    loadRunning_ = false;
    if (loading) loading->SetActive(false);
}

// A new player's id: one more than the largest in the top list. That id can belong to a player ranked below the
// list, and the service refuses to register a second player on it (409); then it names a free id and the
// registration goes again, a few times at most. When the list holds the largest id an int can hold, one more is no
// id at all, so the service names one first. Only an accepted registration is stored.
qb::Routine LeaderboardsMenu::Add() {
    const Leaderboards codes = Initialization::data->leaderboards;
    const std::string base = webURL();
    const std::string name = qb::Http::Escape(qb::Store::GetString("Username"));

    long long id = 1;
    if (!highscoresList.empty())
        id = std::max_element(highscoresList.begin(), highscoresList.end(),
                              [](const auto& a, const auto& b) { return a.id < b.id; })
                 ->id +
             1LL;
    bool ask = id > std::numeric_limits<int>::max();
    for (int attempt = 1;; ++attempt) {
        if (ask) {
            const auto next = qb::Http::Get(qb::Concat(base, codes.privateCode, "/next-id").str());
            co_await Done(next);
            const std::optional<long long> free = Failed(*next) ? std::nullopt : ReadId(next->Text());
            if (!free) {
                qb::Log::Warning("No free leaderboard id: " +
                                 (Failed(*next) ? next->Error() : "reply '" + next->Text() + "'"));
                loadRunning_ = false;
                ShowFailure(kLoadFailed, true);
                co_return;
            }
            id = *free;
        }
        const auto added = qb::Http::Get(qb::Concat(base, codes.privateCode, "/add/", id, "/0/0/", name).str());
        co_await Done(added);
        if (added->Status() / 100 == 2) break;
        if (added->Status() != 409 || attempt == kMaxRegistrations) {
            qb::Log::Warning(qb::Concat("Leaderboard id ", id,
                                        " not registered: ", Failed(*added) ? added->Error() : added->Text()));
            loadRunning_ = false;
            ShowFailure(kLoadFailed, true);
            co_return;
        }
        qb::Log::Info(qb::Concat("Leaderboard id ", id, " belongs to another player; asking for a free one"));
        ask = true;
    }
    qb::Store::SetInt("PlayerID", static_cast<int>(id));
    Tools::DisplayLog("Leaderboards", qb::Concat("New player id added: ", id));
    object()->StartRoutine(LoadData(true), "LoadData");
}

void LeaderboardsMenu::RebuildRows() {
    qb::SceneObject* content = list ? list->Child(0) : nullptr;
    const std::vector<qb::SceneObject*> rows = content ? LiveChildren(*content) : std::vector<qb::SceneObject*>{};
    if (rows.empty()) {
        qb::Log::Warning("Leaderboard list has no row to copy");
        return;
    }
    qb::SceneObject* rowTemplate = rows.front();
    for (std::size_t i = 1; i < rows.size(); ++i)
        qb::Destroy(rows[i]);

    auto* rect = content->Get<qb::LayoutRect>();
    if (!rect) rect = content->Add<qb::LayoutRect>();
    const int count = static_cast<int>(highscoresList.size());
    const int n = std::min(count, Initialization::data->leaderboards.scoreAmount);
    rect->size = {0, kRowHeight * n + 50};
    rect->pivot = {0.5, count <= 6 ? 1.0 : 0.0};
    content->localPosition = {0, -kRowHeight * n, content->localPosition.z};

    // The holder is laid out at kRowHeight units a row: rows go down from its top edge, centred in their slots.
    const double top = (1 - rect->pivot.y) * rect->size.y;
    for (int i = 0; i < count; ++i) {
        qb::SceneObject* row = qb::Instantiate(*rowTemplate, content);
        row->localPosition.y = top - (i + 0.5) * kRowHeight;
        row->SetActive(true);
        FillRow(row, highscoresList[i]);
    }
    // With no entries the template stays, hidden, for the next list.
    if (count == 0)
        rowTemplate->SetActive(false);
    else
        qb::Destroy(rowTemplate);
}

// The row's own highlight goes with its labels, so a player without an entry sees no empty bar.
void LeaderboardsMenu::ShowOwnRow(bool shown) {
    if (!playerScore) return;
    for (int i = 0; i < 3; ++i)
        if (qb::SceneObject* label = playerScore->Child(i)) label->SetActive(shown);
    if (auto* highlight = playerScore->Get<qb::Image>()) highlight->SetEnabled(shown);
}

QB_REGISTER(LeaderboardsMenu);

}  // namespace quobble
