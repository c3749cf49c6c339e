#pragma once

#include <string>

#include "scene/Component.h"
#include "scene/Event.h"

namespace qb {

class TextLabel;

// A one-line text entry: a tap focuses it, typed text is appended, Backspace deletes, Return ends the edit and
// submits (onEndEdit, then onSubmit, each with the text); a tap elsewhere only ends it (onEndEdit). Control characters
// are never taken, nor the characters listed in `refused` (a name field refuses what its service could not keep as
// typed).
class InputField : public Component {
    QB_COMPONENT(InputField)
public:
    static void Describe(Schema<InputField>& s);
    void Update() override;

    void Focus();
    void EndEdit();
    // Ends the edit and raises onSubmit: what Return does.
    void Submit();
    void SetText(const std::string& t);  // as if typed, without ending the edit

    std::string text;
    int characterLimit = 0;  // bytes of UTF-8 at most, cut at a character's start; 0: no limit
    std::string refused;     // single-byte characters the field does not take
    bool interactable = true;
    TextLabel* textLabel = nullptr;
    TextLabel* placeholder = nullptr;
    Event onEndEdit;
    Event onSubmit;
    bool focused = false;

private:
    void Refresh();
};

}  // namespace qb
