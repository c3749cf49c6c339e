#include "DeadMenu.h"

#include "Clips.h"
#include "SceneObject.h"
#include "Store.h"
#include "core/Highscore.h"
#include "core/Score.h"
#include "economy/Tools.h"
#include "services/AdMob.h"
#include "ui/StartMenu.h"

void DeadMenu::Describe(qb::Schema<DeadMenu>& s) {
    s.Message("OpenMenu", &DeadMenu::OpenMenu).Message("NotRestarted", &DeadMenu::NotRestarted);
}

void DeadMenu::Start() {
    deaths = qb::Store::GetInt("Deaths");
}

void DeadMenu::OpenMenu() {
    deaths += 1;
    qb::Store::SetInt("Deaths", deaths);
    if (deaths == 3) {
        AdMob::ShowInterstitialAd();
        deaths = 0;
        qb::Store::SetInt("Deaths", 0);
    }
    if (!Tools::challengeMode && Score::newHighscore) Highscore::SaveHighscore();
    if (auto* clips = object()->Get<qb::Clips>()) clips->Play("MenuGrow");
}

void DeadMenu::NotRestarted() {
    StartMenu::restarted = false;
}

QB_REGISTER(DeadMenu);
