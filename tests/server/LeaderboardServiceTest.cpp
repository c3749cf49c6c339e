#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "LeaderboardHarness.h"

namespace lb::testing {
namespace {

using LeaderboardTest = BackendTest;

// The parts of a reply line that a test can predict. The submission order is left out, as its
// exact numbers are not part of what is checked.
struct Row {
    std::string id, score, name, place;
    bool operator==(const Row&) const = default;
};

// Takes fields 0, 1, 3 and 5 of each six-field line. A line of another length fails the test but
// is skipped, so the indexing stays in range and the remaining lines are still compared.
std::vector<Row> Rows(const std::string& body) {
    std::vector<Row> rows;
    for (const auto& f : Fields(body)) {
        EXPECT_EQ(f.size(), 6u) << body;
        if (f.size() == 6) rows.push_back({f[0], f[1], f[3], f[5]});
    }
    return rows;
}

TEST_P(LeaderboardTest, TopListOrdersByScoreThenEarlierSubmission) {
    // Two ties, 50 for Ben and Dan and 30 for Ann and Cat, each expected in the order of
    // submission.
    for (const auto& [id, score, name] : std::vector<std::tuple<int, int, std::string>>{
             {1, 30, "Ann"}, {2, 50, "Ben"}, {3, 30, "Cat"}, {4, 50, "Dan"}, {5, 10, "Eve"}})
        ASSERT_EQ(board_->Add(id, score, name).status, 200);
    EXPECT_EQ(Rows(board_->Top()), (std::vector<Row>{{"2", "50", "Ben", "0"},
                                                     {"4", "50", "Dan", "1"},
                                                     {"1", "30", "Ann", "2"},
                                                     {"3", "30", "Cat", "3"},
                                                     {"5", "10", "Eve", "4"}}));

    // Reaching a tied score later ranks behind those who reached it first.
    ASSERT_EQ(board_->Add(5, 50, "Eve").status, 200);
    EXPECT_EQ(Rows(board_->Read("pipe/3").body),
              (std::vector<Row>{{"2", "50", "Ben", "0"}, {"4", "50", "Dan", "1"}, {"5", "50", "Eve", "2"}}));
    // A count of zero is a valid request with an empty answer, not an error.
    EXPECT_EQ(board_->Read("pipe/0").body, "");
    // Every line ends in a line feed; fields 2 and 4 are numbers (the second number, the submission order).
    const std::string top = board_->Top();
    // Still five lines after six submissions: Eve's second one replaced her entry.
    EXPECT_EQ(std::count(top.begin(), top.end(), '\n'), 5);
    EXPECT_EQ(top.back(), '\n');
    for (const auto& f : Fields(top)) {
        // Board::Add() sends 0 as this number, and it comes back unchanged.
        EXPECT_EQ(f[2], "0");
        EXPECT_FALSE(f[4].empty());
        EXPECT_TRUE(std::all_of(f[4].begin(), f[4].end(), ::isdigit)) << f[4];
    }
}

TEST_P(LeaderboardTest, KeepsTheBestScoreAndTheLatestName) {
    struct Step {
        int score;
        std::string name;
        std::string keptScore, keptName;
    };
    // The steps build on each other. 25 after 40 leaves the score at 40, yet "Annie" replaces
    // "Ann"; 60 then raises it, and an equal 60 still changes the name. The last step sends 0
    // under the name already stored, because 0 under a different name counts as registering on a
    // taken id and is answered with 409.
    const std::vector<Step> steps{
        {40, "Ann", "40", "Ann"}, {25, "Ann", "40", "Ann"},   {25, "Annie", "40", "Annie"},
        {60, "Ann", "60", "Ann"}, {60, "Anne", "60", "Anne"}, {0, "Anne", "60", "Anne"},
    };
    for (const Step& s : steps) {
        ASSERT_EQ(board_->Add(7, s.score, s.name).status, 200) << s.score << " " << s.name;
        EXPECT_EQ(Rows(board_->Read("pipe-get/7").body), (std::vector<Row>{{"7", s.keptScore, s.keptName, "0"}}))
            << "after " << s.score << " " << s.name;
    }
    // All six submissions went to id 7, so they must have left one entry.
    EXPECT_EQ(Rows(board_->Top()).size(), 1u);
}

TEST_P(LeaderboardTest, ReadingNeedsThePublicCodeAndWritingThePrivateCode) {
    ASSERT_EQ(board_->Add(1, 30, "Ann").status, 200);
    const std::string before = board_->Top();
    // Covers each code used for the other's commands, an unknown code, an empty one, and the
    // private code with a character added or missing, which a comparison by prefix or suffix could
    // let through.
    for (const std::string& target : std::vector<std::string>{
             "/lb/" + kPrivate + "/pipe/10",
             "/lb/" + kPrivate + "/pipe-get/1",
             "/lb/" + kPublic + "/add/1/99/0/Eve",
             "/lb/" + kPublic + "/add/9/99/0/Eve",
             "/lb/" + kPublic + "/next-id",
             "/lb/wrong/add/9/99/0/Eve",
             "/lb/wrong/pipe/10",
             "/lb//add/9/99/0/Eve",
             "/lb/" + kPrivate + "x/add/9/99/0/Eve",
             "/lb/" + kPrivate.substr(1) + "/add/9/99/0/Eve",
         }) {
        const Response r = board_->Get(target);
        EXPECT_EQ(r.status, 403) << target;
    }
    // The status alone would not show a write that went through before the refusal, so the stored
    // data is compared as well: player 1 unchanged and id 9 still unknown.
    EXPECT_EQ(board_->Top(), before);
    EXPECT_EQ(board_->Read("pipe-get/9").status, 404);
}

TEST_P(LeaderboardTest, BadRequestsAreRefusedAndChangeNothing) {
    ASSERT_EQ(board_->Add(1, 30, "Ann").status, 200);
    const std::string before = board_->Top();
    const std::string w = "/lb/" + kPrivate + "/", r = "/lb/" + kPublic + "/";
    struct Case {
        std::string target;
        int status;
    };
    // Numbers must be plain digits: a sign, a leading space (%20) or an exponent is refused, and
    // so is 2147483648, one more than a signed 32-bit integer holds. Name length counts in bytes
    // after unescaping: the euro sign takes three, so with 30 letters it makes 33, one too many,
    // though it is only 31 characters. Broken escapes and invalid UTF-8 give 400 too. Malformed
    // values get 400, while unknown commands or a wrong number of path parts mostly get 404.
    const std::vector<Case> cases{
        {w + "add/abc/10/0/Eve", 400},
        {w + "add/-3/10/0/Eve", 400},
        {w + "add/+3/10/0/Eve", 400},
        {w + "add/%201/10/0/Eve", 400},
        {w + "add/1/ten/0/Eve", 400},
        {w + "add/1/-10/0/Eve", 400},
        {w + "add/1/1e3/0/Eve", 400},
        {w + "add/1/2147483648/0/Eve", 400},
        {w + "add/1/99999999999/0/Eve", 400},
        {w + "add/1/10/x/Eve", 400},
        {w + "add/1/99//Eve", 400},
        {w + "add/1/99/0", 400},
        {w + "add/1/99/0/" + Escape(std::string(33, 'x')), 400},
        {w + "add/1/99/0/" + Escape("\xE2\x82\xAC") + std::string(30, 'x'), 400},  // 33 bytes
        {w + "add/1/99/0/%ZZ", 400},
        {w + "add/1/99/0/Eve%2", 400},
        {w + "add/1/99/0/%FF%FE", 400},
        {w + "add/1/99/0/%C0%AF", 400},  // not UTF-8
        {w + "remove/1", 404},
        {w + "next-id/1", 404},
        {r + "pipe", 404},
        {r + "pipe/10/more", 404},
        {r + "pipe/ten", 400},
        {r + "pipe-get/-1", 400},
        {r + "pipe-get/", 400},
        {"/lb/nothing", 404},
        {"/lb/top/more", 404},
        {"/other/" + kPublic + "/pipe/10", 404},
        {"/", 404},
    };
    for (const Case& c : cases) {
        const Response response = board_->Get(c.target);
        EXPECT_EQ(response.status, c.status) << c.target << " -> " << response.body;
        // Each of these refusals explains itself in the body, unlike the 404 for an unknown
        // player, which is empty.
        EXPECT_FALSE(response.body.empty()) << c.target;
    }
    // An accepted case would show here: 99 would beat Ann's 30, and a lower score would still
    // rename her to Eve.
    EXPECT_EQ(board_->Top(), before);
    // Id 1 is still the largest one stored.
    EXPECT_EQ(board_->Write("next-id").body, "2\n");
    // Right at the limit: 32 bytes, here 16 two-byte letters.
    std::string longest;
    for (int i = 0; i < 16; ++i)
        longest += "\xC3\xA9";
    EXPECT_EQ(board_->Add(2, 5, longest).status, 200);
}

TEST_P(LeaderboardTest, NamesComeBackAsSent) {
    // Text that would do harm if it were pasted into an SQL statement, a LIKE pattern, a URL path
    // or a Redis command, along with multi-byte letters and an empty name. All of it has to come
    // back byte for byte.
    const std::vector<std::string> names{
        "Robert'); DROP TABLE entries;--",
        "\" OR 1=1 --",
        "x' OR 'x'='x",
        "50% off_",
        "a/b\\c",
        "Zo\xC3\xAB",                // Zoë
        "\xE5\xB1\xB1\xE7\x94\xB0",  // 山田
        "\xF0\x9F\x9A\x97 Vroom",    // 🚗 Vroom
        "{quobble:lb}:rank",
        "WATCH MULTI EXEC",
        "",
    };
    // Each name gets an id of its own, from 100 upwards, so no submission renames another's entry.
    for (std::size_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(board_->Add(100 + static_cast<long long>(i), 10, names[i]).status, 200) << names[i];
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto own = Fields(board_->Read("pipe-get/" + std::to_string(100 + i)).body);
        ASSERT_EQ(own.size(), 1u) << names[i];
        EXPECT_EQ(own[0][3], names[i]);
    }
    // Equal scores must not merge or drop entries.
    EXPECT_EQ(Rows(board_->Top()).size(), names.size());
}

TEST_P(LeaderboardTest, PipesAndLineBreaksInNamesNeverBreakTheReplyFormat) {
    struct Case {
        std::string name, shown;
    };
    // A pipe is shown as the broken bar, bytes C2 A6, and each control character as one space, so
    // "\r\n" becomes two. The first expected text is written as two literals because "\xA6b" would
    // be read as a single hex escape. The last name passes its length, 5, since a string built
    // from a plain literal would end at the NUL.
    const std::vector<Case> cases{
        {"a|b",
         "a\xC2\xA6"
         "b"},
        {"||", "\xC2\xA6\xC2\xA6"},
        {"two\nlines", "two lines"},
        {"cr\r\nlf", "cr  lf"},
        {"tab\tdel\x7F", "tab del "},
        {std::string("nul\0x", 5), "nul x"},
    };
    // Equal scores rank by submission, so line i of the top list belongs to case i.
    for (std::size_t i = 0; i < cases.size(); ++i)
        ASSERT_EQ(board_->Add(static_cast<long long>(i) + 1, 10, cases[i].name).status, 200);
    const auto top = Fields(board_->Top());
    ASSERT_EQ(top.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ASSERT_EQ(top[i].size(), 6u);
        EXPECT_EQ(top[i][3], cases[i].shown);
        EXPECT_EQ(top[i][5], std::to_string(i));
        // The client splits the own-entry reply at "|" without splitting lines first.
        const std::string own = board_->Read("pipe-get/" + std::to_string(i + 1)).body;
        // Six fields need exactly five separators; a pipe left in the name would add one and shift
        // the fields after it.
        EXPECT_EQ(std::count(own.begin(), own.end(), '|'), 5) << own;
        EXPECT_EQ(std::count(own.begin(), own.end(), '\n'), 1) << own;
    }
}

TEST_P(LeaderboardTest, RegisteringOnAnotherPlayersIdIsRefused) {
    ASSERT_EQ(board_->Add(5, 40, "Ann").status, 200);
    const std::string ann = board_->Read("pipe-get/5").body;
    // A score of 0 under another name is taken as a registration, so it is refused here, while
    // KeepsTheBestScoreAndTheLatestName shows that a score above 0 may change the name.
    const Response taken = board_->Add(5, 0, "Bob");
    EXPECT_EQ(taken.status, 409);
    EXPECT_EQ(taken.body, "id taken by another player\n");
    EXPECT_EQ(board_->Read("pipe-get/5").body, ann);
    // The owner's re-sent registration and score updates go through.
    EXPECT_EQ(board_->Add(5, 0, "Ann").status, 200);
    // Compares the whole line, so the submission order must not have moved either: sending a
    // registration again costs no rank among ties.
    EXPECT_EQ(board_->Read("pipe-get/5").body, ann);
    EXPECT_EQ(board_->Add(5, 45, "Ann").status, 200);
    EXPECT_EQ(Rows(board_->Read("pipe-get/5").body), (std::vector<Row>{{"5", "45", "Ann", "0"}}));
    // A new player asking for a free id gets one nobody holds.
    EXPECT_EQ(board_->Write("next-id").body, "6\n");
    EXPECT_EQ(board_->Add(6, 0, "Bob").status, 200);
}

TEST_P(LeaderboardTest, ConcurrentRegistrationsOfOneIdLetExactlyOneIn) {
    constexpr int kPlayers = 8;
    // Each thread writes only its own element and the vector is read after the joins, so it needs
    // no lock.
    std::vector<int> statuses(kPlayers);
    std::atomic<bool> go{false};
    std::vector<std::thread> players;
    for (int i = 0; i < kPlayers; ++i)
        players.emplace_back([&, i] {
            // Holds every thread until all have been started, so that the requests overlap as much
            // as possible.
            while (!go)
                std::this_thread::yield();
            statuses[i] = board_->Add(77, 0, "P" + std::to_string(i)).status;
        });
    go = true;
    for (auto& p : players)
        p.join();
    // The position in `statuses` is the player number, so it also tells which name must have been
    // stored. The check is fatal because the position is used below.
    const auto winner = std::find(statuses.begin(), statuses.end(), 200);
    ASSERT_NE(winner, statuses.end());
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 1);
    // The other seven must get the regular refusal, not a server error caused by the collision.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 409), kPlayers - 1);
    EXPECT_EQ(Rows(board_->Read("pipe-get/77").body),
              (std::vector<Row>{{"77", "0", "P" + std::to_string(winner - statuses.begin()), "0"}}));
}

TEST_P(LeaderboardTest, OwnEntryHoldsThePlaceAndUnknownIdsAre404) {
    // Player n scores 10 * n, so id 1 has eleven players ahead of it and id 12 has none.
    for (int id = 1; id <= 12; ++id)
        ASSERT_EQ(board_->Add(id, id * 10, std::string("P").append(std::to_string(id))).status, 200);
    // Ranked below a top list of ten: place 11.
    EXPECT_EQ(Rows(board_->Read("pipe-get/1").body), (std::vector<Row>{{"1", "10", "P1", "11"}}));
    EXPECT_EQ(Rows(board_->Read("pipe-get/12").body), (std::vector<Row>{{"12", "120", "P12", "0"}}));
    const Response unknown = board_->Read("pipe-get/13");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.body, "");
}

