#include "MainMenu.h"

#include <algorithm>

#include "anim/Clips.h"
#include "base/Log.h"
#include "economy/DeadMenu.h"
#include "economy/Wallet.h"
#include "scene/Resources.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"
#include "scene/StateDump.h"
#include "storage/Store.h"
#include "ui/StartMenu.h"

namespace quobble {

namespace {
const qb::StateEntry kSelectedVehicle("selectedVehicle", [] {
    return MainMenu::instance ? MainMenu::instance->selectedVehicle : qb::Store::GetInt("SelectedVehicle");
});

// The live vehicle goes under the world's "Traffic" object when the scene does not name it.
qb::SceneObject* FindTraffic() {
    qb::Scene* scene = qb::Scene::Active();
    qb::SceneObject* world = scene ? scene->Root("World") : nullptr;
    return world ? world->Find("Road/Traffic") : nullptr;
}
}  // namespace

void MainMenu::Describe(qb::Schema<MainMenu>& s) {
    s.Field("dead", &MainMenu::dead).Field("traffic", &MainMenu::traffic);
    s.Message("Play", &MainMenu::Play);
}

void MainMenu::Awake() {
    instance = this;
}

void MainMenu::Start() {
    if (!StartMenu::restarted) startCoins = 0;
    if (dead) dead->deaths = qb::Store::GetInt("Deaths");
    openMenu = false;
    selectedVehicle = qb::Store::GetInt("SelectedVehicle");
    playerVehicles = qb::Resources::LoadAll("Game/Prefab/Player");
    if (playerVehicles.empty()) {
        qb::Log::Warning("No vehicle templates under Game/Prefab/Player");
        return;
    }
    // A stored choice beyond the list (vehicles removed since) falls back to the nearest one that exists.
    selectedVehicle = std::clamp(selectedVehicle, 0, static_cast<int>(playerVehicles.size()) - 1);
    if (!traffic) traffic = FindTraffic();
    if (!traffic) {
        qb::Log::Warning("Main menu: no \"Traffic\" object to drive the vehicle in under");
        return;
    }
    qb::Instantiate(playerVehicles[selectedVehicle], traffic);
}

void MainMenu::Play() {
    startCoins = Wallet::GetCoins();
}

void MainMenu::ActivateMark(const std::string& name) {
    qb::SceneObject* button = instance ? instance->object()->Child(name) : nullptr;
    qb::SceneObject* mark = button ? button->Child("Mark") : nullptr;
    if (auto* clips = mark ? mark->Get<qb::Clips>() : nullptr)
        clips->Play("MarkGrow");
    else
        qb::Log::Warning("Main menu has no mark on a button named '" + name + "'");
    qb::Store::SetInt(name + "Mark", 1);
}

QB_REGISTER(MainMenu);

}  // namespace quobble
