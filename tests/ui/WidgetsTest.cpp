/*
 * Tests two small widgets in hand-built scenes: a badge that a stored key brings up with a clip,
 * and a caption that moves with its button. Both are set up completely, run for one frame and then
 * driven by direct calls. The badge test also starts each case with a new in-memory store, because
 * the key is what decides whether anything plays.
 */
#include <gtest/gtest.h>

#include <string>

#include "anim/Clips.h"
#include "platform/SceneHarness.h"
#include "storage/Store.h"
#include "ui/ButtonText.h"
#include "ui/Mark.h"
#include "widgets/Button.h"

using namespace quobble;

namespace {

qb::ClipRef MakeClip(const std::string& json) {
    return qb::Clip::FromJson(nlohmann::json::parse(json), "test.json");
}

TEST(MarkTest, ShowsAtStartOnlyWhenItsKeyIsSetAndPressingTakesItDown) {
    struct Case {
        const char* what;
        int stored;  // -1: no key
        const char* atStart;
        const char* afterDisable;
        int keyAfter;  // -1: still no key
    };
    // Only a stored 1 starts the growing clip, and taking that mark down plays the shrinking one
    // and stores 0. In the other two rows nothing plays and the store stays as it was, so a
    // missing key must not turn into a 0.
    const Case cases[] = {
        {"never raised", -1, "", "", -1},
        {"taken down before", 0, "", "", 0},
        {"raised before the last quit", 1, "MarkGrow", "MarkShrink", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qb::Store::OpenInMemory();
        if (c.stored >= 0) qb::Store::SetInt("AchievementsMark", c.stored);
        qb::test::SceneHarness world;
        qb::SceneObject* button = world.Add("Achievements");
        qb::SceneObject* badge = world.Add("Mark", button);
        // The badge starts at scale zero, so a scale of 1 later proves that the growing clip ran.
        badge->localScale = {0, 0, 1};
        auto* clips = badge->Add<qb::Clips>();
        clips->clips.push_back(MakeClip(R"({"name": "MarkGrow", "length": 0.4, "tracks": [
            {"property": "scale", "keys": [[0, [0, 0]], [0.4, [1, 1]]]}]})"));
        clips->clips.push_back(MakeClip(R"({"name": "MarkShrink", "length": 0.2, "tracks": [
            {"property": "scale", "keys": [[0, [1, 1]], [0.2, [0, 0]]]}]})"));
        auto* mark = badge->Add<Mark>();
        world.Frame();
        EXPECT_EQ(clips->IsPlaying(), *c.atStart != '\0');
        if (*c.atStart) {
            EXPECT_EQ(clips->currentClip(), c.atStart);
        }
        // Thirty frames are half a second, past the 0.4 s clip, so the scale has settled.
        world.Frames(30, 1.0 / 60);
        EXPECT_FLOAT_EQ(badge->localScale.x, *c.atStart ? 1.0f : 0.0f);

        mark->DisableMark();
        EXPECT_EQ(clips->IsPlaying(), *c.afterDisable != '\0');
        if (*c.afterDisable) {
            EXPECT_EQ(clips->currentClip(), c.afterDisable);
        }
        // GetInt alone could not tell a missing key from a stored 0, so the presence of the key is
        // checked on the whole dump.
        EXPECT_EQ(qb::Store::Dump().contains("AchievementsMark"), c.keyAfter >= 0);
        if (c.keyAfter >= 0) {
            EXPECT_EQ(qb::Store::GetInt("AchievementsMark"), c.keyAfter);
        }
    }
    // Leaves an empty store behind for whichever test runs next.
    qb::Store::OpenInMemory();
}

TEST(ButtonTextTest, CaptionSinksByItsOffsetsWhileTheButtonIsHeld) {
    qb::test::SceneHarness world;
    qb::SceneObject* buttonObject = world.Add("Play");
    auto* button = buttonObject->Add<qb::Button>();
    qb::SceneObject* caption = world.Add("Caption", buttonObject);
    caption->localPosition = {10, 20, 0};
    auto* text = caption->Add<ButtonText>();
    text->offsetX = 4;
    text->offsetY = 6;
    world.Frame();

    text->Down();
    // The horizontal offset is added and the vertical one subtracted: 10 + 4 = 14 and 20 - 6 = 14.
    EXPECT_EQ(caption->localPosition, (qb::Vec3{14, 14, 0}));
    text->Up();
    EXPECT_EQ(caption->localPosition, (qb::Vec3{10, 20, 0}));

    // The same through the button's own press and release.
    button->pressed = true;
    world.Frame();
    EXPECT_EQ(caption->localPosition, (qb::Vec3{14, 14, 0}));
    button->pressed = false;
    world.Frame();
    EXPECT_EQ(caption->localPosition, (qb::Vec3{10, 20, 0}));
}

}  // namespace