TEST_P(LeaderboardTest, NextIdIsOneMoreThanTheLargestStoredId) {
    EXPECT_EQ(board_->Write("next-id").body, "1\n");
    for (int id : {3, 9, 4})
        ASSERT_EQ(board_->Add(id, 100 - id, "P").status, 200);
    // The largest of 3, 9 and 4 counts, not the latest one added.
    EXPECT_EQ(board_->Write("next-id").body, "10\n");
    ASSERT_EQ(board_->Add(2, 1000, "Top").status, 200);
    // Player 2 now leads the board, but 9 is still the largest id. The same answer twice also
    // shows that asking reserves nothing: two newcomers may be given the same id, and the 409 on
    // registering then settles it.
    EXPECT_EQ(board_->Write("next-id").body, "10\n");
}

// Once someone holds the largest id, one more would be out of range for every client: the smallest free id follows.
TEST_P(LeaderboardTest, NextIdStaysAValidFreeIdOnceTheLargestIsTaken) {
    const struct {
        std::vector<long long> ids;
        std::string next;
    } cases[] = {
        {{2147483646}, "2147483647\n"},    {{2147483647}, "1\n"},
        {{1, 2, 3, 2147483647}, "4\n"},    {{2, 2147483647, 2147483646}, "1\n"},
        {{1, 2, 4, 5, 2147483647}, "3\n"},
    };
    for (const auto& c : cases) {
        const auto board = FreshBoard();
        for (long long id : c.ids)
            ASSERT_EQ(board->Add(id, 10, "P").status, 200) << id;
        const Response next = board->Write("next-id");
        EXPECT_EQ(next.status, 200);
        EXPECT_EQ(next.body, c.next) << c.ids.back();
        const long long free = std::stoll(next.body);
        EXPECT_EQ(board->Add(free, 0, "New").status, 200) << free;
        EXPECT_EQ(Fields(board->Read("pipe-get/" + std::to_string(free)).body).at(0).at(3), "New");
    }
}

