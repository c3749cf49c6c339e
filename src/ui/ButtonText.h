#pragma once

#include "base/Math.h"
#include "scene/Component.h"

namespace qb {
class Button;
class LayoutRect;
}  // namespace qb

namespace quobble {

// Shifts a button's caption while the button is held, so the caption sinks with the pressed face.
class ButtonText : public qb::Component {
    QB_COMPONENT(ButtonText)
public:
    static void Describe(qb::Schema<ButtonText>& s);
    void Start() override;
    void Update() override;

    void Down();
    void Up();

    int offsetX = 0;
    int offsetY = 0;
    qb::LayoutRect* textRect = nullptr;
    qb::Vec3 pos;

private:
    qb::Button* button_ = nullptr;  // the nearest button at or above the caption, watched for press and release
    bool down_ = false;
};

}  // namespace quobble
