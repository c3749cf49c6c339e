#pragma once

#include "input/TextEntry.h"

namespace qb {

// The page's text entry: one real <input> that the page keeps over the field a tap would reach (transparent: the game
// draws the field), so tapping the field focuses it and a phone opens its keyboard; autocorrect, composition and
// paste arrive as the input's whole text, Enter submits, and leaving it (the keyboard closed, a tap elsewhere) ends the
// edit. While the input has the focus its keys are its own, not the game's. Hidden when no field is reachable.
class WebTextEntry : public TextEntry {
public:
    WebTextEntry();
    ~WebTextEntry() override;

    void Place(const TextEntryField* field) override;
    std::vector<TextEdit> TakeEdits() override;
};

}  // namespace qb