TEST_P(LeaderboardTest, PageListsTheTopWithNamesEscaped) {
    ASSERT_EQ(board_->Add(1, 70, "<script>alert(1)</script>").status, 200);
    ASSERT_EQ(board_->Add(2, 50, "Tom & \"Jerry\" 'n' <b>").status, 200);
    // Both addresses serve the same list.
    for (const std::string target : {"/lb/", "/lb/top"}) {
        const Response page = board_->Get(target);
        EXPECT_EQ(page.status, 200);
        EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
        EXPECT_NE(page.body.find("<meta name=\"viewport\""), std::string::npos);
        EXPECT_NE(page.body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
        EXPECT_NE(page.body.find("Tom &amp; &quot;Jerry&quot; &#39;n&#39; &lt;b&gt;"), std::string::npos);
        // Holds for the whole page, so adding a script to the page itself would make this fail as
        // well.
        EXPECT_EQ(page.body.find("<script"), std::string::npos);
        EXPECT_EQ(page.body.find("<b>"), std::string::npos);
        // The player with 70 points must be listed before the one with 50.
        EXPECT_LT(page.body.find("alert"), page.body.find("Jerry"));
    }
}

TEST_P(LeaderboardTest, TopPageIsPagedAndMadeForSharing) {
    const std::string empty = board_->Get("/lb/").body;
    EXPECT_NE(empty.find("No scores yet"), std::string::npos);
    EXPECT_EQ(empty.find("<nav>"), std::string::npos);
    for (int id = 1; id <= 25; ++id)
        ASSERT_EQ(board_->Add(id, 1000 - id, id == 1 ? "Zo\xC3\xAB & <Co>" : "P" + std::to_string(id)).status, 200);

    const std::string first = board_->Get("/lb/?utm_source=chat&fbclid=x1y2").body;
    EXPECT_NE(first.find("<title>Quobble top drivers</title>"), std::string::npos);
    EXPECT_NE(
        first.find("<meta name=\"description\" content=\"The best delivery drivers of Quobble, the arcade driving "
                   "game: Zo\xC3\xAB &amp; &lt;Co&gt; leads with 999 points.\">"),
        std::string::npos)
        << first;
    EXPECT_NE(first.find("<meta property=\"og:title\" content=\"Quobble top drivers\">"), std::string::npos);
    EXPECT_NE(first.find("<link rel=\"icon\" type=\"image/svg+xml\" href=\"icon.svg\">"), std::string::npos);
    EXPECT_EQ(first.find("Play Quobble"), std::string::npos) << "no game is served with this board";
    struct Case {
        std::string target;
        int firstPlace, lastPlace;
        bool higher, lower;
    };
    const std::vector<Case> pages{
        {"/lb/", 1, 10, false, true},
        {"/lb/top?page=2", 11, 20, true, true},
        {"/lb/?page=3", 21, 25, true, false},
    };
    for (const Case& c : pages) {
        const std::string page = board_->Get(c.target).body;
        std::size_t rows = 0;
        for (std::size_t at = page.find("<span class=\"place\">"); at != std::string::npos;
             at = page.find("<span class=\"place\">", at + 1))
            ++rows;
        // Medals go to the first three places, not to the top rows of every page.
        EXPECT_EQ(page.find("<li class=\"p1\">") != std::string::npos, c.firstPlace == 1) << c.target;
        EXPECT_EQ(rows, static_cast<std::size_t>(c.lastPlace - c.firstPlace + 1)) << c.target;
        EXPECT_NE(page.find("<span class=\"place\">" + std::to_string(c.firstPlace) + "</span>"), std::string::npos);
        EXPECT_NE(page.find("<span class=\"place\">" + std::to_string(c.lastPlace) + "</span>"), std::string::npos);
        EXPECT_EQ(page.find("class=\"previous\"") != std::string::npos, c.higher) << c.target;
        EXPECT_EQ(page.find("class=\"next\"") != std::string::npos, c.lower) << c.target;
    }
    EXPECT_NE(board_->Get("/lb/?page=4").body.find("No drivers this far down yet."), std::string::npos);
    for (const std::string bad : {"/lb/?page=0", "/lb/?page=two", "/lb/?page=-1", "/lb/?page="})
        EXPECT_EQ(board_->Get(bad).status, 400) << bad;

    const Response icon = board_->Get("/lb/icon.svg");
    EXPECT_EQ(icon.status, 200);
    EXPECT_EQ(icon.contentType, "image/svg+xml");
    EXPECT_TRUE(icon.body.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\"")) << icon.body;
}

