#include "world/SpawnTraffic.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "base/Log.h"
#include "base/Random.h"
#include "core/PlayerController.h"
#include "scene/SceneObject.h"
#include "ui/ScreenChanger.h"
#include "world/Pool.h"

namespace quobble {

namespace {

constexpr float kSpeedUp = 0.05f;
// How long an empty road waits for a wave that had no free lane.
constexpr double kRefillWait = 1;
constexpr int kBoostPickup = 0;
constexpr int kCoinPickup = 1;

// The lanes still open to a wave, in order; at most the three lanes of the road, so a wave allocates nothing.
struct OpenLanes {
    std::array<int, 3> lane{};
    int count = 0;

    OpenLanes(std::initializer_list<int> lanes) {
        for (int l : lanes)
            lane[count++] = l;
    }
    void RemoveAt(int position) {
        for (int i = position; i + 1 < count; ++i)
            lane[i] = lane[i + 1];
        --count;
    }
};

OpenLanes EasyLanes(int draw) {
    if (draw == 0) return {0, 1};
    if (draw == 1) return {1, 2};
    return {0, 2};
}

// The two lanes the vehicle is not in.
OpenLanes LanesBeside(int lane) {
    if (lane == 0) return {1, 2};
    if (lane == 2) return {0, 1};
    return {0, 2};
}

}  // namespace

void SpawnTraffic::Describe(qb::Schema<SpawnTraffic>& s) {
    s.Field("roadLanes", &SpawnTraffic::roadLanes)
        .Field("twoLaneLimit", &SpawnTraffic::twoLaneLimit)
        .Field("openingSeconds", &SpawnTraffic::openingSeconds)
        .Field("topSpeed", &SpawnTraffic::topSpeed)
        .Field("secondsPlayed", &SpawnTraffic::secondsPlayed)
        .Field("switchedLanes", &SpawnTraffic::switchedLanes)
        .Message("UpdateCounter", &SpawnTraffic::UpdateCounter)
        .Message("Passed", &SpawnTraffic::Passed);
}

void SpawnTraffic::Awake() {
    spawnTraffic = this;
}

void SpawnTraffic::Start() {
    increaseSpeed = 0;
    fullSpawning = false;
    LoadObjects();
    switchedLanes = false;
}

void SpawnTraffic::LoadObjects() {
    traffic = Pool::LoadSwitchedOff("Game/Prefab/Traffic");
    traps = Pool::LoadSwitchedOff("Game/Prefab/Traps");
    pickups = Pool::LoadSwitchedOff("Game/Prefab/Pickups");
    if (traffic->empty()) qb::Log::Warning("SpawnTraffic: no traffic templates under Game/Prefab/Traffic");
    if (pickups->size() < 2)
        qb::Log::Warning("SpawnTraffic: Game/Prefab/Pickups needs the boost (first) and the coin (second)");
    InitializeObjects();
}

void SpawnTraffic::InitializeObjects() {
    roadObjects.clear();
    roadObjects.reserve(roadLanes.size());
    for (qb::SceneObject* lane : roadLanes) {
        RoadObjects r;
        r.roadlane = lane;
        if (lane) {
            // Traps and pickups lie on the road, so they come first among the lane's children and draw under traffic.
            r.traps = Pool::Fill(traps, lane);
            r.pickups = Pool::Fill(pickups, lane);
            r.vehicles = Pool::Fill(traffic, lane);
        } else {
            qb::Log::Warning("SpawnTraffic: a road lane is not set; it stays empty");
        }
        roadObjects.push_back(std::move(r));
    }
    object()->StartRoutine(Spawn(fullSpawning));
    InvokeRepeating("UpdateCounter", 1, 1);
}

void SpawnTraffic::UpdateCounter() {
    if (fullSpawning) ++secondsPlayed;
}

bool SpawnTraffic::LaneFree(int lane) const {
    if (lane < 0 || lane >= static_cast<int>(roadObjects.size()) || !roadObjects[lane].roadlane) return false;
    for (qb::SceneObject* o : roadObjects[lane].vehicles)
        if (o->ActiveInHierarchy()) return false;
    for (qb::SceneObject* o : roadObjects[lane].traps)
        if (o->ActiveInHierarchy()) return false;
    return true;
}

void SpawnTraffic::SpawnObject(const std::vector<qb::SceneObject*>& objects) {
    Pool::SwitchOnRandomInactive(objects);
}

qb::Routine SpawnTraffic::Spawn(bool spawn) {
    SpawnTraffic* self = spawnTraffic;
    qb::Log::Info(spawn ? "Spawning Traffic: True" : "Spawning Traffic: False");
    if (!self) co_return;

    OpenLanes open{0, 2};
    if (spawn) {
        if (self->secondsPlayed > self->twoLaneLimit) {
            qb::Log::Info("Normal mode, spawn in all three lanes");
            open = {0, 1, 2};
        } else {
            qb::Log::Info("Easy mode, spawn only in two lanes");
            open = EasyLanes(qb::Random::Range(0, 3));
        }
        // A new player first sees what comes down the road without having to steer.
        if (self->secondsPlayed < self->openingSeconds) open = LanesBeside(PlayerController::roadLane);
        int draw = qb::Random::Range(0, 10);
        int pickup = draw >= 5 ? -1 : draw >= 1 ? kCoinPickup : (PlayerController::boost ? -1 : kBoostPickup);
        if (pickup >= 0) {
            int lane = open.lane[qb::Random::Range(0, open.count)];
            if (lane < static_cast<int>(self->roadObjects.size())) {
                const auto& set = self->roadObjects[lane].pickups;
                if (pickup < static_cast<int>(set.size()) && !set[pickup]->ActiveInHierarchy())
                    set[pickup]->SetActive(true);
            }
        }
        co_await qb::WaitSeconds(qb::Random::Range(0.2f, 0.4f));
    }

    qb::Log::Info("Preparing to spawn");
    constexpr int kAttempts = 2;
    co_await qb::WaitSeconds(qb::Random::Range(0.0f, 0.25f));
    for (int attempt = 0;;) {
        int position = qb::Random::Range(0, open.count);
        bool normal = !spawn || self->secondsPlayed > self->twoLaneLimit;
        if (open.count > 0 && self->LaneFree(open.lane[position]) && (normal || attempt == 0)) {
            self->SpawnObject(self->roadObjects[open.lane[position]].vehicles);
            open.RemoveAt(position);
        }
        if (++attempt >= kAttempts) break;
        co_await qb::WaitSeconds(qb::Random::Range(0.0f, 0.25f));
    }

    spawnTrap = spawn && qb::Random::Range(0, 2) == 0;
    if (spawnTrap) {
        co_await qb::WaitSeconds(qb::Random::Range(0.0f, 0.2f));
        if (open.count > 0 && self->LaneFree(open.lane[0])) self->SpawnObject(self->roadObjects[open.lane[0]].traps);
    }
    // A wave whose every vehicle attempt found its lane taken leaves nothing to pass: no pass would start the next.
    // (Without vehicle templates there is never anything to place.)
    if (spawn && !self->VehicleOnRoad() && !traffic->empty()) self->object()->StartRoutine(Refill());
}

qb::Routine SpawnTraffic::Refill() {
    co_await qb::WaitSeconds(kRefillWait);
    if (PlayerController::stopPlayer) co_await qb::WaitUntil([] { return !PlayerController::stopPlayer; });
    if (fullSpawning && spawnTraffic && !spawnTraffic->VehicleOnRoad()) spawnTraffic->StartWave();
}

bool SpawnTraffic::VehicleOnRoad() const {
    for (const RoadObjects& lane : roadObjects)
        for (qb::SceneObject* o : lane.vehicles)
            if (o->ActiveInHierarchy()) return true;
    return false;
}

void SpawnTraffic::StartWave() {
    object()->StopAllRoutines();
    passed = 0;
    object()->StartRoutine(Spawn(fullSpawning));
    if (fullSpawning) SpeedUp();
}

// Past the top speed hazards would come faster than a player can react to them.
void SpawnTraffic::SpeedUp() {
    float step = kSpeedUp;
    if (spawnTraffic && spawnTraffic->topSpeed > 0) {
        const PlayerController* vehicle = PlayerController::playerController;
        const float speed = vehicle ? vehicle->speed + increaseSpeed : PlayerController::staticSpeed;
        step = std::min(step, spawnTraffic->topSpeed - speed);
        if (step <= 0) return;
    }
    PlayerController::staticSpeed += step;
    increaseSpeed += step;
}

void SpawnTraffic::Passed() {
    qb::Log::Info("Car passed traffic");
    SpawnTraffic* self = spawnTraffic;
    if (!self) return;
    if (PlayerController::stopPlayer) {
        self->object()->StopAllRoutines();
        self->secondsPlayed = 0;
        return;
    }
    ++passed;
    bool easy = self->secondsPlayed <= self->twoLaneLimit;
    if (passed >= 2) {
        ScreenChanger* screens = ScreenChanger::instance;
        if (screens && screens->game && screens->game->ActiveInHierarchy()) fullSpawning = true;
        self->object()->StartRoutine(Spawn(fullSpawning));
        passed = 0;
        if (fullSpawning) SpeedUp();
    } else if (easy && fullSpawning) {
        if (spawnTrap)
            self->StartWave();
        else
            self->object()->StartRoutine(WaitSeconds());
    } else if (!easy && fullSpawning && !self->switchedLanes && passed >= 1) {
        self->StartWave();
        self->switchedLanes = true;
    } else if (!self->VehicleOnRoad()) {
        // The last vehicle on the road has passed (a wave placed only one): the second pass would never come. The
        // menu's traffic too, or the next run would start on a road that stays empty.
        self->StartWave();
    }
}

qb::Routine SpawnTraffic::WaitSeconds() {
    co_await qb::WaitRealSeconds(2);
    // The wait counts real time, so it may run out while the vehicle is stopped: a stopped vehicle keeps the road
    // still, so the wave and its speed-up wait until it drives again (after a pause; never after a crash).
    if (PlayerController::stopPlayer) co_await qb::WaitUntil([] { return !PlayerController::stopPlayer; });
    if (passed > 0 && spawnTraffic) spawnTraffic->StartWave();
}

QB_REGISTER(SpawnTraffic);

}  // namespace quobble
