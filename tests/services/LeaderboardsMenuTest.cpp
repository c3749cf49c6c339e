#include "services/LeaderboardsMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CurlHttpBackend.h"
#include "FakeHttp.h"
#include "GameScene.h"
#include "LeaderboardProcess.h"
#include "core/Highscore.h"
#include "device/RunSettings.h"
#include "net/Http.h"
#include "net/Network.h"
#include "scene/Template.h"
#include "ui/MenuState.h"
#include "ui/NoInternetConnection.h"
#include "widgets/Image.h"
#include "widgets/LayoutRect.h"
#include "widgets/TextLabel.h"

namespace quobble::test {
namespace {

// The order matters: tests take these by index, from the hardest to the easiest. The same strings
// are the store keys under which the progress is counted.
const char* const kPlaceAchievements[] = {"Best Of The Best!", "One Of The Best!", "Out Of Noob League!"};

// A record with the leaderboard and achievements switched on. `scoreAmount` is the number of
// entries the client asks for, so 10 ends up as "/pipe/10" in the list's address.
Data Record(int scoreAmount) {
    Data d;
    d.active.leaderboard = true;
    d.active.achievements = true;
    d.settings.showLogs = true;
    // The private code comes first here, while LeaderboardProcess takes the public one first. Both
    // are strings, so a swap would compile and then send writes under the reading code.
    d.leaderboards = {kPrivateCode, kPublicCode, scoreAmount};
    for (const char* name : kPlaceAchievements)
        d.achievements.push_back({name, "", "", "", 1, 100, true});
    return d;
}

// The panel's parts the client touches, without the scroll view that would move the content after the layout.
const char* const kBarePanel = R"({"name": "Panel",
  "components": [{"type": "LeaderboardsMenu", "list": "List", "playerScore": "Own", "loading": "Loading",
                  "failure": "Failure"},
                 {"type": "MenuState"}],
  "children": [
    {"name": "List", "children": [{"name": "Content", "components": [{"type": "LayoutRect"}], "children": [
      {"name": "Row", "active": false, "children": [{"name": "Place", "components": [{"type": "TextLabel"}]},
        {"name": "Name", "components": [{"type": "TextLabel"}]}, {"name": "Score", "components": [{"type": "TextLabel"}]}]}]}]},
    {"name": "Own", "components": [{"type": "Image"}], "children": [{"name": "Place", "components": [{"type": "TextLabel"}]},
      {"name": "Name", "components": [{"type": "TextLabel"}]}, {"name": "Score", "components": [{"type": "TextLabel"}]}]},
    {"name": "Loading"},
    {"name": "Failure", "active": false, "children": [{"name": "Message", "components": [{"type": "TextLabel"}]},
      {"name": "Retry"}]}]})";

// Child 0 is the place, 1 the name and 2 the score, in the list rows and in the own row alike.
// Nothing is checked on the way, so the row must have that child with a TextLabel on it.
std::string Label(const qb::SceneObject* row, int child) {
    return row->Child(child)->Get<qb::TextLabel>()->text;
}

// A game scene with the leaderboard panel over the game's resources, talking to `url` through `http`. Each frame
// polls HTTP first, as the engine does.
class Client {
public:
    // The address and the backend are set before the panel is built, so its components find both
    // from their first frame on. That frame is run here, and a test starts with a panel that has
    // been through it. Ownership of the backend passes to Http.
    Client(std::unique_ptr<qb::HttpBackend> http, std::string url, int scoreAmount = 10, bool realPanel = false)
        : game_({QUOBBLE_RESOURCES_DIR, 1, Record(scoreAmount)}) {
        qb::Log::SetQuiet(true);
        qb::Network::SetReachability(qb::Reachability::ViaLocalAreaNetwork);
        qb::RunSettings::leaderboardUrl = std::move(url);
        qb::Http::SetBackend(std::move(http));
        panel = realPanel ? game_.Build(qb::Resources::LoadTemplate("Scenes/Quobble/Leaderboard")->tree)
                          : game_.Build(nlohmann::json::parse(kBarePanel));
        menu = panel->Get<LeaderboardsMenu>();
        Frames(1);
    }
    // This body runs before `game_` is destroyed, so the backend is replaced while the scene still
    // exists. Resetting the address and the reachability keeps a test that changed them from
    // reaching into the next one.
    ~Client() {
        qb::Http::SetBackend(nullptr);
        qb::RunSettings::leaderboardUrl.clear();
        qb::Network::SetReachability(qb::Reachability::ViaLocalAreaNetwork);
    }