// "/lb" is the page too, by way of a redirect that keeps its query.
TEST(LeaderboardPageAddress, WithoutTheSlashIsSentOnToThePage) {
    TempDir dir;
    Board board(std::make_unique<SqliteStore>(dir.File("board.sqlite3")));
    httplib::Client client("127.0.0.1", board.port());
    for (const auto& [target, location] :
         std::vector<std::pair<std::string, std::string>>{{"/lb", "/lb/"}, {"/lb?page=2", "/lb/?page=2"}}) {
        const auto moved = client.Get(target.c_str());
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved->status, 301);
        EXPECT_EQ(moved->get_header_value("Location"), location);
    }
    client.set_follow_location(true);
    const auto page = client.Get("/lb");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<title>Quobble top drivers</title>"), std::string::npos);
}

// Wherever a code stands in a path, right or wrong, well-formed or not, the log does not show it.
TEST(LeaderboardLog, EveryCodeShapedSegmentIsMasked) {
    TempDir dir;
    SqliteStore store(dir.File("board.sqlite3"));
    const std::string pub = "5c81e2f04a9d3b67", priv = "9f3a61c27be04d58a1e6c3b7d20f94ae";
    LeaderboardService service(store, {pub, priv}, 10);
    std::string upper = priv;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string escaped = "%39" + priv.substr(1);  // "9" escaped
    const std::string near = priv.substr(0, 31) + "f";   // one letter off
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/lb/" + priv + "/add/4/12/0/Ann", "/lb/<private>/add/4/12/0/Ann"},
        {"/lb/" + pub + "/pipe/10?x=" + priv, "/lb/<public>/pipe/10"},
        {"/lb/guess/pipe/10", "/lb/<code>/pipe/10"},
        {"/lb//" + priv + "/next-id", "/lb/<code>/<private>/next-id"},
        {"//lb/" + priv + "/next-id", "//lb/<private>/next-id"},
        {"/x/lb/" + priv + "/add/1/2/0/Ann", "/x/lb/<private>/add/1/2/0/Ann"},
        {"/LB/" + priv + "/next-id", "/LB/<private>/next-id"},
        {"/lb/" + upper + "/next-id", "/lb/<private>/next-id"},
        {"/lb/x/" + escaped + "/next-id", "/lb/<code>/<private>/next-id"},
        {"/lb/x/" + near + "/next-id", "/lb/<code>/<code>/next-id"},
        {"/" + priv, "/<private>"},
        {"/other/" + pub + "x/pipe", "/other/<public>/pipe"},
        {"/lb/" + priv + "/add/1/2/0/" + pub, "/lb/<private>/add/1/2/0/<public>"},
        {"/lb/" + priv + "/add/1/2/0/Speedy2024", "/lb/<private>/add/1/2/0/Speedy2024"},
        {"/lb/" + priv + "/add/1/2/0/Ann/" + near, "/lb/<private>/add/1/2/0/Ann/" + near},
        {"/lb/", "/lb/"},
        {"/lb/top?page=2", "/lb/top"},
        {"/lb/icon.svg", "/lb/icon.svg"},
        {"/quobble.wasm", "/quobble.wasm"},
        {"/fonts/DejaVuSans-Bold.ttf", "/fonts/DejaVuSans-Bold.ttf"},
        {"/lb/" + pub + "/pipe-get/2147483647", "/lb/<public>/pipe-get/2147483647"},
        {"/lb/" + priv + "/verify/4/12", "/lb/<private>/verify/4/12"},
        {"/lb/runs/4", "/lb/runs/4"},
        {"/lb/runs", "/lb/<code>"},
    };
    for (const auto& [target, masked] : cases)
        EXPECT_EQ(service.MaskCodes(target), masked) << target;
}

