#include <gtest/gtest.h>

#include <string>

#include "../economy/EconomyScene.h"
#include "scene/SceneObject.h"
#include "storage/Store.h"
#include "widgets/InputField.h"

using quobble::test::EconomyScene;

namespace {

// The shipped user-name panel of a first start: a name is taken only when it shows a letter; otherwise the panel
// stays, the field is emptied and the line under it says what is missing until a letter is typed, and no tutorial
// starts.
TEST(UsernamePanel, ANameIsTakenOnlyWhenItShowsALetter) {
    const struct {
        const char* typed;
        bool taken;
    } cases[] = {
        {"", false},
        {"   ", false},
        {"\u3000", false},                    // the ideographic space
        {"\u00A0\u200B\u2060\uFEFF", false},  // a no-break space and letters that draw as nothing
        {"\u3164", false},                    // the Hangul filler
        {"Ann", true},
        {" Bo ", true},
        {"\u5C71", true},
        {"\u200BX", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EconomyScene e;
        e.Build({"Username"});
        e.Run(1);
        ASSERT_TRUE(e.Open("Username Panel"));
        auto* field = e.Find("Username Panel/Window/Username")->Get<qb::InputField>();
        field->SetText(c.typed);
        e.TapAndSettle("Username Panel/Window/SaveUsername");
        EXPECT_EQ(e.s.engine().pendingScene(), c.taken ? "Tutorial" : "");
        EXPECT_EQ(qb::Store::GetString("Username"), c.taken ? c.typed : "");
        EXPECT_EQ(e.Shown("Username Panel/Window/Name Needed"), !c.taken);
        if (c.taken) continue;
        EXPECT_TRUE(e.Open("Username Panel"));
        EXPECT_EQ(field->text, "");
        EXPECT_TRUE(e.Shown("Username Panel/Window/Username/Placeholder"));
        // A letter typed: the line under the field has said enough.
        field->SetText("A");
        e.Frame();
        EXPECT_FALSE(e.Shown("Username Panel/Window/Name Needed"));
    }
}

}  // namespace
