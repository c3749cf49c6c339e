#include "input/TextEntry.h"

namespace qb {

namespace {

std::unique_ptr<TextEntry>& Current() {
    static std::unique_ptr<TextEntry> entry;
    return entry;
}

}  // namespace

TextEntry* TextEntry::Get() {
    return Current().get();
}

void TextEntry::Set(std::unique_ptr<TextEntry> entry) {
    Current() = std::move(entry);
}

}  // namespace qb