// Runs every LeaderboardTest twice, with the backend's name at the end of the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, LeaderboardTest, ::testing::Values(Backend::Sqlite, Backend::Redis), BackendName);

// Several stateless service processes over one Redis: each sees what the others wrote, and the id rule holds across
// them.
TEST(RedisLeaderboard, ServicesSharingOneRedisSeeOneBoard) {
    if (!RedisProcess::Available()) GTEST_SKIP() << "redis-server is not installed: Redis cases skipped";
    RedisProcess redis;
    ASSERT_NE(redis.port(), 0) << redis.Log();
    Board a(std::make_unique<RedisStore>("127.0.0.1", redis.port()));
    // A second service with its own port and store object; the two have only the Redis server in
    // common.
    Board b(std::make_unique<RedisStore>("127.0.0.1", redis.port()));
    ASSERT_EQ(a.Add(1, 30, "Ann").status, 200);
    ASSERT_EQ(b.Add(2, 40, "Ben").status, 200);
    EXPECT_EQ(a.Top(), b.Top());
    EXPECT_EQ(Rows(a.Top()), (std::vector<Row>{{"2", "40", "Ben", "0"}, {"1", "30", "Ann", "1"}}));
    // Id 1 was registered through `a`, so `b` can refuse it only by looking at the shared data.
    EXPECT_EQ(b.Add(1, 0, "Cat").status, 409);
    // Counts Ben's id 2, which was written through `b`.
    EXPECT_EQ(a.Write("next-id").body, "3\n");
}

