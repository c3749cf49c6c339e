#include "input/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ScriptedInput.h"
#include "SdlDisplay.h"
#include "SdlInput.h"
#include "SdlVideo.h"
#include "SdlWindow.h"
#include "device/Haptics.h"

namespace qb {
namespace {

// Input keeps its state in statics shared by the whole process, so it is reset on both sides of a
// test. Otherwise a touch or key left down by one test would show up in the next.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        // The gesture numbers below depend on this size: the centre is (270, 480), and a fifth of
        // the screen is 108 across and 192 up.
        Input::SetScreenSize(540, 960);
    }
    void TearDown() override { Input::Reset(); }
};

// What Input reported for touch 0 right after one Advance. The phase and position mean something
// only when touches is not 0.
struct Frame {
    int touches;
    TouchPhase phase;
    Vec2 position;
};

// Samples once after each Advance, so seen[i] is exactly what a game would see in frame i. Touch 0
// is read even when there is no touch, which Input answers with a Canceled one.
std::vector<Frame> Play(ScriptedInput& input, int frames) {
    std::vector<Frame> seen;
    for (int i = 0; i < frames; ++i) {
        input.Advance();
        const Touch t = Input::GetTouch(0);
        seen.push_back({Input::touchCount(), t.phase, t.position});
    }
    return seen;
}

TEST_F(InputTest, ScriptedSwipeTravelsAFifthOfTheScreenWithYUp) {
    const struct {
        SwipeDirection direction;
        Vec2 travel;
    } cases[] = {
        {SwipeDirection::Up, {0, 192}},
        {SwipeDirection::Down, {0, -192}},
        {SwipeDirection::Left, {-108, 0}},
        {SwipeDirection::Right, {108, 0}},
    };
    const Vec2 centre{270, 480};
    for (const auto& c : cases) {
        // Input is not reset between cases, so each swipe has to be over before the next begins.
        // The sixth frame below proves that it is.
        ScriptedInput input;
        input.Swipe(c.direction);
        // Five frames carry the swipe, and the sixth shows that the touch is gone and the script
        // has run out.
        const std::vector<Frame> frames = Play(input, 6);
        const TouchPhase expected[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved, TouchPhase::Moved,
                                       TouchPhase::Ended};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(frames[i].touches, 1) << "frame " << i;
            EXPECT_EQ(frames[i].phase, expected[i]) << "frame " << i;
        }
        EXPECT_EQ(frames[0].position, centre);
        // Only the total travel is checked, not the steps between. It is a sum of fractions, hence
        // the tolerance, while the start must be exactly the centre.
        const Vec2 last = frames[4].position - centre;
        EXPECT_NEAR(last.x, c.travel.x, 1e-3);
        EXPECT_NEAR(last.y, c.travel.y, 1e-3);
        EXPECT_EQ(frames[5].touches, 0);
        EXPECT_TRUE(input.idle());
    }
}

// A tap takes two frames, Began then Ended, at the same point. The queued second tap begins in the
// very next frame with no empty one between, so two taps fill frames 0 to 3 and frame 4 is empty.
TEST_F(InputTest, ScriptedTapBeginsAndEndsInPlace) {
    ScriptedInput input;
    input.Tap({100, 200});
    input.Tap({300, 400});  // waits for the first to finish
    const std::vector<Frame> frames = Play(input, 5);
    const Frame expected[] = {{1, TouchPhase::Began, {100, 200}},
                              {1, TouchPhase::Ended, {100, 200}},
                              {1, TouchPhase::Began, {300, 400}},
                              {1, TouchPhase::Ended, {300, 400}},
                              {0, TouchPhase::Canceled, {}}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(frames[i].touches, expected[i].touches) << "frame " << i;
        // Without a touch there is no phase or position to compare, so the last row only checks
        // the count.
        if (expected[i].touches == 0) continue;
        EXPECT_EQ(frames[i].phase, expected[i].phase) << "frame " << i;
        EXPECT_EQ(frames[i].position, expected[i].position) << "frame " << i;
    }
}

