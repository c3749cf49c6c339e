#include <gtest/gtest.h>

#include <climits>

#include "GameScene.h"
#include "economy/Wallet.h"
#include "scene/SceneObject.h"
#include "storage/Store.h"
#include "widgets/TextLabel.h"

using namespace quobble;

namespace {

using quobble::test::GameScene;

// The wallet on its coin label, with the gem label beside it, started on the stored balances.
struct WalletScene {
    explicit WalletScene(int coins, int gems) {
        qb::Store::SetInt("Wallet", coins);
        qb::Store::SetInt("Gems", gems);
        game.Build(nlohmann::json::parse(R"({"name": "Labels", "children": [
            {"name": "Gems", "components": [{"type": "TextLabel"}]},
            {"name": "Coins", "components": [{"type": "TextLabel"}, {"type": "Wallet", "gemsUI": "Gems"}]}]})"));
        game.Frame();
    }
    std::string Shown(const char* label) {
        return game.Find(std::string("Labels/") + label)->Get<qb::TextLabel>()->text;
    }

    GameScene game;
};

// Balances stop at the largest int: no earning can wrap one negative, and the store holds what the label shows.
TEST(Wallet, BalancesSaturateInsteadOfWrapping) {
    struct Case {
        const char* name;
        int coins, add, expected;
    };
    const Case cases[] = {
        {"one coin at the top", INT_MAX, 1, INT_MAX},
        {"a big reward near the top", INT_MAX - 10, 1000, INT_MAX},
        {"the top twice", INT_MAX, INT_MAX, INT_MAX},
        {"an ordinary coin", 41, 1, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WalletScene w(c.coins, c.coins);
        Wallet::AddCoins(c.add, false);
        Wallet::AddGems(c.add, false);
        EXPECT_EQ(Wallet::GetCoins(), c.expected);
        EXPECT_EQ(Wallet::GetGems(), c.expected);
        EXPECT_EQ(qb::Store::GetInt("Wallet"), c.expected);
        EXPECT_EQ(qb::Store::GetInt("Gems"), c.expected);
        EXPECT_EQ(w.Shown("Coins"), std::to_string(c.expected));
        EXPECT_EQ(w.Shown("Gems"), std::to_string(c.expected));
    }
}

// A count-up to the largest int ends on it, like any other.
TEST(Wallet, CountsUpToTheTopAndStops) {
    WalletScene w(INT_MAX - 3, INT_MAX - 300);
    Wallet::AddCoins(10, true);
    Wallet::AddGems(1000, true);
    w.game.Run(2);
    EXPECT_EQ(w.Shown("Coins"), std::to_string(INT_MAX));
    EXPECT_EQ(w.Shown("Gems"), std::to_string(INT_MAX));
    EXPECT_EQ(Wallet::GetCoins(), INT_MAX);
}

}  // namespace
