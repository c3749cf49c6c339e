// The road world running on its own (the world part of the main scene, a camera and a stand-in for the player's
// vehicle that never crashes): heap allocations over a minute of play, and the cost of a frame without and with
// software rendering, each against a bare baseline measured in the same run.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SdlVideo.h"
#include "SilentAudio.h"
#include "audio/Audio.h"
#include "base/Affine.h"
#include "base/Log.h"
#include "base/Random.h"
#include "core/Initialization.h"
#include "core/PlayerController.h"
#include "engine/Engine.h"
#include "render/Camera.h"
#include "render/SceneRenderer.h"
#include "scene/Resources.h"
#include "scene/SceneObject.h"
#include "storage/Store.h"
#include "time/Time.h"
#include "widgets/Canvas.h"
#include "widgets/Image.h"
#include "widgets/View.h"
#include "world/Environment.h"
#include "world/Line.h"
#include "world/Pickup.h"
#include "world/SpawnGrass.h"
#include "world/SpawnTraffic.h"
#include "world/Traffic.h"
#include "world/Trap.h"
#include "world/Wind.h"

using namespace quobble;

// ---- every allocation of the process goes through here: C++ and C alike (SQLite, SDL, the C library) ----
// The C library's own entry points are glibc's, which it exports for exactly this.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
std::atomic<long> allocatedBytes{0};
// Allocation sizes seen while counting, to tell the sources apart.
constexpr int kSizeSlots = 4096;
std::atomic<long> sizeCounts[kSizeSlots + 1];

void Note(std::size_t n) {
    if (!counting.load(std::memory_order_relaxed)) return;
    allocations.fetch_add(1, std::memory_order_relaxed);
    allocatedBytes.fetch_add(static_cast<long>(n), std::memory_order_relaxed);
    sizeCounts[std::min<std::size_t>(n, kSizeSlots)].fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

extern "C" {
void* malloc(std::size_t n) noexcept {
    Note(n);
    return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    Note(count * size);
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t n) noexcept {
    Note(n);
    return __libc_realloc(p, n);
}
void* memalign(std::size_t alignment, std::size_t n) noexcept {
    Note(n);
    return __libc_memalign(alignment, n);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) noexcept {
    Note(n);
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) noexcept {
    Note(n);
    *out = __libc_memalign(alignment, n);
    return *out ? 0 : ENOMEM;
}
}

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60;
constexpr float kRunSpeed = 11.5f;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// A resources folder that is the game's own, plus one scene: the world part, a camera where the main scene has it,
// and a vehicle stand-in at the world origin (lane 1) with the vehicle's collider.
fs::path BenchResources() {
    fs::path real = QUOBBLE_RESOURCES_DIR;
    fs::path root = fs::temp_directory_path() / ("quobble-world-bench-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Scenes");
    for (auto& e : fs::directory_iterator(real))
        if (e.path().filename() != "Scenes") fs::create_directory_symlink(e.path(), root / e.path().filename());
    fs::create_directory_symlink(real / "Scenes" / "Quobble", root / "Scenes" / "Quobble");
    std::ofstream(root / "Scenes" / "WorldBench.json") << R"({"objects": [
      {"name": "Main Camera", "position": [0, 330], "components": [{"type": "Camera", "size": 960}]},
      {"template": "Scenes/Quobble/World"},
      {"name": "Player", "tag": "Player",
       "components": [{"type": "Collider", "size": [120, 70], "offset": [0, 10], "isTrigger": true, "body": true}],
       "children": [{"name": "Body", "position": [-19.5, 25],
                     "components": [{"type": "Image", "sprite": "Sprites/Vehicles/VanBody.svg", "size": [231, 190]}]}]}
    ]})";
    return root;
}

bool Moves(const qb::SceneObject& o) {
    return o.Get<Traffic>() || o.Get<Trap>() || o.Get<Pickup>() || o.Get<Environment>() || o.Get<Wind>() ||
           o.Get<Line>();
}

void Walk(qb::SceneObject& o, const auto& f) {
    if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
    f(o);
    for (auto& c : o.children())
        Walk(*c, f);
}

int MovingObjects(qb::Scene& scene) {
    int n = 0;
    for (auto& r : scene.roots())
        Walk(*r, [&n](qb::SceneObject& o) { n += Moves(o); });
    if (auto* world = scene.Root("World"))
        if (auto* grass = world->Find("Grass Conveyor")) n += grass->childCount();
    return n;
}