    // A reply handed over by Poll can be used by the scene in the same turn, while a request the
    // scene then starts waits for the next turn's Poll. A chain of requests therefore needs
    // several turns.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            qb::Http::Poll();
            game_.Frame();
        }
    }
    // Loads the lists and gives every request the frames it needs.
    void Load() {
        // The longest chain tested here is six requests: the top list, three registrations and two
        // calls for a free id between them. Thirty frames leave room for that.
        menu->LoadData();
        Frames(30);
    }

    qb::SceneObject* content() const { return menu->list->Child(0); }
    // Destroyed rows can still be among the children, and the row template stays there hidden, so
    // both are left out. The pointers belong to the scene: fetch them again after another Load,
    // which rebuilds the list.
    std::vector<qb::SceneObject*> Rows() const {
        std::vector<qb::SceneObject*> rows;
        for (const auto& row : content()->children())
            if (!row->IsDestroyed() && row->activeSelf()) rows.push_back(row.get());
        return rows;
    }
    // True when the place, name and score labels are all switched on. It looks at their own flags,
    // not at their parents, so it also works while the panel is closed.
    bool OwnRowShown() const {
        for (int i = 0; i < 3; ++i)
            if (!menu->playerScore->Child(i)->activeSelf()) return false;
        return true;
    }
    static int Logged(const std::string& line) { return GameScene::LogCount(line); }
    // Matches a part of a line, for messages whose end the test leaves open; Logged is for
    // counting a message given in full.
    static bool LoggedSome(const std::string& part) {
        for (const auto& line : qb::Log::Lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    GameScene game_;
    qb::SceneObject* panel = nullptr;
    LeaderboardsMenu* menu = nullptr;
};

std::unique_ptr<qb::HttpBackend> Settling() {
    auto http = std::make_unique<qb::CurlHttpBackend>();
    // Set before the backend is given away: Client moves it on into Http and keeps no pointer to
    // it.
    http->SetSettling(true);
    return http;
}

// The test framework makes a new fixture for each test, so each gets its own process and an empty
// database. The assertion sits in SetUp because a fatal failure there skips the test body, which
// would otherwise run against an empty address.
class LeaderboardService : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(service_.url().empty()) << service_.Log(); }
    LeaderboardProcess service_;
};

// ---- against the real service on loopback ----

TEST_F(LeaderboardService, ANewPlayerGetsOneMoreThanTheLargestListedIdThroughTheAddPath) {
    const struct {
        std::vector<int> ids;
        int expected;
    } cases[] = {{{3, 9, 4}, 10}, {{}, 1}, {{2147483647, 1, 2}, 3}};
    for (const auto& c : cases) {
        LeaderboardProcess service;
        for (int id : c.ids)
            ASSERT_EQ(service.Add(id, 100 + id % 1000, std::string("P").append(std::to_string(id))), 200);
        Client client(Settling(), service.url());
        qb::Store::SetString("Username", "Ann Lee");
        qb::Store::SetInt("PlayerID", -1);
        client.Load();

        const std::string id = std::to_string(c.expected);
        EXPECT_EQ(qb::Store::GetInt("PlayerID"), c.expected);
        EXPECT_TRUE(service.Served("GET /lb/<private>/add/" + id + "/0/0/Ann%20Lee 200")) << service.Log();
        EXPECT_EQ(Client::Logged("<b>(Leaderboards)</b> New player id added: " + id), 1);
        // The fresh id then loads the list and the own entry.
        EXPECT_EQ(client.Rows().size(), c.ids.size() + 1);
        EXPECT_TRUE(client.OwnRowShown());
        EXPECT_EQ(Label(client.menu->playerScore, 1), "Ann Lee");
        EXPECT_EQ(Label(client.menu->playerScore, 2), "0");
    }
}

