#pragma once

#include <string>

#include "base/Math.h"
#include "render/RichText.h"
#include "scene/Component.h"

namespace qb {

// A line or block of rich text (<b>, <color=...>) in the object's rectangle.
class TextLabel : public Component {
    QB_COMPONENT(TextLabel)
public:
    static void Describe(Schema<TextLabel>& s);
    bool SetAnimated(std::string_view property, float value) override;

    std::string text;
    float fontSize = 48;
    Color color{0.15f, 0.2f, 0.29f, 1};
    std::string align = "center";  // topLeft, top, topRight, left, center, right, bottomLeft, bottom, bottomRight
    bool bold = false;
    bool wrap = false;
    Vec2 size{400, 80};

    TextAlign Alignment() const;
};

}  // namespace qb