// The invulnerable driver: every contact is a push or a pickup, so the run goes on for the whole minute.
void Drive() {
    PlayerController::boost = true;
    PlayerController::stopPlayer = false;
    PlayerController::roadLane = 1;
    if (PlayerController::staticSpeed < kRunSpeed) PlayerController::staticSpeed = kRunSpeed;
}

// The plain-loop baseline: n objects on straight tracks, advanced and placed once a frame.
double BaselineMoveSeconds(int n, int frames) {
    struct Body {
        float journey, rate;
        qb::Vec2 start, end, at;
    };
    std::vector<Body> bodies(n);
    for (int i = 0; i < n; ++i)
        bodies[i] = {
            static_cast<float>(i % 13) / 13, 0.2f + 0.05f * (i % 7), {540.0f + i, 100.0f + i}, {-100, 400}, {}};
    float sink = 0;
    auto t0 = Clock::now();
    for (int f = 0; f < frames; ++f) {
        for (Body& b : bodies) {
            b.journey += b.rate * static_cast<float>(kFrame);
            if (b.journey >= 1) b.journey -= 1;
            b.at = qb::Lerp(b.start, b.end, b.journey);
        }
        sink += bodies[f % n].at.x;
    }
    double s = Seconds(Clock::now() - t0);
    if (sink == 12345.678f) std::puts("");
    return s;
}

struct Sprite {
    qb::SpriteId handle;
    qb::Vec2 centre, size;
    float rotation;
    qb::Color tint;
};

// The sprites the scene renderer draws this frame, placed the same way, for drawing them directly.
std::vector<Sprite> SpritesOf(qb::Scene& scene, qb::SdlVideo& renderer) {
    std::vector<Sprite> out;
    qb::Affine world = qb::Camera::WorldToPixels(scene, renderer.Width(), renderer.Height());
    auto visit = [&](auto&& self, qb::SceneObject& o, const qb::Affine& parent) -> void {
        if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
        qb::Affine m = parent * qb::Affine::Placement(o.localPosition, o.localRotation, o.localScale);
        if (auto* img = o.Get<qb::Image>(); img && img->enabled() && !img->sprite().empty()) {
            qb::Vec2 s = m.Scale();
            out.push_back({img->spriteId(),
                           m.Apply({0, 0}),
                           {img->size.x * s.x, img->size.y * s.y},
                           static_cast<float>(-m.RotationDegrees()),
                           img->color});
        }
        for (auto& c : o.children())
            self(self, *c, m);
    };
    for (auto& r : scene.roots())
        if (!r->Get<qb::Canvas>()) visit(visit, *r, world);
    return out;
}

}  // namespace