// The client can see ids 4 and 3, so it tries 4 + 1 = 5. The service answers 409 because that id
// has another name, and the client then asks for a free id and registers under 6.
TEST_F(LeaderboardService, AnIdHeldBelowTheListIsNotTakenOver) {
    // The list of two shows ids 4 and 3; id 5 belongs to a player below it.
    ASSERT_EQ(service_.Add(4, 500, "Top"), 200);
    ASSERT_EQ(service_.Add(3, 400, "Second"), 200);
    ASSERT_EQ(service_.Add(5, 10, "Old"), 200);
    Client client(Settling(), service_.url(), 2);
    qb::Store::SetString("Username", "New");
    qb::Store::SetInt("PlayerID", -1);
    client.Load();

    EXPECT_TRUE(service_.Served("GET /lb/<private>/add/5/0/0/New 409")) << service_.Log();
    EXPECT_EQ(Client::Logged("Leaderboard id 5 belongs to another player; asking for a free one"), 1);
    EXPECT_EQ(qb::Store::GetInt("PlayerID"), 6);
    // The fields are id, score, 0, name, sequence number and place. Old was the third one added
    // and has two players above it, hence 3 and 2: the refused attempt changed neither its name
    // nor its score.
    EXPECT_EQ(service_.Get(kPublicCode + "/pipe-get/5").second, "5|10|0|Old|3|2\n");
    // Ten characters reach up to the bar after the name, which leaves the sequence number and the
    // place open.
    EXPECT_EQ(service_.Get(kPublicCode + "/pipe-get/6").second.substr(0, 10), "6|0|0|New|");
}

// The name has a space, tags, a bar and a two-byte letter, and each has to survive the path. The
// bar matters most, since it also separates the fields of a reply line.
TEST_F(LeaderboardService, AScoreGoesOutEscapedAndTheListShowsNamesAsTheServiceReturnsThem) {
    ASSERT_EQ(service_.Add(1, 900, "Speedy"), 200);
    ASSERT_EQ(service_.Add(2, 100, "Tuk"), 200);
    ASSERT_EQ(service_.Add(3, 0, "Ann%20%3Cb%3ELee%3C%2Fb%3E%7CZo%C3%AB"), 200);
    Client client(Settling(), service_.url(), 10, true);
    qb::Store::SetString("Username", "Ann <b>Lee</b>|Zo\xC3\xAB");
    qb::Store::SetInt("PlayerID", 3);
    qb::Store::SetInt("Highscore", 300);
    EXPECT_TRUE(client.menu->loading->activeSelf());
    EXPECT_FALSE(client.OwnRowShown());

    // Sent before the list is loaded, so the list already has the new score. With the old 0 the
    // player would be third, below Tuk's 100; with 300 the second place is expected.
    LeaderboardsMenu::UpdateLeaderboards();
    client.Frames(2);
    EXPECT_TRUE(service_.Served("GET /lb/<private>/add/3/300/0/Ann%20%3Cb%3ELee%3C%2Fb%3E%7CZo%C3%AB 200"))
        << service_.Log();
    client.Load();

    const std::string shown = "Ann <b>Lee</b>\xC2\xA6Zo\xC3\xAB";  // the service shows "|" as a broken bar
    const auto rows = client.Rows();
    ASSERT_EQ(rows.size(), 3u);
    // Places count from 0 in the replies and from 1 on screen, with a dot after the number.
    const std::vector<std::vector<std::string>> expected{
        {"1.", "Speedy", "900"}, {"2.", shown, "300"}, {"3.", "Tuk", "100"}};
    for (size_t i = 0; i < rows.size(); ++i)
        for (int label = 0; label < 3; ++label)
            EXPECT_EQ(Label(rows[i], label), expected[i][label]) << i << " " << label;
    EXPECT_TRUE(client.OwnRowShown());
    EXPECT_EQ(Label(client.menu->playerScore, 0), "2.");
    EXPECT_EQ(Label(client.menu->playerScore, 1), shown);
    EXPECT_EQ(Label(client.menu->playerScore, 2), "300");
    EXPECT_FALSE(client.menu->loading->activeSelf());
    EXPECT_EQ(Client::Logged("<b>(Leaderboards)</b> Player score loaded. Leaderboards finished"), 1);
    // The names are drawn as typed, tags and all.
    EXPECT_FALSE(rows[1]->Child(1)->Get<qb::TextLabel>()->richText);

    // Opened, the panel's scroll view keeps the first row at the top of its viewport, as for a full list.
    client.menu->OpenMenu();
    client.Frames(1);
    const qb::SceneObject* list = client.menu->list;
    ASSERT_TRUE(list->ActiveInHierarchy());
    const auto* view = list->Get<qb::LayoutRect>();
    // Local y is measured from the pivot, so the top edge lies at the part of the height above it:
    // a pivot of 0.5 and a height of 100 would give 50. The first row's origin is expected half a
    // row below that edge.
    const double viewTop = (1 - view->pivot.y) * view->size.y;
    EXPECT_NEAR(list->WorldToLocal(rows[0]->LocalToWorld({0, 0})).y, viewTop - LeaderboardsMenu::kRowHeight / 2, 1e-6);
}

