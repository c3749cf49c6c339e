#include "WebTextEntry.h"

#include <array>

// In WebTextEntry.js. Edits are queued on the page as [kind, text]; kinds are TextEdit::Kind's values plus one.
extern "C" {
void qb_entry_init();
void qb_entry_close();
void qb_entry_place(int shown, float x, float y, float width, float height, const char* text, int focused);
int qb_entry_take(char* text, int capacity);
}

namespace qb {

WebTextEntry::WebTextEntry() {
    qb_entry_init();
}

WebTextEntry::~WebTextEntry() {
    qb_entry_close();
}

void WebTextEntry::Place(const TextEntryField* field) {
    if (!field) {
        qb_entry_place(0, 0, 0, 0, 0, "", 0);
        return;
    }
    qb_entry_place(1, field->x, field->y, field->width, field->height, field->text.c_str(), field->focused ? 1 : 0);
}

std::vector<TextEdit> WebTextEntry::TakeEdits() {
    std::vector<TextEdit> edits;
    // A pasted text longer than this is cut here; the field keeps no more than its own limit anyway.
    std::array<char, 1024> text{};
    for (int kind; (kind = qb_entry_take(text.data(), static_cast<int>(text.size()))) > 0;)
        edits.push_back({static_cast<TextEdit::Kind>(kind - 1), text.data()});
    return edits;
}

}  // namespace qb
