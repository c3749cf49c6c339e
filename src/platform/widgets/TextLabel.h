#pragma once

#include <string>

#include "base/Math.h"
#include "render/Drawable.h"
#include "render/RichText.h"

namespace qb {

// A line or block of rich text (<b>, <color=...>) in the object's rectangle.
class TextLabel : public Drawable {
    QB_COMPONENT(TextLabel)
public:
    static void Describe(Schema<TextLabel>& s);
    bool SetAnimated(std::string_view property, float value) override;
    void Draw(DrawList& list, const DrawPlace& at) const override;

    std::string text;
    float fontSize = 48;
    Color color{0.15f, 0.2f, 0.29f, 1};
    std::string align = "center";  // topLeft, top, topRight, left, center, right, bottomLeft, bottom, bottomRight
    bool bold = false;
    bool wrap = false;
    Vec2 size{400, 80};
    bool richText = true;  // off: tags in the text are shown as they are (names that players typed)
    bool bestFit = false;  // a line too wide for the box is drawn smaller to fit (never larger)

    TextAlign Alignment() const;
    // The text as the renderer lays it out.
    const std::string& DrawnText() const;

private:
    mutable std::string plainSource_, plain_;  // the last plain text and its escaped form, kept between frames
};

// Sets the text of the label on `o`; nothing when there is no object or it has no label.
void SetLabelText(SceneObject* o, const std::string& text);

}  // namespace qb
