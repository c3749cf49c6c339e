// The "road" workload through the engine's own scene, components, contacts and renderer, then as a bare loop doing
// the same arithmetic and drawing straight through SDL, in one process so the ratio survives machine drift.
//
//   road [logic | render | check]      (no argument: logic, then render)
//
// logic and render print, on stdout, `road <variant> frames=F ms_per_frame=M checksum=S` for the engine, the same
// line for `<variant>-bare`, then `ratio <variant> <engine/bare>`; the two take turns over blocks of frames. check
// draws a few frames headless and compares them pixel by pixel with the bare drawing and with the sprite itself. Notes
// go to stderr.

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SdlVideo.h"
#include "SdlWindow.h"
#include "engine/Engine.h"
#include "physics/Collider.h"
#include "render/SceneRenderer.h"
#include "scene/Resources.h"
#include "scene/Scene.h"
#include "time/Time.h"
#include "widgets/Canvas.h"
#include "widgets/Image.h"
#include "widgets/LayoutRect.h"

namespace {

namespace fs = std::filesystem;
using Pixels = std::vector<std::uint32_t>;  // 0xRRGGBBAA, rows from the top

constexpr int kCars = 300;
constexpr int kCanvasWidth = 540, kCanvasHeight = 960;
constexpr int kCarWidth = 64, kCarHeight = 32;
constexpr double kPlayerLeft = 200, kPlayerTop = 480;  // the player's box is a car's size
constexpr long kLogicFrames = 200000, kRenderFrames = 2000, kCheckFrames = 150;
constexpr std::uint8_t kGrass[3] = {90, 160, 90};
constexpr const char* kSprite = "car.png";

// Canvas pixels (origin top left, y down) are world units with y flipped. The camera sits at the canvas centre and
// sees half the canvas height above it, so one unit is one pixel. The player's object is its box centre.
constexpr const char* kSceneJson = R"({"objects": [
  {"name": "Camera", "position": [270, -480],
   "components": [{"type": "Camera", "size": 480, "background": "#5AA05A"}]},
  {"name": "Player", "tag": "Player", "position": [232, -496],
   "components": [{"type": "Collider", "size": [64, 32], "body": true}]}
]})";

// One car's trip across the canvas in canvas pixels. Double precision throughout: some trips land within a few ulps
// of the player's edges, so the checksum depends on the last bits.
struct Journey {
    double startX = 0, startY = 0, endX = 0, endY = 0, rate = 0, j = 0;
    double x = 0, y = 0;  // top left

    static Journey Of(int i) {
        Journey t;
        t.startX = 540 + 20 * (i % 10);
        t.startY = 100 + (37 * i) % 760;
        t.endX = -100;
        t.endY = t.startY + 300;
        t.rate = 0.2 + 0.05 * (i % 7);
        t.j = (i % 13) / 13.0;
        t.Place();
        return t;
    }
    void Advance() {
        j += rate / 60;
        if (j >= 1) j -= 1;
        Place();
    }
    void Place() {
        x = startX + (endX - startX) * j;
        y = startY + (endY - startY) * j;
    }
};

// Boxes that only share an edge do not overlap.
bool OverlapsPlayer(double x, double y) {
    return x < kPlayerLeft + kCarWidth && x + kCarWidth > kPlayerLeft && y < kPlayerTop + kCarHeight &&
           y + kCarHeight > kPlayerTop;
}

// Drives one car along its journey each fixed step and counts the steps it spends over the player.
class RoadCar : public qb::Component {
    QB_COMPONENT(RoadCar)
public:
    static void Describe(qb::Schema<RoadCar>&) {}

    static inline long long overlaps = 0;  // contacts with the player begun or lasting, summed over steps
    static inline long long moves = 0;

    Journey journey;

