#include "widgets/TextLabel.h"

#include "render/DrawList.h"
#include "render/RichText.h"
#include "scene/SceneObject.h"
#include "widgets/Widget.h"

namespace qb {

void TextLabel::Describe(Schema<TextLabel>& s) {
    s.Field("text", &TextLabel::text)
        .Field("fontSize", &TextLabel::fontSize)
        .Field("color", &TextLabel::color)
        .Field("align", &TextLabel::align)
        .Field("bold", &TextLabel::bold)
        .Field("wrap", &TextLabel::wrap)
        .Field("size", &TextLabel::size)
        .Field("richText", &TextLabel::richText)
        .Field("bestFit", &TextLabel::bestFit);
}

const std::string& TextLabel::DrawnText() const {
    if (richText) return text;
    // Rebuilds only when the text has changed since the last call. The returned reference points
    // into this label, so a later call after a text change can alter what it refers to.
    if (plainSource_ != text || plain_.empty()) {
        plainSource_ = text;
        plain_ = PlainText(text);
    }
    return plain_;
}

bool TextLabel::SetAnimated(std::string_view property, float value) {
    return AnimateColor(color, property, value);
}

TextAlign TextLabel::Alignment() const {
    struct Entry {
        const char* name;
        TextAlign align;
    };
    // One-word edge names mean the middle of that edge, so "top" is TopCenter and "left" is
    // MiddleLeft.
    static constexpr Entry kAligns[] = {
        {"topLeft", TextAlign::TopLeft},         {"top", TextAlign::TopCenter},
        {"topRight", TextAlign::TopRight},       {"left", TextAlign::MiddleLeft},
        {"center", TextAlign::MiddleCenter},     {"right", TextAlign::MiddleRight},
        {"bottomLeft", TextAlign::BottomLeft},   {"bottom", TextAlign::BottomCenter},
        {"bottomRight", TextAlign::BottomRight},
    };
    for (auto& e : kAligns)
        if (align == e.name) return e.align;
    // An unknown or empty name falls back to the centre rather than failing.
    return TextAlign::MiddleCenter;
}

void TextLabel::Draw(DrawList& list, const DrawPlace& at) const {
    if (text.empty()) return;
    WidgetRect r = RectOf(*object(), size);
    Vec2 s = at.toPixels.Scale();
    Color c = color;
    c.a *= at.alpha;
    TextItem item;
    item.text = &DrawnText();
    item.centre = at.toPixels.Apply(r.centre);
    item.box = {r.size.x * s.x, r.size.y * s.y};
    item.fontSizePx = fontSize * s.y;
    item.color = c;
    item.align = Alignment();
    item.wrap = wrap;
    item.bold = bold;
    item.shrinkToFit = bestFit && !wrap;
    list.Add(item);
}

QB_REGISTER(TextLabel);

void SetLabelText(SceneObject* o, const std::string& text) {
    if (auto* label = o ? o->Get<TextLabel>() : nullptr) label->text = text;
}

}  // namespace qb