TEST_F(LeaderboardService, TheContentIsLaidOutForTheRecordCount) {
    // Both heights fit 20 a row plus 50: 3 rows give 110 and 10 rows give 250. The y position is
    // minus 20 a row, -60 and -200. The short list hangs from its top edge (pivot 1), the long one
    // has its pivot at the bottom.
    const struct {
        int records;
        double height, y, pivotY;
        size_t rows;
    } cases[] = {{3, 110, -60, 1, 3}, {12, 250, -200, 0, 10}};  // a list of ten comes back for twelve
    for (const auto& c : cases) {
        LeaderboardProcess service;
        for (int id = 1; id <= c.records; ++id)
            ASSERT_EQ(service.Add(id, 1000 - id, std::string("P").append(std::to_string(id))), 200);
        Client client(Settling(), service.url(), 10);
        qb::Store::SetInt("PlayerID", 1);
        client.Load();
        const auto* rect = client.content()->Get<qb::LayoutRect>();
        EXPECT_EQ(rect->size, (qb::Vec2{0, c.height})) << c.records;
        EXPECT_EQ(client.content()->localPosition, (qb::Vec3{0, c.y, 0})) << c.records;
        EXPECT_EQ(rect->pivot, (qb::Vec2{0.5, c.pivotY})) << c.records;
        EXPECT_EQ(client.Rows().size(), c.rows);
    }
}

TEST_F(LeaderboardService, HighPlacesAdvanceThePlaceAchievements) {
    // Eleven players; the own id is the one at the place looked at.
    for (int id = 1; id <= 11; ++id)
        ASSERT_EQ(service_.Add(id, 2000 - 100 * id, std::string("P").append(std::to_string(id))), 200);
    // Places count from 0, and the cases sit on the limits: 0 is the first place, 4 the last of
    // the top five, 9 the last of the top ten, 10 the first outside. Id 11 is not in the list of
    // ten, so its place can come only from the own entry.
    const struct {
        int place;
        int best, one, out;  // "Best Of The Best!", "One Of The Best!", "Out Of Noob League!"
    } cases[] = {{0, 1, 1, 1}, {4, 0, 1, 1}, {9, 0, 0, 1}, {10, 0, 0, 0}};
    for (const auto& c : cases) {
        // The expectations rest on progress starting at zero for each Client: a 1 left over from
        // the first case would fail the second, which wants 0 for the first achievement.
        Client client(Settling(), service_.url());
        qb::Store::SetInt("PlayerID", c.place + 1);
        client.Load();
        EXPECT_EQ(Label(client.menu->playerScore, 0), std::to_string(c.place + 1) + ".");
        EXPECT_EQ(qb::Store::GetInt(kPlaceAchievements[0]), c.best) << c.place;
        EXPECT_EQ(qb::Store::GetInt(kPlaceAchievements[1]), c.one) << c.place;
        EXPECT_EQ(qb::Store::GetInt(kPlaceAchievements[2]), c.out) << c.place;
        // Every load counts again.
        client.Load();
        EXPECT_EQ(qb::Store::GetInt(kPlaceAchievements[2]), 2 * c.out) << c.place;
    }
}

// ---- replies the service would not send, through the fake backend ----

class FakeService : public ::testing::Test {
protected:
    // The plain pointer is taken before the move, because afterwards Http owns the backend. It
    // stays usable as long as `client_` lives, whose destructor removes the backend.
    FakeService() {
        auto fake = std::make_unique<qb::FakeHttpBackend>();
        fake_ = fake.get();
        client_ = std::make_unique<Client>(std::move(fake), "http://lb/");
        qb::Store::SetString("Username", "Ann");
    }
    // These build the full addresses the client is expected to request, with the public code for
    // reading and the private one for writing. The 10 has to equal Client's default `scoreAmount`,
    // or the answers set for this address would not be found.
    std::string Top() const { return "http://lb/" + kPublicCode + "/pipe/10"; }
    std::string Own(int id) const { return "http://lb/" + kPublicCode + "/pipe-get/" + std::to_string(id); }
    std::string Write(const std::string& command) const { return "http://lb/" + kPrivateCode + "/" + command; }