    void Awake() override { Place(); }
    void FixedUpdate() override {
        journey.Advance();
        Place();
        ++moves;
    }
    void OnTriggerEnter(qb::Collider& other) override { Count(other); }
    void OnTriggerStay(qb::Collider& other) override { Count(other); }

private:
    void Count(const qb::Collider& other) {
        if (other.object()->tag == "Player") ++overlaps;
    }
    // The object's position is the car's top left corner; the sprite snaps it down to whole pixels.
    void Place() { object()->localPosition = {journey.x, -journey.y, 0}; }
};
QB_REGISTER(RoadCar);

struct Run {
    long frames = 0;
    double ms = 0;
    long long checksum = 0;
};

double MsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void Print(std::string_view variant, const Run& r) {
    std::printf("road %.*s frames=%ld ms_per_frame=%.6f checksum=%lld\n", static_cast<int>(variant.size()),
                variant.data(), r.frames, r.ms / r.frames, r.checksum);
}

// The camera and the player come from a scene file, as in the game; the cars are spawned in code.
std::unique_ptr<qb::Engine> BuildEngine() {
    qb::Time::fixedDeltaTime = 1.0f / 60;
    qb::Time::timeScale = 1;
    qb::Time::deltaTime = qb::Time::unscaledDeltaTime = 0;
    qb::Time::time = qb::Time::unscaledTime = 0;
    qb::Time::frameCount = 0;

    char pattern[] = "/tmp/qb-road-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("road: cannot make a scene folder");
        return nullptr;
    }
    const fs::path root = pattern;
    fs::create_directories(root / "Scenes");
    std::ofstream(root / "Scenes" / "Road.json") << kSceneJson;
    qb::Resources::SetRoot(root);
    auto engine = std::make_unique<qb::Engine>();
    engine->LoadScene("Road");
    fs::remove_all(root);

    qb::Scene& scene = *engine->scene();
    for (int i = 0; i < kCars; ++i) {
        auto o = std::make_unique<qb::SceneObject>("Car");
        auto* image = o->Add<qb::Image>();
        image->SetSprite(kSprite);
        image->size = {kCarWidth, kCarHeight};
        image->pixelSnap = true;
        auto* rect = o->Add<qb::LayoutRect>();
        rect->size = {kCarWidth, kCarHeight};
        rect->pivot = {0, 1};  // top left, world y up
        auto* collider = o->Add<qb::Collider>();
        collider->SetSize({kCarWidth, kCarHeight});
        collider->SetOffset({kCarWidth / 2.0, -kCarHeight / 2.0});
        collider->SetIsTrigger(true);
        o->Add<RoadCar>()->journey = Journey::Of(i);
        scene.AddRoot(std::move(o));
    }
    return engine;
}

// A window, or a surface drawn as if it were one: every frame drawn and presented.
class Watched : public qb::Display {
public:
    bool watched() const override { return true; }
    void Present(qb::Video& video) override { video.Present(); }
};

// The engine's side of a run, stepped a block of frames at a time; with a renderer, which it then owns, every frame
// is drawn.
class EngineRun {
public:
    explicit EngineRun(std::unique_ptr<qb::SdlVideo> renderer) : renderer_(renderer.get()), engine_(BuildEngine()) {
        if (!engine_) std::exit(1);
        if (renderer) {
            qb::Platform platform;
            platform.display = std::make_unique<Watched>();
            platform.video = std::move(renderer);
            engine_->Install(std::move(platform));
        }
        // Starts the components and loads the sprite, outside the timing.
        engine_->Frame(0);
        RoadCar::overlaps = RoadCar::moves = 0;
    }
    // Wall milliseconds of the block.
    double Step(long frames) {
        // The step's own float length, so each frame is exactly one fixed step: 1.0 / 60 in double falls short of it
        // by a hair, the accumulator drops behind and a frame goes without a step.
        const double dt = qb::Time::fixedDeltaTime;
        const auto t0 = std::chrono::steady_clock::now();
        for (long f = 0; f < frames; ++f)
            engine_->Frame(dt);
        frames_ += frames;
        return MsSince(t0);
    }
    // drawn: the last frame drawn again and read back, when there is a renderer.
    long long Finish(Pixels* drawn) {
        if (RoadCar::moves != static_cast<long long>(frames_) * kCars)
            std::fprintf(stderr, "road: the cars moved %lld times in %ld frames, not once a frame\n", RoadCar::moves,
                         frames_);
        if (renderer_ && drawn) {
            qb::SceneRenderer::Draw(*engine_->scene(), *renderer_);
            *drawn = renderer_->ReadPixels();
        }
        return RoadCar::overlaps;
    }

private:
    qb::SdlVideo* renderer_;
    std::unique_ptr<qb::Engine> engine_;
    long frames_ = 0;
};

