#pragma once

#include <string>
#include <vector>

#include "scene/Component.h"
#include "scene/SceneRef.h"
#include "scene/Shared.h"
#include "scene/Template.h"

namespace qb {
class SceneObject;
}

namespace quobble {

class DeadMenu;

// The main menu and garage.
class MainMenu : public qb::Component {
    QB_COMPONENT(MainMenu)
public:
    static inline qb::Shared<bool> openMenu{"openMenu"};
    static inline qb::Shared<int> startCoins{"startCoins"};
    static inline qb::SceneRef<MainMenu> instance;

    static void Describe(qb::Schema<MainMenu>& s);
    void Awake() override;
    void Start() override;

    void Play();
    static void ActivateMark(const std::string& name);

    DeadMenu* dead = nullptr;  // the end screen's death count, refreshed from the store at menu start
    int selectedVehicle = 0;
    std::vector<qb::TemplateRef> playerVehicles;
    qb::SceneObject* traffic = nullptr;  // the scene object "Traffic" the live vehicle is created under
};

}  // namespace quobble
