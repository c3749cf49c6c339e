#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scene/Component.h"
#include "scene/SceneRef.h"
#include "scene/Shared.h"

namespace quobble {

struct Challenge;

// The achievement and challenge tracker, and a few program-wide helpers.
class Tools : public qb::Component {
    QB_COMPONENT(Tools)
public:
    static inline qb::SceneRef<Tools> tools;
    static inline qb::Shared<bool> challengeMode{"challengeMode"};
    static inline qb::Shared<int> challengeNumber{"challengeNumber", -1};
    static inline qb::Shared<std::vector<int>> achievementScore{qb::Unlisted("Tools.achievementScore")};
    static inline qb::Shared<int> challengeScore{"challengeScore"};
    static inline qb::Shared<bool> completed{"completed"};

    static void Describe(qb::Schema<Tools>& s);
    void Awake() override;
    void Start() override;
    void OnApplicationQuit() override;

    static void AchievementIncrease(std::string_view name, int n = 1);
    static void ChallengeIncrease(const std::string& name, int n = 1);
    static void ChallengeCompleted(const Challenge& challenge);
    // The timed gift's countdown, on the tracker's object; starting it again replaces the running one.
    static void StartTimer();
    static qb::Routine Timer();
    static void DisplayLog(std::string_view type, std::string_view message);
    static void RestartGame();
    static void ExitGame();
    static void DeleteCache();
};

}  // namespace quobble
