#pragma once

#include "scene/Component.h"
#include "scene/Shared.h"

namespace qb {
class SceneObject;
}

namespace quobble {

class MenuState;

// What the back key opens in the main menu: once per installation the rating dialog (five stars, the store page
// for a good rating and an optional coin reward), afterwards the exit dialog.
class ExitMenu : public qb::Component {
    QB_COMPONENT(ExitMenu)
public:
    // The chosen star, 0-based: 4 is all five.
    static inline qb::Shared<int> stars{qb::Unlisted("ExitMenu.stars"), 4};
    // The rating dialog was put off ("Not now") in this run of the game: the back key goes to the exit dialog until
    // the next start, which may ask again.
    static inline qb::Shared<bool> ratingPutOff{qb::Unlisted("ExitMenu.ratingPutOff")};

    static void Describe(qb::Schema<ExitMenu>& s);
    void OpenMenu();
    // The rating dialog's submit button.
    void RateGame();
    // The rating dialog's "Not now": it closes and the exit dialog opens; nothing is stored.
    void Later();
    // The exit dialog's exit button: the screen fades out and the game quits.
    void Quit();

    MenuState* rateMenu = nullptr;
    MenuState* exitMenu = nullptr;
    qb::SceneObject* mark = nullptr;  // a Mark; its first child's first child is the label of the reward
};

}  // namespace quobble
