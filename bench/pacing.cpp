// The pacing of a run as players meet it, over many seeds: the shipped main scene of a returning player, played from
// the menu by the autopilot as a good player (it knows of a road object only 0.3 s after it came on the screen, and
// makes one swipe each 0.2 s) and by a player who never steers, the engine stepped at 1/60 s without drawing. The
// road is watched through the game's own state as a player watches the screen, through the camera's view of the
// world at three shapes of phone:
// - warning: for each traffic vehicle and trap, the time from its coming on screen (its collider's centre inside the
//   view) to the first moment it could touch the vehicle (its collider meets the vehicle's, the vehicle moved into
//   its lane). Hazards met while a boost knocks them away cannot hurt and are left out; those that came on screen
//   during a boost, when the road runs several times as fast, and were met after it are counted on their own;
// - gap: the longest stretch without a hazard on screen, of those begun after the easy start (and, stricter, without
//   one on screen that has not yet gone by the vehicle);
// - the good player's run: its length, the run speed (without boosts) at its start and at its end, the coins it
//   picked up, and so how many such runs buy the cheapest vehicle;
// - the unsteered player's run: its length;
// - papers: the share of thrown papers that land on a house on the screen;
// - overlap: frames in which opaque pixels of a traffic vehicle in another lane meet the player's vehicle's, while it
//   drives in its lane and while it changes lane (not while it is in the air).
// usage: pacing [SEEDS] (default 50)
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "PilotedGame.h"
#include "base/Log.h"
#include "core/Pause.h"
#include "core/PlayerController.h"
#include "economy/Wallet.h"
#include "physics/Collider.h"
#include "render/Camera.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"
#include "ui/ScreenChanger.h"
#include "ui/Vehicles.h"
#include "widgets/Image.h"
#include "widgets/Widget.h"
#include "world/Newspaper.h"
#include "world/PushableRoadObject.h"
#include "world/SpawnTraffic.h"

namespace {

using quobble::PlayerController;
using quobble::SpawnTraffic;

constexpr double kFrame = 1.0 / 60;
// The good player.
constexpr double kReaction = 0.3;
constexpr double kGesture = 0.2;
// A good run that has not ended by then counts as this long.
constexpr double kLongestRun = 900;
// The pilot is on the road within this much of the scene's start.
constexpr double kMenuPatience = 60;
constexpr double kWarning = 0.8;

struct Aspect {
    const char* name;
    int width, height;
};
constexpr Aspect kAspects[] = {{"9:16", 540, 960}, {"20:9", 1080, 2400}, {"3:4", 1536, 2048}};
constexpr int kAspectCount = static_cast<int>(std::size(kAspects));

struct Box {
    qb::Vec2 min, max;
    bool Contains(qb::Vec2 p) const { return p.x > min.x && p.x < max.x && p.y > min.y && p.y < max.y; }
    bool Meets(const Box& o) const { return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y; }
};

// The camera's view of the world at each aspect.
std::array<Box, kAspectCount> Views(const qb::Scene& scene) {
    std::array<Box, kAspectCount> views{};
    const qb::Camera* camera = qb::Camera::Find(scene);
    if (!camera) return views;
    const qb::Vec3 c = camera->object()->localPosition;
    for (int a = 0; a < kAspectCount; ++a) {
        const float k = camera->ScaleFor(kAspects[a].width, kAspects[a].height);
        const qb::Vec2 half{kAspects[a].width / (2 * k), kAspects[a].height / (2 * k)};
        views[a] = {{c.x - half.x, c.y - half.y}, {c.x + half.x, c.y + half.y}};
    }
    return views;
}

// Opaque pixels of sprites rasterised at the size they are drawn in the world (a pixel a world unit).
class Masks {
public:
    struct Mask {
        int width = 0, height = 0;
        std::vector<unsigned char> opaque;
        bool At(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && opaque[y * width + x]; }
    };

