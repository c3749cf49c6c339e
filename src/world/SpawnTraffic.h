#pragma once

#include <vector>

#include "scene/Component.h"
#include "scene/SceneRef.h"
#include "scene/Shared.h"
#include "scene/Template.h"

namespace qb {
class SceneObject;
}

namespace quobble {

// The pooled objects of one lane.
struct RoadObjects {
    qb::SceneObject* roadlane = nullptr;
    std::vector<qb::SceneObject*> vehicles;
    std::vector<qb::SceneObject*> traps;
    std::vector<qb::SceneObject*> pickups;
};

// Fills the three lanes with oncoming traffic, traps and pickups in waves, from pools made at scene start.
class SpawnTraffic : public qb::Component {
    QB_COMPONENT(SpawnTraffic)
public:
    static inline qb::Shared<int> passed{qb::Unlisted("SpawnTraffic.passed")};
    static inline qb::Shared<bool> fullSpawning{"fullSpawning"};
    static inline qb::SceneRef<SpawnTraffic> spawnTraffic;
    static inline qb::Shared<std::vector<qb::TemplateRef>> traffic{qb::Unlisted("SpawnTraffic.traffic")};
    static inline qb::Shared<std::vector<qb::TemplateRef>> traps{qb::Unlisted("SpawnTraffic.traps")};
    static inline qb::Shared<std::vector<qb::TemplateRef>> pickups{qb::Unlisted("SpawnTraffic.pickups")};
    static inline qb::Shared<bool> spawnTrap{qb::Unlisted("SpawnTraffic.spawnTrap")};
    static inline qb::Shared<float> increaseSpeed{"increaseSpeed"};

    static void Describe(qb::Schema<SpawnTraffic>& s);
    void Awake() override;
    void Start() override;

    void LoadObjects();
    void InitializeObjects();
    void UpdateCounter();
    static qb::Routine Spawn(bool spawn);
    void SpawnObject(const std::vector<qb::SceneObject*>& objects);
    static void Passed();
    static qb::Routine WaitSeconds();
    // A wave started a moment later when the road has no vehicle left to pass.
    static qb::Routine Refill();

    std::vector<qb::SceneObject*> roadLanes;
    std::vector<RoadObjects> roadObjects;
    int twoLaneLimit = 15;
    // Seconds of full spawning at the start of a run during which waves leave the vehicle's lane clear (0: none).
    int openingSeconds = 0;
    // The run speed (without a boost) that the wave speed-ups stop at (0: no limit).
    float topSpeed = 0;
    int secondsPlayed = 0;
    bool switchedLanes = false;

private:
    // Neither a vehicle nor a trap of that lane is on (pickups do not count).
    bool LaneFree(int lane) const;
    // A vehicle of some lane is on (so a pass is still to come).
    bool VehicleOnRoad() const;
    // Starts a wave at once, forgetting the passes counted so far.
    void StartWave();
    static void SpeedUp();
};

}  // namespace quobble
