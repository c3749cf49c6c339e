#pragma once

#include "scene/Component.h"
#include "scene/SceneRef.h"

namespace qb {
class Clips;
class SceneObject;
class TextLabel;
}  // namespace qb

namespace quobble {

// The timed gift of the main menu: a coin gift that becomes available when its countdown (run by Tools) reaches
// zero, can be taken early for a rewarded video, and can be doubled for one once it is available.
class GiftMenu : public qb::Component {
    QB_COMPONENT(GiftMenu)
public:
    static inline qb::SceneRef<GiftMenu> instance;

    static void Describe(qb::Schema<GiftMenu>& s);
    void Awake() override;
    void Start() override;

    void Open();
    void Reward();
    void AdReward();
    void SetDoubleAdReward();
    void ResetTimer();
    void SetGiftAvailable(bool state);
    static void UpdateAchievements();
    qb::Routine CheckAdState(int amount);

    qb::SceneObject* getReward = nullptr;
    qb::SceneObject* adReward = nullptr;
    qb::SceneObject* doubleReward = nullptr;
    qb::TextLabel* giftTimerUI = nullptr;
    float giftTimer = 0;  // seconds left; the countdown stores it under "GiftTimer"
    qb::Clips* frameAnim = nullptr;

private:
    void RequestVideo(int amount);
    // Both gift switches: the early video needs the engine's ad service too.
    static bool AdRewardOffered();
    void ShowFrame(bool available);

    int videoTicket_ = 0;  // the gift's rewarded-video request
};

}  // namespace quobble