void DrawBare(SDL_Renderer* sdl, SDL_Texture* car, const std::vector<Journey>& cars) {
    SDL_SetRenderDrawColor(sdl, kGrass[0], kGrass[1], kGrass[2], 255);
    SDL_RenderClear(sdl);
    for (const Journey& c : cars) {
        const SDL_Rect dst{static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)), kCarWidth, kCarHeight};
        SDL_RenderCopy(sdl, car, nullptr, &dst);
    }
}

Pixels ReadBack(SDL_Renderer* sdl) {
    Pixels p(static_cast<size_t>(kCanvasWidth) * kCanvasHeight);
    if (SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA8888, p.data(), kCanvasWidth * 4) != 0) p.clear();
    return p;
}

std::vector<Journey> StartingCars() {
    std::vector<Journey> cars;
    for (int i = 0; i < kCars; ++i)
        cars.push_back(Journey::Of(i));
    return cars;
}

// The same work in a plain loop; sdl null for the logic run.
class BareRun {
public:
    BareRun(SDL_Renderer* sdl, SDL_Texture* car) : sdl_(sdl), car_(car), cars_(StartingCars()) {
        if (sdl_) DrawBare(sdl_, car_, cars_);  // the first draw uploads the texture, outside the timing
    }
    double Step(long frames) {
        const auto t0 = std::chrono::steady_clock::now();
        for (long f = 0; f < frames; ++f) {
            int count = 0;
            for (Journey& c : cars_) {
                c.Advance();
                count += OverlapsPlayer(c.x, c.y);
            }
            checksum_ += count;
            if (sdl_) {
                DrawBare(sdl_, car_, cars_);
                SDL_RenderPresent(sdl_);
            }
        }
        return MsSince(t0);
    }
    // drawn: the last frame drawn again and read back; ends: the cars' journeys after the last frame.
    long long Finish(Pixels* drawn, std::vector<Journey>* ends) {
        if (sdl_ && drawn) {
            DrawBare(sdl_, car_, cars_);
            *drawn = ReadBack(sdl_);
        }
        if (ends) *ends = cars_;
        return checksum_;
    }

private:
    SDL_Renderer* sdl_;
    SDL_Texture* car_;
    std::vector<Journey> cars_;
    long long checksum_ = 0;
};

// Engine and bare loop take turns over blocks of frames, so a change in the machine's load falls on both alike.
constexpr int kBlocks = 10;

struct Runs {
    Run engine, bare;
};

Runs Interleaved(EngineRun& engine, BareRun& bare, long frames) {
    Runs r;
    r.engine.frames = r.bare.frames = frames;
    for (int b = 0; b < kBlocks; ++b) {
        const long block = frames / kBlocks + (b < frames % kBlocks ? 1 : 0);
        r.engine.ms += engine.Step(block);
        r.bare.ms += bare.Step(block);
    }
    return r;
}

void Report(std::string_view variant, const Run& engine, const Run& bare) {
    Print(variant, engine);
    Print(std::string(variant) + "-bare", bare);
    std::printf("ratio %.*s %.2f\n", static_cast<int>(variant.size()), variant.data(), engine.ms / bare.ms);
    std::fflush(stdout);
    if (engine.checksum != bare.checksum)
        std::fprintf(stderr, "road %.*s: the engine's checksum differs from the bare loop's by %lld\n",
                     static_cast<int>(variant.size()), variant.data(), bare.checksum - engine.checksum);
}

