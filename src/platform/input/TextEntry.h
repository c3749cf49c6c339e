#pragma once

#include <memory>
#include <string>
#include <vector>

namespace qb {

// What the player did in a platform's own text entry since the last frame.
struct TextEdit {
    enum class Kind { Focus, Text, Submit, Leave };
    Kind kind = Kind::Text;
    std::string text;  // Text: the whole text as it stands now
};

// The field a platform's own text entry sits over: where it shows (output pixels, y down), its text and focus.
struct TextEntryField {
    float x = 0, y = 0, width = 0, height = 0;
    std::string text;
    bool focused = false;
    int characterLimit = 0;
};

// A platform's own text entry for the canvas's input fields: a page places a real text input over the field, so a
// phone's keyboard, its autocorrect, composition (accents, CJK) and paste work and Enter submits. Without one (the
// desktop, headless runs) fields take the keys and text of Input.
class TextEntry {
public:
    virtual ~TextEntry() = default;
    // Once a frame: the field a tap would reach now, or none.
    virtual void Place(const TextEntryField* field) = 0;
    // The edits since the last call, oldest first.
    virtual std::vector<TextEdit> TakeEdits() = 0;

    // Null where the platform has none.
    static TextEntry* Get();
    static void Set(std::unique_ptr<TextEntry> entry);
};

}  // namespace qb
