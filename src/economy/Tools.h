#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scene/Component.h"

namespace quobble {

struct Challenge;

// The achievement and challenge tracker, and a few program-wide helpers.
class Tools : public qb::Component {
    QB_COMPONENT(Tools)
public:
    static inline Tools* tools = nullptr;
    static inline bool challengeMode = false;
    static inline int challengeNumber = -1;
    static inline std::vector<int> achievementScore;
    static inline int challengeScore = 0;
    static inline bool completed = false;

    static void Describe(qb::Schema<Tools>& s);
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    static void AchievementIncrease(const std::string& name, int n = 1);
    static void ChallengeIncrease(const std::string& name, int n = 1);
    static void ChallengeCompleted(const Challenge& challenge);
    static void DisplayLog(std::string_view type, std::string_view message);
    static void RestartGame();
    static void ExitGame();
    static void DeleteCache();
};

}  // namespace quobble