    const Mask& Of(const std::string& sprite, int width, int height) {
        const std::string key = sprite + "@" + std::to_string(width) + "x" + std::to_string(height);
        if (auto it = masks_.find(key); it != masks_.end()) return it->second;
        Mask& m = masks_[key];
        std::ifstream file(std::string(QUOBBLE_RESOURCES_DIR) + "/" + sprite, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        SDL_RWops* rw = bytes.empty() ? nullptr : SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        const bool svg = sprite.size() > 4 && sprite.compare(sprite.size() - 4, 4, ".svg") == 0;
        SDL_Surface* raw = !rw ? nullptr : svg ? IMG_LoadSizedSVG_RW(rw, width, height) : IMG_Load_RW(rw, 0);
        if (rw) SDL_RWclose(rw);
        SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (raw) SDL_FreeSurface(raw);
        if (!s) {
            std::fprintf(stderr, "pacing: cannot rasterise %s\n", sprite.c_str());
            return m;
        }
        // A raster of another size (a PNG) is sampled at the drawn size.
        m.width = width;
        m.height = height;
        m.opaque.assign(static_cast<size_t>(width) * height, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const auto* px =
                    static_cast<const unsigned char*>(s->pixels) + y * s->h / height * s->pitch + x * s->w / width * 4;
                m.opaque[y * width + x] = px[3] >= 128;
            }
        SDL_FreeSurface(s);
        return m;
    }

private:
    std::unordered_map<std::string, Mask> masks_;
};

// A drawn part of a vehicle: its sprite's box in the world and its opaque pixels.
struct Part {
    Box box;
    const Masks::Mask* mask;
};

// The parts drawn under an object's child "Vehicle": bodies and wheels (shadows and smoke are not the vehicle, nor
// are the papers thrown from its hand).
void PartsOf(const qb::SceneObject& o, Masks& masks, std::vector<Part>& out) {
    out.clear();
    const qb::SceneObject* vehicle = o.Find("Vehicle");
    if (!vehicle) return;
    std::vector<const qb::SceneObject*> stack{vehicle};
    while (!stack.empty()) {
        const qb::SceneObject* p = stack.back();
        stack.pop_back();
        if (!p->ActiveInHierarchy() || p->Get<quobble::Newspaper>()) continue;
        if (const auto* image = p->Get<qb::Image>(); image && !image->sprite().empty() && image->color.a > 0.5f) {
            const qb::WidgetRect r = qb::RectOf(*p, image->size);
            const qb::Vec2 a = p->LocalToWorld(r.centre - r.size * 0.5f), b = p->LocalToWorld(r.centre + r.size * 0.5f);
            const Box box{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
            const int w = static_cast<int>(std::lround(box.max.x - box.min.x));
            const int h = static_cast<int>(std::lround(box.max.y - box.min.y));
            if (w > 0 && h > 0) out.push_back({box, &masks.Of(image->sprite(), w, h)});
        }
        for (const auto& c : p->children())
            stack.push_back(c.get());
    }
}

// World pixels opaque in both sets of parts (counted per pair of parts).
long OverlapPixels(const std::vector<Part>& a, const std::vector<Part>& b) {
    long n = 0;
    for (const Part& p : a)
        for (const Part& q : b) {
            if (!p.box.Meets(q.box)) continue;
            const int x0 = static_cast<int>(std::ceil(std::max(p.box.min.x, q.box.min.x)));
            const int x1 = static_cast<int>(std::floor(std::min(p.box.max.x, q.box.max.x)));
            const int y0 = static_cast<int>(std::ceil(std::max(p.box.min.y, q.box.min.y)));
            const int y1 = static_cast<int>(std::floor(std::min(p.box.max.y, q.box.max.y)));
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const double cx = x + 0.5, cy = y + 0.5;
                    if (p.mask->At(static_cast<int>(cx - p.box.min.x), static_cast<int>(p.box.max.y - cy)) &&
                        q.mask->At(static_cast<int>(cx - q.box.min.x), static_cast<int>(q.box.max.y - cy)))
                        ++n;
                }
        }
    return n;
}

// What one run showed.
struct RunFigures {
    bool driven = false;  // it reached the road
    bool crashed = false;
    double length = 0;  // seconds of driving until the crash (kLongestRun when there was none)
    float speedStart = 0, speedEnd = 0;
    int coins = 0;
    // Seconds from coming on screen to being met, one a hazard; those seen during a boost and met after it apart.
    std::array<std::vector<double>, kAspectCount> warnings, warningsAfterBoost;
    std::array<double, kAspectCount> longestGap{}, longestGapAhead{};  // seconds
    long papers = 0, papersAtHouses = 0;
    long frames = 0, overlapInLane = 0, overlapChangingLane = 0;
};

// Watches one run of the road, a frame at a time.
class Watcher {
public:
    explicit Watcher(Masks& masks) : masks_(masks) {}