    qb::FakeHttpBackend* fake_;
    std::unique_ptr<Client> client_;
};

TEST_F(FakeService, LinesThatAreNoEntriesAreSkippedWithALogLine) {
    qb::Store::SetInt("PlayerID", 2);
    // Two of these lines are entries: the first, and the last in spite of the spaces around its
    // numbers. The others break one rule each: too few fields, then an id, a score and a place
    // that are not numbers. The blank line gets no warning in the list below.
    fake_->Answer(Top(), qb::FakeHttpReply::Ok("1|50|0|Ann|1|0\n\n1|2|3\nx|40|0|Bo|2|1\n2|4o|0|Cy|3|1\n3|30|0|Di|4|zz\n"
                                               " 4 | 20 |0|Ed| 5 | 1 \n"));
    // The reply is about id 4 although 2 was asked for. The own row still takes its place from it,
    // 1, shown as "2.".
    fake_->Answer(Own(2), qb::FakeHttpReply::Ok("4|20|0|Ed|5|1\n"));
    client_->Load();
    ASSERT_EQ(client_->menu->highscoresList.size(), 2u);
    EXPECT_EQ(client_->menu->highscoresList[1].id, 4);
    EXPECT_EQ(client_->menu->highscoresList[1].score, 20);
    EXPECT_EQ(client_->menu->highscoresList[1].place, 1);
    EXPECT_EQ(client_->Rows().size(), 2u);
    for (const char* line : {"Warning: Leaderboard line skipped, fewer than six fields: 1|2|3",
                             "Warning: Leaderboard line skipped, the id is not a number: x|40|0|Bo|2|1",
                             "Warning: Leaderboard line skipped, the score is not a number: 2|4o|0|Cy|3|1",
                             "Warning: Leaderboard line skipped, the place is not a number: 3|30|0|Di|4|zz"})
        EXPECT_EQ(Client::Logged(line), 1) << line;
    EXPECT_EQ(Label(client_->menu->playerScore, 0), "2.");
}