TEST_F(InputTest, TouchPhasesCarryOverFrames) {
    // Began; held still; moved; an end and a fresh press reported in the frame they began.
    Input::BeginFrame();
    Input::SetTouch(TouchPhase::Began, {10, 10});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // No SetTouch follows this BeginFrame, so the touch that Began is still down and turns
    // Stationary.
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::BeginFrame();
    Input::SetTouch(TouchPhase::Moved, {15, 30});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta is measured from the position of the frame before: (15 - 10, 30 - 10).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(5, 20));
    Input::BeginFrame();
    Input::SetTouch(TouchPhase::Ended, {15, 30});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // An ended touch still counts in the frame it ends and is dropped by the next BeginFrame.
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);

    // A whole press inside one frame. Began must stay visible for this frame, so the end is held
    // back until the next BeginFrame; a game polling once a frame would otherwise miss the press.
    Input::SetTouch(TouchPhase::Began, {50, 60});
    Input::SetTouch(TouchPhase::Moved, {55, 60});
    Input::SetTouch(TouchPhase::Ended, {70, 60});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(70, 60));
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

TEST_F(InputTest, BackAndKeysGoDownForOneFrame) {
    ScriptedInput input;
    // Both are queued before the first Advance and arrive in the same frame; unlike taps, they do
    // not wait for each other.
    input.Back();
    input.Key(Key::Space);
    input.Advance();
    EXPECT_TRUE(Input::GetBackKeyDown());
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::Space));
    EXPECT_FALSE(Input::GetKeyDown(Key::Up));
    input.Advance();
    EXPECT_FALSE(Input::GetBackKeyDown());
    EXPECT_FALSE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    input.Advance();
    EXPECT_FALSE(Input::GetKeyUp(Key::Space));

    // A key held across frames is down only in its first.
    Input::BeginFrame();
    // Without a script, a key is held by pressing it again after each BeginFrame.
    Input::PressKey(Key::Left);
    Input::BeginFrame();
    Input::PressKey(Key::Left);
    EXPECT_FALSE(Input::GetKeyDown(Key::Left));
    EXPECT_TRUE(Input::GetKey(Key::Left));
}

// Every portrait aspect from 3:4 to 9:21 is all canvas; beyond them the nearest one is centred between bars.
TEST(LetterboxTest, FitsTheCanvasAndMapsToScreenPixels) {
    const struct {
        int windowW, windowH;
        Letterbox expected;
    } cases[] = {
        {1080, 1920, {0, 0, 1080, 1920}},
        {540, 960, {0, 0, 540, 960}},
        {1080, 2400, {0, 0, 1080, 2400}},
        {1536, 2048, {0, 0, 1536, 2048}},
        {1080, 2520, {0, 0, 1080, 2520}},
        {1000, 1000, {125, 0, 750, 1000}},
        {540, 2000, {0, 370, 540, 1260}},
        // Phones and a tablet in a page's device pixels, and a phone turned on its side.
        {1170, 2532, {0, 0, 1170, 2532}},
        {1082, 2402, {0, 0, 1082, 2402}},
        {2532, 1170, {827, 0, 878, 1170}},
    };
    for (const auto& c : cases) {
        const Letterbox box = Letterbox::Fit(c.windowW, c.windowH);
        EXPECT_EQ(box, c.expected) << c.windowW << "x" << c.windowH;
        const auto x = static_cast<float>(box.x), y = static_cast<float>(box.y);
        const auto w = static_cast<float>(box.width), h = static_cast<float>(box.height);
        EXPECT_EQ(box.WindowToScreen({x, y}), Vec2(0, h));
        EXPECT_EQ(box.WindowToScreen({x + w, y + h}), Vec2(w, 0));
        EXPECT_EQ(box.CanvasToWindow(box.WindowToCanvas({x + 7, y + 9})), Vec2(x + 7, y + 9));
    }
}