    // After each frame; false once the run is over.
    bool Frame(const qb::Scene& scene, RunFigures& f) {
        PlayerController* vehicle = PlayerController::playerController.get();
        const SpawnTraffic* spawner = SpawnTraffic::spawnTraffic.get();
        if (!vehicle || !spawner) return !f.driven;
        const bool game = std::string(quobble::ScreenChanger::ActiveScreen()) == "game";
        if (!f.driven && game && vehicle->CanSteer()) {
            f.driven = true;
            f.speedStart = vehicle->speed + SpawnTraffic::increaseSpeed;
            coinsAtStart_ = quobble::Wallet::GetCoins();
            drivenFrom_ = now_;
        }
        if (f.driven && (!game || vehicle->hasCrashed)) {
            f.crashed = vehicle->hasCrashed;
            return false;
        }
        if (quobble::Pause::pauseGame) return true;
        now_ += kFrame;
        if (f.driven) {
            f.length = now_ - drivenFrom_;
            f.speedEnd = vehicle->speed + SpawnTraffic::increaseSpeed;
            f.coins = quobble::Wallet::GetCoins() - coinsAtStart_;
            ++f.frames;
        }
        // The road is watched in the menu as well: what is on screen when the run starts was seen before it.
        WatchRoad(*vehicle, *spawner, Views(scene), f);
        if (f.driven) WatchPapers(*vehicle, Views(scene)[0], f);
        return f.length < kLongestRun;
    }

private:
    struct Hazard {
        bool wasActive = false, pushed = false, reached = false, passed = false;
        std::array<double, kAspectCount> seen{-1, -1, -1};
        std::array<bool, kAspectCount> seenBoosting{};
    };
    struct Paper {
        bool hasHouse = false, seen = false;
        qb::Vec2 at;
    };

    void WatchRoad(const PlayerController& vehicle, const SpawnTraffic& spawner,
                   const std::array<Box, kAspectCount>& views, RunFigures& f) {
        const int lanes = static_cast<int>(std::min<size_t>(3, spawner.roadObjects.size()));
        const int current = PlayerController::roadLane;
        // The vehicle's collider as it is when driving in each lane, taken while it is not changing lane.
        const qb::Collider* own = vehicle.object()->Get<qb::Collider>();
        if (own && current >= 0 && current < lanes && spawner.roadObjects[current].roadlane && vehicle.journey >= 1) {
            const qb::Collider::WorldShape me = own->World();
            const qb::Vec2 origin = spawner.roadObjects[current].roadlane->LocalToWorld({0, 0});
            for (int l = 0; l < lanes; ++l)
                if (const qb::SceneObject* lane = spawner.roadObjects[l].roadlane) {
                    const qb::Vec2 shift = lane->LocalToWorld({0, 0}) - origin;
                    inLane_[l] = {me.min + shift, me.max + shift};
                    laneKnown_[l] = true;
                }
        }
        const bool checkOverlap = f.driven && !PlayerController::isJumping;
        if (checkOverlap) PartsOf(*vehicle.object(), masks_, mine_);
        std::array<bool, kAspectCount> shown{}, ahead{};
        long overlap = 0;
        for (int l = 0; l < lanes; ++l) {
            auto watch = [&](const qb::SceneObject* o, bool traffic) {
                Hazard& h = hazards_[o];
                const bool active = o->ActiveInHierarchy();
                if (active && !h.wasActive) h = Hazard{};
                h.wasActive = active;
                const auto* road = o->Get<quobble::PushableRoadObject>();
                const auto* collider = o->Get<qb::Collider>();
                if (!active || !road || !collider) return;
                h.pushed = h.pushed || road->push;
                if (h.pushed) return;
                const qb::Collider::WorldShape w = collider->World();
                for (int a = 0; a < kAspectCount; ++a)
                    if (h.seen[a] < 0 && views[a].Contains(w.centre)) {
                        h.seen[a] = now_;
                        h.seenBoosting[a] = PlayerController::boost;
                    }
                const bool touching = laneKnown_[l] && Box{w.min, w.max}.Meets(inLane_[l]);
                if (touching && !h.reached && f.driven) {
                    h.reached = true;
                    if (!PlayerController::boost)
                        for (int a = 0; a < kAspectCount; ++a)
                            (h.seenBoosting[a] ? f.warningsAfterBoost : f.warnings)[a].push_back(
                                h.seen[a] < 0 ? 0 : now_ - h.seen[a]);
                }
                if (h.reached && !touching) h.passed = true;
                for (int a = 0; a < kAspectCount; ++a)
                    if (views[a].Contains(w.centre)) {
                        shown[a] = true;
                        ahead[a] = ahead[a] || !h.passed;
                    }
                if (checkOverlap && traffic && l != current) {
                    PartsOf(*o, masks_, theirs_);
                    overlap = std::max(overlap, OverlapPixels(mine_, theirs_));
                }
            };
            for (const qb::SceneObject* o : spawner.roadObjects[l].vehicles)
                watch(o, true);
            for (const qb::SceneObject* o : spawner.roadObjects[l].traps)
                watch(o, false);
        }
        if (overlap > 0) ++(vehicle.journey < 1 ? f.overlapChangingLane : f.overlapInLane);
        const bool easy = !f.driven || spawner.secondsPlayed <= spawner.twoLaneLimit;
        for (int a = 0; a < kAspectCount; ++a) {
            Stretch(gap_[a], easy, shown[a]);
            Stretch(gapAhead_[a], easy, ahead[a]);
            f.longestGap[a] = std::max(f.longestGap[a], gap_[a]);
            f.longestGapAhead[a] = std::max(f.longestGapAhead[a], gapAhead_[a]);
        }
    }