int main() {
    fs::path resources = BenchResources();
    qb::Log::SetQuiet(true);
    qb::Resources::SetRoot(resources);
    qb::Audio::SetResourceRoot(resources);
    qb::Audio::SetBackend(std::make_unique<qb::SilentAudio>());
    // The player's store on a file, as in a run, so its writes during play are counted as they happen there.
    qb::Store::Open(resources / "data");
    qb::Random::Seed(1);
    auto record = std::make_shared<Data>();
    std::string error;
    if (Initialization::LoadRecord(*record, error)) Initialization::data = record;

    qb::Engine engine;
    engine.LoadScene("WorldBench");
    qb::Scene& scene = *engine.scene();
    Drive();
    for (int i = 0; i < 120; ++i) {  // two seconds to settle: pools, the first props, the first waves
        engine.Frame(kFrame);
        SpawnTraffic::fullSpawning = true;  // a run is on, as when the game starts it
        Drive();
    }

    // ---- allocations and logic time over one minute ----
    SpawnGrass* grass = scene.Root("World")->Find("Grass Conveyor")->Get<SpawnGrass>();
    const int frames = 60 * 60;
    long movingSum = 0;
    int strips = 0;
    qb::SceneObject* following = grass->spawnedGrass[0];
    double logic = 0;
    counting = true;
    for (int i = 0; i < frames; ++i) {
        auto t0 = Clock::now();
        engine.Frame(kFrame);
        logic += Seconds(Clock::now() - t0);
        Drive();
        if (grass->spawnedGrass[0] != following) ++strips, following = grass->spawnedGrass[0];
        counting = false;
        movingSum += MovingObjects(scene);
        counting = true;
    }
    counting = false;
    long runAllocations = allocations.load(), runBytes = allocatedBytes.load();
    std::map<long, int, std::greater<>> bySize;
    for (int s = 0; s <= kSizeSlots; ++s)
        if (long n = sizeCounts[s].load()) bySize.emplace(n * 10000L + s, s);

    // One strip made on its own tells how much of the minute's allocations the conveyor's strips are.
    allocations = 0;
    counting = true;
    qb::SceneObject* probe = qb::Instantiate(grass->grass, nullptr);
    counting = false;
    long perStrip = allocations.load();
    qb::Destroy(probe);
    engine.Frame(kFrame);

    // The minute after: what is left once every object, sprite and sound of a run has been met once.
    allocations = 0;
    int laterStrips = 0;
    following = grass->spawnedGrass[0];
    counting = true;
    for (int i = 0; i < frames; ++i) {
        engine.Frame(kFrame);
        counting = false;
        Drive();
        if (grass->spawnedGrass[0] != following) ++laterStrips, following = grass->spawnedGrass[0];
        counting = true;
    }
    counting = false;
    const long later = allocations.load();

    int moving = static_cast<int>(movingSum / frames);
    double baselineLogic = BaselineMoveSeconds(moving, frames);
    std::printf("world allocations seconds=60 count=%ld bytes=%ld grass_strips=%d per_strip=%ld other=%ld\n",
                runAllocations, runBytes, strips, perStrip, runAllocations - strips * perStrip);
    std::printf("world allocations-next seconds=60 count=%ld grass_strips=%d other=%ld\n", later, laterStrips,
                later - laterStrips * perStrip);
    std::printf("world allocation sizes (bytes:count, most frequent first):");
    int shown = 0;
    for (auto& [key, size] : bySize) {
        if (shown++ == 8) break;
        std::printf(" %d:%ld", size, key / 10000);
    }
    std::printf("\nworld run speed=%.2f speed_ups=%.2f\n", PlayerController::staticSpeed.get(),
                SpawnTraffic::increaseSpeed.get());
    std::printf("world logic frames=%d us_per_frame=%.3f moving_objects=%d\n", frames, logic / frames * 1e6, moving);
    std::printf("world logic-bare frames=%d us_per_frame=%.3f\n", frames, baselineLogic / frames * 1e6);
    std::printf("ratio logic %.1f\n", logic / baselineLogic);

    // ---- software rendering ----
    auto renderer = qb::SdlVideo::CreateHeadless(540, 960);
    if (!renderer) {
        std::printf("no headless renderer\n");
        return 1;
    }
    renderer->SetResourceRoot(resources);
    const qb::Color background{0.49f, 0.76f, 0.42f, 1};
    for (int i = 0; i < 30; ++i) {  // rasterise every sprite at its drawn size once
        engine.Frame(kFrame);
        Drive();
        qb::SceneRenderer::Draw(scene, *renderer);
    }
    const int drawFrames = 300;
    double sceneDraw = 0, directDraw = 0;
    long spriteSum = 0;
    for (int i = 0; i < drawFrames; ++i) {
        engine.Frame(kFrame);
        Drive();
        auto t0 = Clock::now();
        qb::SceneRenderer::Draw(scene, *renderer);
        sceneDraw += Seconds(Clock::now() - t0);
        std::vector<Sprite> sprites = SpritesOf(scene, *renderer);
        spriteSum += static_cast<long>(sprites.size());
        t0 = Clock::now();
        renderer->Clear(background);
        for (const Sprite& s : sprites)
            renderer->DrawSprite(s.handle, s.centre, s.size, s.rotation, s.tint);
        directDraw += Seconds(Clock::now() - t0);
    }
    std::printf("world render frames=%d ms_per_frame=%.3f sprites=%ld size=540x960 software\n", drawFrames,
                sceneDraw / drawFrames * 1e3, spriteSum / drawFrames);
    std::printf("world render-bare frames=%d ms_per_frame=%.3f\n", drawFrames, directDraw / drawFrames * 1e3);
    std::printf("ratio render %.2f\n", sceneDraw / directDraw);
    if (const char* shot = std::getenv("WORLD_BENCH_SHOT")) renderer->SavePng(shot);

    engine.Shutdown();
    qb::Store::Close();
    fs::remove_all(resources);
    return 0;
}
