#pragma once

#include <string>

#include "scene/Component.h"
#include "scene/Shared.h"
#include "time/TimeSpan.h"

namespace qb {
class SceneObject;
class TextLabel;
}  // namespace qb

namespace quobble {

class MenuState;

// The daily gift: when rewardTimeout hours have passed since the last one, the start of the menu offers the next
// step of a ladder of coin amounts with 2 gems, or twice the coins and 4 gems for a rewarded video. The start
// transition into the menu waits until the gift's reward is collected (or the panel is closed for later).
class DailyGift : public qb::Component {
    QB_COMPONENT(DailyGift)
public:
    static inline qb::Shared<qb::TimeSpan> duration{
        qb::Unlisted("DailyGift.duration")};  // since the last gift, as the last check found it

    static void Describe(qb::Schema<DailyGift>& s);
    void Start() override;

    void CheckDailyGift();
    void OpenDailyGift();
    void Reward();
    void DoubleAdReward();
    qb::Routine CheckAdState(int amount);
    void ResetTimer();
    static void UpdateAchievements();
    // The panel's close control: the gift stays for the next check, and the menu comes in now.
    void Later();

    MenuState* dailyGiftMenu = nullptr;
    qb::SceneObject* getDoubleReward = nullptr;
    qb::TextLabel* reward = nullptr;

private:
    int StepCoins() const;
    bool PanelOpen() const;

    std::string previousDate;
    int giftNumber = 0;
    int videoTicket_ = 0;  // the doubling's rewarded-video request
};

}  // namespace quobble