    // A stretch without a hazard on screen, in seconds so far; -1 while one begun in the easy start goes on (it
    // belongs to the easy start).
    static void Stretch(double& stretch, bool easy, bool hazard) {
        if (hazard)
            stretch = 0;
        else if (easy)
            stretch = -1;
        else if (stretch >= 0)
            stretch += kFrame;
    }

    // Papers fly from the thrower's hand and end at a house (the only thing they hit) or, without a house to fly to,
    // at once: one that ends with its house still standing has landed there. Papers still flying when the run ends
    // are not counted.
    void WatchPapers(const PlayerController& vehicle, const Box& view, RunFigures& f) {
        const qb::SceneObject* hand = vehicle.playPos ? vehicle.playPos : vehicle.object();
        for (auto& [o, p] : papers_)
            p.seen = false;
        for (const auto& child : hand->children()) {
            const auto* flight = child->Get<quobble::Newspaper>();
            if (!flight || child->IsDestroyed()) continue;
            Paper& p = papers_[child.get()];
            p.at = child->WorldPosition().xy();
            p.seen = true;
            p.hasHouse = flight->target && !flight->target->IsDestroyed();
        }
        for (auto it = papers_.begin(); it != papers_.end();) {
            if (it->second.seen) {
                ++it;
                continue;
            }
            ++f.papers;
            if (it->second.hasHouse && view.Contains(it->second.at)) ++f.papersAtHouses;
            it = papers_.erase(it);
        }
    }

    Masks& masks_;
    double now_ = 0, drivenFrom_ = 0;
    int coinsAtStart_ = 0;
    std::array<Box, 3> inLane_{};
    std::array<bool, 3> laneKnown_{};
    std::array<double, kAspectCount> gap_{}, gapAhead_{};
    std::map<const qb::SceneObject*, Hazard> hazards_;
    std::map<const qb::SceneObject*, Paper> papers_;
    std::vector<Part> mine_, theirs_;
};

// One run from the menu, with the local ad network filling (so the banner shows).
RunFigures Play(std::uint64_t seed, bool steer, Masks& masks) {
    quobble::Autopilot::Settings settings;
    settings.seed = seed;
    settings.steer = steer;
    settings.reaction = kReaction;
    settings.gesture = kGesture;
    quobble::Autopilot pilot(settings);
    qb::Engine engine;
    const quobble::bench::PilotedGame game(engine, &pilot, seed, kAspects[0].width, kAspects[0].height);
    RunFigures f;
    Watcher watcher(masks);
    for (double t = 0; (t < kMenuPatience || f.driven) && t < kMenuPatience + kLongestRun; t += kFrame) {
        engine.Frame(kFrame);
        qb::Log::Clear();
        if (!engine.scene() || !watcher.Frame(*engine.scene(), f)) break;
    }
    if (!f.driven) std::fprintf(stderr, "pacing: seed %llu never got onto the road\n", (unsigned long long)seed);
    return f;
}

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(std::lround(q * static_cast<double>(v.size() - 1)))];
}

