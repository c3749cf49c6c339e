/*
 * Supplies what is needed to draw a label: its text, its alignment and a colour that clips can
 * animate. Rich text is handed out as written, while plain text goes through PlainText first and
 * the result is cached.
 */
#include "widgets/TextLabel.h"

#include "render/RichText.h"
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

QB_REGISTER(TextLabel);

}  // namespace qb