// A window too big for the display's usable area opens at the largest size of its aspect that fits.
TEST(WindowSizeTest, FitsTheDisplaysUsableAreaAtTheAskedAspect) {
    // A window that fits is never enlarged, as with 540x960. 1080x1920 is limited by the height of
    // 1000, giving a width of 1080 * 1000 / 1920 = 562.5, which comes out as 562. 2000x500 is
    // limited by its width and is halved to 1000x250.
    const struct {
        int w, h, usableW, usableH;
        WindowSize expected;
    } cases[] = {
        {540, 960, 1280, 1000, {540, 960}},     {1080, 1920, 1280, 1000, {562, 1000}},
        {1536, 2048, 1280, 1024, {768, 1024}},  {2000, 500, 1000, 1000, {1000, 250}},
        {1280, 1024, 1280, 1024, {1280, 1024}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowSize::Fit(c.w, c.h, c.usableW, c.usableH), c.expected) << c.w << "x" << c.h;
}

// The desktop's frame start: the display starts the input's frame, then takes the window's events, which reach the
// mouse input through the window's sink, in screen pixels of the letterbox the video draws into.
TEST_F(InputTest, SdlMouseIsTheTouchInScreenPixels) {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto owned = std::make_unique<SdlWindow>();
    ASSERT_TRUE(owned->Open(800, 600)) << owned->error();
    SdlWindow& window = *owned;
    // The renderer goes before its window.
    struct Desktop {
        std::unique_ptr<SdlVideo> video;
        std::unique_ptr<SdlDisplay> display;
        ~Desktop() { video.reset(); }
    } desk;
    desk.video = SdlVideo::CreateForWindow(window.handle(), false);
    ASSERT_TRUE(desk.video);
    desk.display = std::make_unique<SdlDisplay>(std::move(owned), *desk.video);
    SdlInput input(window);
    ASSERT_EQ(window.letterbox(), (Letterbox{175, 0, 450, 600}));
    EXPECT_EQ(Input::screenWidth(), 450);
    EXPECT_EQ(Input::screenHeight(), 600);

    const auto push = [](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    };
    const auto frame = [&] { desk.display->BeginFrame(input); };
    frame();  // drains what the window itself posted
    EXPECT_EQ(desk.video->Width(), 450);
    EXPECT_EQ(desk.video->Height(), 600);
    push(SDL_MOUSEBUTTONDOWN, 275, 500);
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(100, 100));
    frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    push(SDL_MOUSEMOTION, 275, 300);
    frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(100, 300));
    push(SDL_MOUSEBUTTONUP, 275, 300);
    frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(Input::touchCount(), 0);

    EXPECT_FALSE(desk.display->quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    frame();
    EXPECT_TRUE(desk.display->quitRequested());
    EXPECT_TRUE(input.quitRequested());
}

// Records the length of every buzz asked for.
class RecordingHaptics : public HapticsBackend {
public:
    // The list is borrowed and must outlive the backend. Haptics takes ownership of the backend,
    // so the test could not read a list stored inside it.
    explicit RecordingHaptics(std::vector<double>& buzzes) : buzzes_(buzzes) {}
    void Vibrate(double seconds) override { buzzes_.push_back(seconds); }

private:
    std::vector<double>& buzzes_;
};

TEST_F(InputTest, VibrateIsCountedAndShakesTheDeviceThroughHaptics) {
    Input::Vibrate();  // no backend yet: counted, nothing else
    std::vector<double> buzzes;
    Haptics::Set(std::make_unique<RecordingHaptics>(buzzes));
    Input::Vibrate();
    Input::Vibrate();
    // Takes the backend away while the list it refers to is still alive.
    Haptics::Set(nullptr);
    // All three calls are counted, but only the two made with a backend in place reached it.
    EXPECT_EQ(Input::vibrationCount(), 3);
    EXPECT_EQ(buzzes, (std::vector<double>{Haptics::kDefaultSeconds, Haptics::kDefaultSeconds}));
}

}  // namespace
}  // namespace qb