double Least(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

// The cheapest vehicle that is not free.
int FirstVehicleCost() {
    int cost = 0;
    for (const qb::TemplateRef& t : quobble::Vehicles::Load())
        if (const PlayerController* p = quobble::Vehicles::Controller(t); p && p->cost > 0 && !p->premium)
            cost = cost ? std::min(cost, p->cost) : p->cost;
    return cost;
}

}  // namespace

int main(int argc, char** argv) {
    const int seeds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    qb::Log::SetQuiet(true);
    qb::Resources::SetRoot(QUOBBLE_RESOURCES_DIR);
    Masks masks;
    std::vector<RunFigures> good, unsteered;
    for (int s = 1; s <= seeds; ++s) {
        good.push_back(Play(static_cast<std::uint64_t>(s), true, masks));
        unsteered.push_back(Play(static_cast<std::uint64_t>(s), false, masks));
    }
    const std::vector<const std::vector<RunFigures>*> everyRun{&good, &unsteered};

    for (int a = 0; a < kAspectCount; ++a) {
        std::vector<double> met, afterBoost;
        for (const auto* runs : everyRun)
            for (const RunFigures& f : *runs) {
                met.insert(met.end(), f.warnings[a].begin(), f.warnings[a].end());
                afterBoost.insert(afterBoost.end(), f.warningsAfterBoost[a].begin(), f.warningsAfterBoost[a].end());
            }
        double longest = 0, longestAhead = 0;
        for (const RunFigures& f : good) {
            longest = std::max(longest, f.longestGap[a]);
            longestAhead = std::max(longestAhead, f.longestGapAhead[a]);
        }
        const long late = std::count_if(met.begin(), met.end(), [](double w) { return w < kWarning; });
        std::printf("pacing warning aspect=%s hazards=%zu min_s=%.2f p01_s=%.2f median_s=%.2f under_%.1f=%ld\n",
                    kAspects[a].name, met.size(), Least(met), Quantile(met, 0.01), Quantile(met, 0.5), kWarning, late);
        std::printf("pacing warning-after-boost aspect=%s hazards=%zu min_s=%.2f\n", kAspects[a].name,
                    afterBoost.size(), Least(afterBoost));
        std::printf("pacing gap aspect=%s longest_s=%.2f longest_ahead_s=%.2f\n", kAspects[a].name, longest,
                    longestAhead);
    }

    std::vector<double> lengths, rises, coins, starts, ends, still;
    int crashed = 0;
    for (const RunFigures& f : good) {
        lengths.push_back(f.length);
        starts.push_back(f.speedStart);
        ends.push_back(f.speedEnd);
        rises.push_back(f.speedStart > 0 ? f.speedEnd / f.speedStart : 0);
        coins.push_back(f.coins);
        crashed += f.crashed;
    }
    for (const RunFigures& f : unsteered)
        still.push_back(f.length);
    const int cost = FirstVehicleCost();
    const double coinsMedian = Quantile(coins, 0.5);
    std::printf(
        "pacing good runs=%zu crashed=%d length_min_s=%.0f length_median_s=%.0f length_max_s=%.0f speed_start=%.2f "
        "speed_end_median=%.2f rise_median=%.2f rise_min=%.2f coins_median=%.0f coins_min=%.0f first_vehicle=%d "
        "runs_to_first_vehicle=%.1f\n",
        good.size(), crashed, Quantile(lengths, 0), Quantile(lengths, 0.5), Quantile(lengths, 1), Quantile(starts, 0.5),
        Quantile(ends, 0.5), Quantile(rises, 0.5), Quantile(rises, 0), coinsMedian, Quantile(coins, 0), cost,
        coinsMedian > 0 ? cost / coinsMedian : 0);
    std::printf("pacing unsteered runs=%zu length_min_s=%.1f length_median_s=%.1f\n", unsteered.size(),
                Quantile(still, 0), Quantile(still, 0.5));

    long papers = 0, atHouses = 0, frames = 0, inLane = 0, changing = 0;
    for (const auto* runs : everyRun)
        for (const RunFigures& f : *runs) {
            papers += f.papers;
            atHouses += f.papersAtHouses;
            frames += f.frames;
            inLane += f.overlapInLane;
            changing += f.overlapChangingLane;
        }
    std::printf("pacing papers thrown=%ld at_houses=%ld share=%.3f\n", papers, atHouses,
                papers ? static_cast<double>(atHouses) / static_cast<double>(papers) : 0);
    std::printf("pacing overlap frames=%ld in_lane=%ld changing_lane=%ld\n", frames, inLane, changing);
    return 0;
}