std::string Hex(std::uint32_t rgba) {
    char s[16];
    std::snprintf(s, sizeof s, "#%06X", rgba >> 8);
    return s;
}

// The frame as the workload defines it, where it is unambiguous: grass where no car is, and the sprite's opaque
// pixels where a car is on top. Returns the number of pixels that differ (the first few are described).
long CheckAgainstWorkload(const Pixels& frame, const std::vector<Journey>& cars, const char* what) {
    const fs::path file = fs::path(QUOBBLE_BENCH_DIR) / kSprite;
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    SDL_Surface* sprite = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA8888, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    if (!sprite || sprite->w != kCarWidth || sprite->h != kCarHeight ||
        frame.size() != size_t(kCanvasWidth) * kCanvasHeight) {
        std::fprintf(stderr, "road: cannot check %s (sprite %s, frame of %zu pixels)\n", what, file.c_str(),
                     frame.size());
        if (sprite) SDL_FreeSurface(sprite);
        return -1;
    }
    std::vector<int> top(frame.size(), -1);
    std::vector<int> left(kCars), up(kCars);
    for (int k = 0; k < kCars; ++k) {
        left[k] = static_cast<int>(std::floor(cars[k].x));
        up[k] = static_cast<int>(std::floor(cars[k].y));
        for (int v = std::max(0, up[k]); v < std::min(kCanvasHeight, up[k] + kCarHeight); ++v)
            for (int u = std::max(0, left[k]); u < std::min(kCanvasWidth, left[k] + kCarWidth); ++u)
                top[static_cast<size_t>(v) * kCanvasWidth + u] = k;
    }
    const std::uint32_t grass = std::uint32_t{kGrass[0]} << 16 | std::uint32_t{kGrass[1]} << 8 | kGrass[2];
    long wrong = 0;
    for (int py = 0; py < kCanvasHeight; ++py)
        for (int px = 0; px < kCanvasWidth; ++px) {
            const size_t at = static_cast<size_t>(py) * kCanvasWidth + px;
            std::uint32_t want = grass;
            if (int k = top[at]; k >= 0) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(
                    static_cast<const std::uint8_t*>(sprite->pixels) + (py - up[k]) * sprite->pitch);
                const std::uint32_t texel = row[px - left[k]];
                if ((texel & 0xFF) != 0xFF) continue;  // blended with what lies below: not fixed by the workload
                want = texel >> 8;
            }
            if ((frame[at] >> 8) == want) continue;
            if (++wrong <= 3)
                std::fprintf(stderr, "road: %s pixel (%d, %d) is %s, the workload gives %s\n", what, px, py,
                             Hex(frame[at]).c_str(), Hex(want << 8).c_str());
        }
    SDL_FreeSurface(sprite);
    return wrong;
}

long Differences(const Pixels& a, const Pixels& b) {
    if (a.size() != b.size()) return static_cast<long>(std::max(a.size(), b.size()));
    long n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        n += (a[i] >> 8) != (b[i] >> 8);
    return n;
}

// Compares the engine's last frame with the bare one and with the workload's own definition; true when all agree.
bool CheckFrames(const Pixels& engine, const Pixels& bare, const std::vector<Journey>& cars) {
    const long apart = Differences(engine, bare);
    const long engineWrong = CheckAgainstWorkload(engine, cars, "engine");
    const long bareWrong = CheckAgainstWorkload(bare, cars, "bare");
    std::fprintf(stderr,
                 "road: last frame: engine and bare differ in %ld pixels; against the workload %ld (engine), "
                 "%ld (bare)\n",
                 apart, engineWrong, bareWrong);
    return apart == 0 && engineWrong == 0 && bareWrong == 0;
}