TEST(RedisLeaderboard, ALostRedisIsAnswered503AndTheServiceGoesOn) {
    if (!RedisProcess::Available()) GTEST_SKIP() << "redis-server is not installed: Redis cases skipped";
    // Held by pointer so that the test can end Redis while the board goes on running.
    auto redis = std::make_unique<RedisProcess>();
    ASSERT_NE(redis->port(), 0) << redis->Log();
    Board board(std::make_unique<RedisStore>("127.0.0.1", redis->port()));
    ASSERT_EQ(board.Add(1, 30, "Ann").status, 200);
    redis.reset();
    EXPECT_EQ(board.Add(2, 30, "Ben").status, 503);
    EXPECT_EQ(board.Read("pipe/10").status, 503);
    // The count is checked before the store is asked, so a malformed request gets 400 even with
    // the store gone.
    EXPECT_EQ(board.Read("pipe/ten").status, 400);
    EXPECT_NE(board.Log().find("store failed: "), std::string::npos);
}

TEST(SqliteLeaderboard, TheBoardOutlivesTheProcessAndAForeignFileIsRefused) {
    TempDir dir;
    { Board(std::make_unique<SqliteStore>(dir.File("board.sqlite3"))).Add(3, 30, "Ann"); }
    // The first board was a temporary, destroyed at the end of its statement, so Ann's entry can
    // only come from the file.
    Board reopened(std::make_unique<SqliteStore>(dir.File("board.sqlite3")));
    EXPECT_EQ(Rows(reopened.Top()), (std::vector<Row>{{"3", "30", "Ann", "0"}}));

    { std::ofstream(dir.File("notes.txt")) << "not a database, and it stays as it is\n"; }
    // The refusal comes from the constructor, before any board could use the file; its first line
    // is read back to show that it was not overwritten.
    EXPECT_THROW(SqliteStore(dir.File("notes.txt")), StoreError);
    std::ifstream notes(dir.File("notes.txt"));
    std::string first;
    std::getline(notes, first);
    EXPECT_EQ(first, "not a database, and it stays as it is");
}

}  // namespace
}  // namespace lb::testing