// A top list asked for 10 entries builds at most 10 rows, however many lines the reply holds; a reply longer than 10
// lines of the service can be is not read at all, and says so in one line.
TEST_F(FakeService, AReplyIsReadOnlyAsFarAsTheListItAskedForNeeds) {
    struct Case {
        const char* what;
        int lines;
        std::size_t padding;  // extra bytes on the first line
        int rows;             // -1: the rows of the list before stay
        const char* logged;
    };
    const Case cases[] = {
        {"ten lines", 10, 0, 10, nullptr},
        {"a thousand short lines", 1000, 0, -1, "Error downloading: Reply larger than 2560 bytes"},
        {"twelve lines", 12, 0, 10,
         "Warning: Leaderboard reply holds more than the 10 entries asked for: the rest is left out"},
        {"one endless line", 1, 1 << 20, -1, "Error downloading: Reply larger than 2560 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qb::Log::Clear();
        qb::Store::SetInt("PlayerID", 1);
        std::string reply;
        for (int i = 0; i < c.lines; ++i)
            reply += std::to_string(i + 1) + "|" + std::to_string(1000 - i) + "|0|P" + std::to_string(i) +
                     (i == 0 ? std::string(c.padding, 'x') : "") + "|" + std::to_string(i) + "|" + std::to_string(i) +
                     "\n";
        fake_->Answer(Top(), qb::FakeHttpReply::Ok(reply));
        fake_->Answer(Own(1), qb::FakeHttpReply::Ok("1|1000|0|P0|0|0\n"));
        const int before = static_cast<int>(client_->Rows().size());
        client_->Load();
        EXPECT_EQ(static_cast<int>(client_->Rows().size()), c.rows < 0 ? before : c.rows);
        EXPECT_LE(client_->menu->highscoresList.size(), 10u);
        if (c.logged) {
            EXPECT_EQ(Client::Logged(c.logged), 1);
        }
    }
}

// A place at the end of the int range shows one further on, not a wrapped number (that addition overflowed).
TEST_F(FakeService, TheLastPlaceAnIntHoldsShowsOneFurtherOn) {
    qb::Store::SetInt("PlayerID", 1);
    // The same line answers both requests, so the list row and the own row both have to add 1 to
    // 2147483647.
    fake_->Answer(Top(), qb::FakeHttpReply::Ok("1|5|0|Ann|9|2147483647\n"));
    fake_->Answer(Own(1), qb::FakeHttpReply::Ok("1|5|0|Ann|9|2147483647\n"));
    client_->Load();
    ASSERT_EQ(client_->Rows().size(), 1u);
    EXPECT_EQ(Label(client_->Rows()[0], 0), "2147483648.");
    EXPECT_EQ(Label(client_->menu->playerScore, 0), "2147483648.");
}

// New rows are made from a row already in the content. If an empty list removed the last one, the
// third load would have nothing to copy, so that row is hidden instead.
TEST_F(FakeService, AnEmptyListKeepsItsRowTemplateForTheNextOne) {
    qb::Store::SetInt("PlayerID", 1);
    fake_->Answer(Own(1), qb::FakeHttpReply::Ok("1|50|0|Ann|1|0\n"));
    fake_->Answer(Top(), qb::FakeHttpReply::Ok("1|50|0|Ann|1|0\n2|40|0|Bo|2|1\n"));
    client_->Load();
    ASSERT_EQ(client_->Rows().size(), 2u);
    fake_->Answer(Top(), qb::FakeHttpReply::Ok(""));
    client_->Load();
    EXPECT_TRUE(client_->Rows().empty());
    ASSERT_EQ(client_->content()->childCount(), 1);  // kept, hidden
    fake_->Answer(Top(), qb::FakeHttpReply::Ok("2|40|0|Bo|2|0\n"));
    client_->Load();
    ASSERT_EQ(client_->Rows().size(), 1u);
    // The kept row held an earlier entry; the name shows that it was filled again and not just
    // switched back on.
    EXPECT_EQ(Label(client_->Rows()[0], 1), "Bo");
}

TEST_F(FakeService, AFailedOrEmptyOwnEntryLeavesTheOwnRowHidden) {
    qb::Store::SetInt("PlayerID", 7);
    fake_->Answer(Top(), qb::FakeHttpReply::Ok("1|50|0|Ann|1|0\n"));
    // Four ways to get no entry: an error status, an empty body, too few fields and no connection
    // at all.
    const qb::FakeHttpReply replies[] = {qb::FakeHttpReply::Status(404), qb::FakeHttpReply::Ok(""),
                                         qb::FakeHttpReply::Ok("7|x"), qb::FakeHttpReply::NetworkError("timed out")};
    // One client goes through all four, so the list is loaded again each time while the own row
    // has to stay hidden together with its background image.
    for (const auto& reply : replies) {
        fake_->Answer(Own(7), reply);
        client_->Load();
        EXPECT_FALSE(client_->OwnRowShown()) << reply.status << " " << reply.body;
        EXPECT_FALSE(client_->menu->playerScore->Get<qb::Image>()->enabled());
        EXPECT_FALSE(client_->menu->loading->activeSelf());  // the list itself did load
        EXPECT_EQ(client_->Rows().size(), 1u);
    }
    EXPECT_TRUE(Client::LoggedSome("Warning: Own leaderboard entry (id 7) not loaded: an empty reply"));
    // Ann is first in the list, but without an own entry there is no place to reward.
    EXPECT_EQ(qb::Store::GetInt(kPlaceAchievements[2]), 0);
}

// A list that does not load logs the error and shows the failure with a retry in place of the spinner; the retry
// asks again, and a list that then loads replaces the failure.
TEST_F(FakeService, AFailedListShowsTheFailureAndItsRetryLoadsAgain) {
    qb::Store::SetInt("PlayerID", 7);
    qb::SceneObject* failure = client_->menu->failure;
    const qb::FakeHttpReply failures[] = {qb::FakeHttpReply::NetworkError("Connection refused"),
                                          qb::FakeHttpReply::Status(503, "store unreachable")};
    const char* lines[] = {"Error downloading: Connection refused", "Error downloading: HTTP error 503"};
    for (int i = 0; i < 2; ++i) {
        fake_->Answer(Top(), failures[i]);
        if (i == 0)
            client_->Load();
        else {
            client_->menu->Retry();
            client_->Frames(30);
        }
        EXPECT_EQ(Client::Logged(lines[i]), 1);
        EXPECT_FALSE(client_->menu->loading->activeSelf());
        EXPECT_TRUE(failure->activeSelf());
        EXPECT_FALSE(client_->menu->list->activeSelf());
        EXPECT_EQ(Label(failure, 0), LeaderboardsMenu::kLoadFailed);
        EXPECT_TRUE(failure->Child("Retry")->activeSelf());
    }
    fake_->Answer(Top(), qb::FakeHttpReply::Ok("7|50|0|Ann|1|0\n"));
    fake_->Answer(Own(7), qb::FakeHttpReply::Ok("7|50|0|Ann|1|0\n"));
    client_->menu->Retry();
    client_->Frames(30);
    EXPECT_FALSE(failure->activeSelf());
    EXPECT_TRUE(client_->menu->list->activeSelf());
    EXPECT_FALSE(client_->menu->loading->activeSelf());
    EXPECT_EQ(client_->Rows().size(), 1u);
    EXPECT_EQ(fake_->RequestedUrls(), (std::vector<std::string>{Top(), Top(), Top(), Own(7)}));
}

// The list's largest id is 3, so each case first tries 4. A 409 leads to a request for a free id,
// while a lost connection or a 503 ends the attempt at once.
TEST_F(FakeService, ARegistrationThatIsNotAcceptedStoresNoId) {
    qb::Store::SetInt("PlayerID", -1);
    fake_->Answer(Top(), qb::FakeHttpReply::Ok("3|50|0|Bo|1|0\n"));
    const struct {
        qb::FakeHttpReply add, nextId;
        std::vector<std::string> sent;  // after the top list
    } cases[] = {
        // Refused each time: three registrations, then the allocation gives up.
        {qb::FakeHttpReply::Status(409),
         qb::FakeHttpReply::Ok("4\n"),
         {Write("add/4/0/0/Ann"), Write("next-id"), Write("add/4/0/0/Ann"), Write("next-id"), Write("add/4/0/0/Ann")}},
        {qb::FakeHttpReply::Status(409), qb::FakeHttpReply::Ok("none"), {Write("add/4/0/0/Ann"), Write("next-id")}},
        {qb::FakeHttpReply::NetworkError("Connection refused"), {}, {Write("add/4/0/0/Ann")}},
        {qb::FakeHttpReply::Status(503), {}, {Write("add/4/0/0/Ann")}},
    };
    for (const auto& c : cases) {
        // Matched by prefix, so the answer holds for whatever id the client tries. The recorded
        // addresses are cleared after this and before the load, which keeps one case's requests
        // out of the next one's list.
        fake_->AnswerPrefix(Write("add/"), c.add);
        fake_->Answer(Write("next-id"), c.nextId);
        fake_->ClearRequestedUrls();
        client_->Load();
        std::vector<std::string> sent{Top()};
        sent.insert(sent.end(), c.sent.begin(), c.sent.end());
        EXPECT_EQ(fake_->RequestedUrls(), sent) << c.add.status;
        // This is also what lets the next case begin as an unregistered player.
        EXPECT_EQ(qb::Store::GetInt("PlayerID"), -1) << c.add.status;
        EXPECT_EQ(Client::Logged("<b>(Leaderboards)</b> New player id added: 4"), 0);
    }
}

// A list that holds the largest id an int can hold: one more would be no id, so the client asks for a free one.
TEST_F(FakeService, ANewPlayerPastTheLargestIdAsksForAFreeOne) {
    qb::Store::SetInt("PlayerID", -1);
    fake_->Answer(Top(), qb::FakeHttpReply::Ok("2147483647|50|0|Max|1|0\n3|40|0|Bo|2|1\n"));
    const struct {
        qb::FakeHttpReply nextId;
        int stored;
    } cases[] = {
        {qb::FakeHttpReply::Ok("4\n"), 4},
        {qb::FakeHttpReply::Ok("2147483648\n"), -1},
        {qb::FakeHttpReply::Status(503, "no free id"), -1},
    };
    for (const auto& c : cases) {
        qb::Store::SetInt("PlayerID", -1);
        fake_->Answer(Write("next-id"), c.nextId);
        fake_->AnswerPrefix(Write("add/"), qb::FakeHttpReply::Ok("OK\n"));
        fake_->ClearRequestedUrls();
        client_->Load();
        std::vector<std::string> sent{Top(), Write("next-id")};
        if (c.stored > 0) sent.insert(sent.end(), {Write("add/4/0/0/Ann"), Top(), Own(4)});
        EXPECT_EQ(fake_->RequestedUrls(), sent) << c.nextId.status;
        EXPECT_EQ(qb::Store::GetInt("PlayerID"), c.stored);
    }
}

TEST_F(FakeService, NoScoreGoesOutWithoutAnId) {
    qb::Store::SetInt("Highscore", 50);
    // Both values count as having no id: -1 is what the name panel stores, and 0 is no id either.
    for (const int id : {-1, 0}) {
        qb::Store::SetInt("PlayerID", id);
        LeaderboardsMenu::UpdateLeaderboards();
        client_->Frames(2);
    }
    EXPECT_TRUE(fake_->RequestedUrls().empty());
    EXPECT_EQ(Client::Logged("Warning: Best score not sent to the leaderboard: no player id yet"), 2);
    qb::Store::SetInt("PlayerID", 5);
    LeaderboardsMenu::UpdateLeaderboards();
    // Read without running a frame, so the request has to go out within the call itself.
    EXPECT_EQ(fake_->RequestedUrls(), (std::vector<std::string>{Write("add/5/50/0/Ann")}));
}

// The run's record follows the best score's add, and only once the add went through: the service takes a record
// only for the score its entry holds.
TEST_F(FakeService, TheRunsRecordGoesOnlyAfterItsBestScoreWentThrough) {
    qb::Store::SetInt("Highscore", 50);
    qb::Store::SetInt("PlayerID", 5);
    fake_->SetLatency(3);
    struct Case {
        qb::FakeHttpReply add;
        bool sent;
    };
    const Case cases[] = {
        {qb::FakeHttpReply::Ok("OK\n"), true},
        {qb::FakeHttpReply::Status(503, "leaderboard unavailable\n"), false},
        {qb::FakeHttpReply::NetworkError("connection refused"), false},
    };
    const std::string add = Write("add/5/50/0/Ann"), verify = Write("verify/5/50");
    for (const Case& c : cases) {
        fake_->Answer(add, c.add);
        fake_->Answer(verify, qb::FakeHttpReply::Status(202, "queued\n"));
        fake_->ClearRequestedUrls();
        client_->menu->object()->StartRoutine(
            LeaderboardsMenu::SendRecord("QBR1 the run", LeaderboardsMenu::UpdateLeaderboards()));
        client_->Frames(1);
        EXPECT_EQ(fake_->RequestedUrls().size(), 1u) << c.add.status;  // the record waits for the add
        client_->Frames(10);
        std::vector<std::string> sent{add};
        if (c.sent) sent.push_back(verify);
        EXPECT_EQ(fake_->RequestedUrls(), sent) << c.add.status;
    }
    EXPECT_EQ(Client::Logged("<b>(Leaderboards)</b> The run's record went for verification."), 1);
}

// Without a service nothing is sent and the panel says the top list is not available (no retry: there is nothing to
// ask); offline nothing is sent and the no-connection notice opens instead of the panel.
TEST_F(FakeService, WithoutAServiceOrANetworkNothingIsSentAndThePlayerIsToldWhy) {
    auto* notice = client_->game_.Build(nlohmann::json::parse(
        R"({"name": "No Connection", "components": [{"type": "NoInternetConnection"}, {"type": "MenuState"}]})"));
    client_->Frames(1);
    qb::Store::SetInt("PlayerID", 5);
    auto* panel = client_->panel->Get<MenuState>();

    qb::RunSettings::leaderboardUrl.clear();
    client_->Load();
    LeaderboardsMenu::UpdateLeaderboards();
    client_->menu->OpenMenu();
    EXPECT_TRUE(panel->isOpen());
    EXPECT_FALSE(notice->Get<MenuState>()->isOpen());
    EXPECT_TRUE(client_->menu->failure->activeSelf());
    EXPECT_EQ(Label(client_->menu->failure, 0), LeaderboardsMenu::kNotAvailable);
    EXPECT_FALSE(client_->menu->failure->Child("Retry")->activeSelf());
    EXPECT_FALSE(client_->menu->loading->activeSelf());
    panel->CloseMenu();
    client_->Frames(30);

    qb::RunSettings::leaderboardUrl = "http://lb/";
    qb::Network::SetReachability(qb::Reachability::NotReachable);
    client_->Load();
    client_->menu->OpenMenu();
    EXPECT_FALSE(panel->isOpen());
    EXPECT_TRUE(notice->Get<MenuState>()->isOpen());
    EXPECT_TRUE(fake_->RequestedUrls().empty());

    qb::Network::SetReachability(qb::Reachability::ViaLocalAreaNetwork);
    EXPECT_TRUE(client_->panel->SendMessage("OpenLeaderboards"));
    EXPECT_TRUE(panel->isOpen());
}

}  // namespace
}  // namespace quobble::test