SDL_Texture* LoadBareSprite(SDL_Renderer* sdl) {
    const fs::path file = fs::path(QUOBBLE_BENCH_DIR) / kSprite;
    SDL_Texture* t = IMG_LoadTexture(sdl, file.string().c_str());
    if (!t) {
        std::fprintf(stderr, "road: cannot load %s: %s\n", file.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

int RunLogic() {
    EngineRun engine(nullptr);
    BareRun bare(nullptr, nullptr);
    Runs r = Interleaved(engine, bare, kLogicFrames);
    r.engine.checksum = engine.Finish(nullptr);
    r.bare.checksum = bare.Finish(nullptr, nullptr);
    Report("logic", r.engine, r.bare);
    return 0;
}

// Both runs draw into one window through one SDL renderer, the engine's own.
int RunRender() {
    qb::SdlWindow window;
    if (!window.Open(kCanvasWidth, kCanvasHeight)) {
        std::fprintf(stderr, "road render: %s; run it under xvfb-run\n", window.error().c_str());
        return 2;
    }
    auto renderer = qb::SdlVideo::CreateForWindow(window.handle(), false);
    if (!renderer) return 2;
    renderer->SetResourceRoot(QUOBBLE_BENCH_DIR);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer->sdl(), &info);
    std::fprintf(stderr, "road render: SDL renderer \"%s\"%s, %dx%d\n", info.name,
                 (info.flags & SDL_RENDERER_ACCELERATED) ? " (accelerated)" : "", renderer->Width(),
                 renderer->Height());
    SDL_Texture* car = LoadBareSprite(renderer->sdl());
    if (!car) return 1;

    Pixels engineFrame, bareFrame;
    std::vector<Journey> ends;
    SDL_Renderer* sdl = renderer->sdl();
    EngineRun engine(std::move(renderer));
    BareRun bare(sdl, car);
    Runs r = Interleaved(engine, bare, kRenderFrames);
    r.engine.checksum = engine.Finish(&engineFrame);
    r.bare.checksum = bare.Finish(&bareFrame, &ends);
    Report("render", r.engine, r.bare);
    CheckFrames(engineFrame, bareFrame, ends);
    SDL_DestroyTexture(car);
    return 0;
}

// Headless, through SDL's software renderer: the engine's frames must be the workload's, pixel for pixel.
int RunCheck() {
    auto renderer = qb::SdlVideo::CreateHeadless(kCanvasWidth, kCanvasHeight);
    if (!renderer) return 1;
    renderer->SetResourceRoot(QUOBBLE_BENCH_DIR);
    SDL_Texture* car = LoadBareSprite(renderer->sdl());
    if (!car) return 1;
    Pixels engineFrame, bareFrame;
    std::vector<Journey> ends;
    SDL_Renderer* sdl = renderer->sdl();
    EngineRun engineRun(std::move(renderer));
    BareRun bareRun(sdl, car);
    Runs r = Interleaved(engineRun, bareRun, kCheckFrames);
    const Run engine{r.engine.frames, r.engine.ms, engineRun.Finish(&engineFrame)};
    const Run bare{r.bare.frames, r.bare.ms, bareRun.Finish(&bareFrame, &ends)};
    SDL_DestroyTexture(car);
    const bool same = CheckFrames(engineFrame, bareFrame, ends);
    std::printf("road check %s frames=%ld checksum=%lld bare=%lld\n", same ? "ok" : "FAILED", kCheckFrames,
                engine.checksum, bare.checksum);
    return same ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (argc > 2 || (argc == 2 && mode != "logic" && mode != "render" && mode != "check")) {
        std::fprintf(stderr, "usage: road [logic | render | check]\n");
        return 2;
    }
    if (mode == "check") return RunCheck();
    int rc = 0;
    if (mode != "render") rc = RunLogic();
    if (mode != "logic" && rc == 0) rc = RunRender();
    return rc;
}
