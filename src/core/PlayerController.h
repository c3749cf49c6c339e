#pragma once

#include <string>

#include "base/Math.h"
#include "core/PlayerInput.h"
#include "scene/Component.h"
#include "scene/SceneRef.h"
#include "scene/Shared.h"
#include "scene/Template.h"

namespace qb {
class Animator;
class Button;
class Clips;
class ParticleEffect;
class SceneObject;
}  // namespace qb

namespace quobble {

// The component on every vehicle template; drives the one vehicle the player steers (the instance under the scene
// object "Traffic") and owns the run statics the road world reads every physics step.
class PlayerController : public qb::Component {
    QB_COMPONENT(PlayerController)
public:
    // Shared run state.
    static inline qb::Shared<int> roadLane{"roadLane", 1};
    static inline qb::Shared<bool> stopPlayer{"stopPlayer"};
    static inline qb::Shared<bool> boost{"boost"};
    static inline qb::Shared<float> staticSpeed{"staticSpeed"};
    static inline qb::Shared<float> staticSwitchSpeed{qb::Unlisted("PlayerController.staticSwitchSpeed")};
    static inline qb::Shared<bool> isJumping{"isJumping"};
    static inline qb::Shared<bool> finishedDriveIn{qb::Unlisted("PlayerController.finishedDriveIn")};
    static inline qb::SceneRef<PlayerController> playerController;

    static void Describe(qb::Schema<PlayerController>& s);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Up();
    void Down();
    void Jump();
    void StartJump();
    void EndJump();
    void ResetSpeed();
    void ThrowPaper();
    void DriveOut();
    void Finished();
    void DestroyVehicle();

    static void ResetPosition();
    static void EnableControls();
    static void StopSpeed();
    static void BoostSpeed(float amount);
    static void Crash();
    // The vehicle takes steering now: its controls are on and it is neither paused nor crashed.
    bool CanSteer() const;

    qb::Routine Boost(float amount);
    qb::Routine BlowWind();

    // Scene-set (template) fields.
    float speed = 10;
    int cost = 0;
    std::string crashed;
    float switchSpeed = 40;
    bool premium = false;
    int idNum = 0;
    qb::SceneObject* playPos = nullptr;
    qb::SceneObject* theWind = nullptr;

    // Run state of this vehicle.
    PlayerInput input{*this};
    bool enableControls = false;
    float journey = 1;
    qb::Vec2 startPos, endPos;
    bool hasCrashed = false;  // for good: a run goes on after a crash only through a scene reload

    qb::Clips* anim = nullptr;
    qb::Animator* bodyAnim = nullptr;
    qb::Clips* shadowAnim = nullptr;
    qb::Clips* windAnim = nullptr;
    qb::ParticleEffect* fumeParticles = nullptr;
    qb::TemplateRef newspaper;

private:
    void PlayBodyRun();
    void KeepDrawOrder();
    // Stops the routines running on the vehicle, a boost among them, and the boost's effects.
    void EndBoost();

    // Lands the drive from the garage to the run's place at once.
    void FinishToRun();

    qb::SceneObject* body_ = nullptr;
    // The drive from the garage to the run's place (local positions), 0 to 1; 1: none under way.
    float toRun_ = 1;
    qb::Vec3 toRunFrom_, toRunTo_;
};

}  // namespace quobble
