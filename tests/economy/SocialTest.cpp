#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DesktopUrlOpener.h"
#include "EconomyScene.h"
#include "RecordingUrlOpener.h"
#include "device/UrlOpener.h"
#include "economy/Wallet.h"
#include "storage/Store.h"

using namespace quobble;
using quobble::test::EconomyScene;
using quobble::test::GiftRecord;

namespace {

// The flag decides whether links pay at all, and 35 is the amount each one pays.
Data SocialRecord(bool reward) {
    Data d = GiftRecord();
    d.socialLinks = {"https://facebook.example/quobble", "https://twitter.example/quobble",
                     "https://instagram.example/quobble", reward, 35};
    return d;
}

// Holds a plain pointer to an opener owned by qb::UrlOpener. The pointer is good until another
// Set, which the destructor makes.
struct SocialScene : EconomyScene {
    explicit SocialScene(bool reward) : EconomyScene("fill", SocialRecord(reward)) {
        auto opener = std::make_unique<qb::RecordingUrlOpener>();
        // Taken before the move, which leaves the local unique_ptr empty.
        urls = opener.get();
        qb::UrlOpener::Set(std::move(opener));
    }
    ~SocialScene() { qb::UrlOpener::Set(nullptr); }
    // An empty name means the mark has played no clip, which is how a link without a pending
    // reward looks.
    std::string markClip(const std::string& link) {
        return Find("Social/" + link + "/Mark")->Get<qb::Clips>()->currentClip();
    }
    qb::RecordingUrlOpener* urls = nullptr;
};

TEST(SocialLinks, EachLinkOpensItsAddressAndPaysItsRewardOnceWithItsMark) {
    SocialScene s(true);
    qb::Store::SetInt("FacebookReward", 1);  // paid in an earlier session
    s.Build({"Social", "Rewards"});
    s.Run(0.5);
    // Already paid, so its mark stays still while the two unpaid ones grow.
    EXPECT_EQ(s.markClip("Facebook"), "");
    EXPECT_EQ(s.markClip("Twitter"), "MarkGrow");
    EXPECT_EQ(s.markClip("Instagram"), "MarkGrow");
    EXPECT_EQ(s.Text("Social/Twitter/Mark/Bubble/Amount"), "35");

    s.TapAndSettle("Social/Twitter");
    EXPECT_EQ(s.Text("Rewards/RewardOnly/Background/Reward"), "You got: 35");
    // The mark shrinks and the key is stored on the visit itself, before the pop-up is collected.
    EXPECT_EQ(s.markClip("Twitter"), "MarkShrink");
    EXPECT_EQ(qb::Store::GetInt("TwitterReward"), 1);
    s.TapAndSettle("Rewards/RewardOnly/Background/CollectReward");
    s.TapAndSettle("Social/Twitter");
    EXPECT_FALSE(s.Open("Rewards")) << "the second visit pays nothing";
    s.TapAndSettle("Social/Facebook");
    EXPECT_FALSE(s.Open("Rewards"));
    s.TapAndSettle("Social/Instagram");
    s.TapAndSettle("Rewards/RewardOnly/Background/CollectReward");
    // Twitter and Instagram pay 35 each. Facebook's earlier payment and the second Twitter visit
    // add nothing.
    EXPECT_EQ(Wallet::GetCoins(), 70);
    // Visits that pay nothing still open their address, so Twitter appears twice, in the order of
    // the taps.
    EXPECT_EQ(s.urls->opened(),
              (std::vector<std::string>{"https://twitter.example/quobble", "https://twitter.example/quobble",
                                        "https://facebook.example/quobble", "https://instagram.example/quobble"}));
}

TEST(SocialLinks, WithoutTheRewardTheLinksOpenAndNoMarkShowsAndNothingIsPaid) {
    SocialScene s(false);
    s.Build({"Social", "Rewards"});
    for (const char* link : {"Facebook", "Twitter", "Instagram"}) {
        EXPECT_EQ(s.markClip(link), "") << link;
        s.TapAndSettle(std::string("Social/") + link);
        EXPECT_FALSE(s.Open("Rewards")) << link;
    }
    EXPECT_EQ(s.urls->opened().size(), 3u);
    // With rewards off, the visits leave no key behind, not even one marking a link as paid.
    EXPECT_EQ(qb::Store::Dump(), nlohmann::json::object());
}

TEST(UrlOpener, OnlyWebAndStoreAddressesAreHandedOn) {
    struct Case {
        const char* url;
        bool opened;
    };
    // The scheme may be in capitals, but something must follow it. A space or line break anywhere
    // refuses the address, as does a character before the scheme.
    const Case cases[] = {
        {"https://twitter.com/QuobbleGame", true},
        {"http://example.org/a?b=1&c=2", true},
        {"HTTPS://EXAMPLE.ORG/", true},
        {"", false},
        {"https://", false},
        {"market://details?id=com.quobble", true},
        {"market://", false},
        {"market://details?id=com quobble", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"-https://example.org", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--help", false},
    };
    auto opener = std::make_unique<qb::RecordingUrlOpener>();
    qb::RecordingUrlOpener* urls = opener.get();
    qb::UrlOpener::Set(std::move(opener));
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(qb::UrlOpener::OpenUrl(c.url), c.opened) << c.url;
        // Refused addresses are left out of the expected list, so the comparison below also shows
        // that they never reached the opener.
        if (c.opened) expected.push_back(c.url);
    }
    EXPECT_EQ(urls->opened(), expected);
    qb::UrlOpener::Set(nullptr);
}

// The desktop's opener runs the program with the address as its one argument: characters a shell would act on
// reach it untouched and run nothing.
TEST(UrlOpener, TheDesktopOpenerPassesTheAddressAsOneArgumentWithoutAShell) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("quobble-opener-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path program = dir / "opener";
    {
        // The inner block closes the stream, so the script is fully written before it is run.
        std::ofstream script(program);
        // The script writes its argument count and first argument, so one intact address gives
        // "1|" followed by that address.
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << (dir / "args").string() << "'\n";
    }
    fs::permissions(program, fs::perms::owner_all);
    // Run through a shell, the $(touch ...) part would create the "pwned" file, whose absence is
    // checked below.
    const std::string url = "https://example.org/?q=$(touch " + (dir / "pwned").string() + ")&x=`id`;echo";
    {
        qb::DesktopUrlOpener opener(program.string());
        ASSERT_TRUE(opener.Open(url));
        int status = 0;
        // Waits for the child to end, as the file it writes is read straight afterwards.
        ASSERT_GT(waitpid(-1, &status, 0), 0) << "the opener ran as a child";
    }
    std::ifstream in(dir / "args");
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "1|" + url);
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    // A program that cannot be started has to be reported by the return value of Open.
    EXPECT_FALSE(qb::DesktopUrlOpener((dir / "missing").string()).Open(url)) << "a program that is not there";
    fs::remove_all(dir);
}

}  // namespace
