#include "widgets/InputField.h"

#include "input/Input.h"
#include "scene/SceneObject.h"
#include "widgets/TextLabel.h"

namespace qb {

void InputField::Describe(Schema<InputField>& s) {
    s.Field("text", &InputField::text)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("refused", &InputField::refused)
        .Field("interactable", &InputField::interactable)
        .Field("textLabel", &InputField::textLabel)
        .Field("placeholder", &InputField::placeholder)
        .Field("onEndEdit", &InputField::onEndEdit)
        .Field("onSubmit", &InputField::onSubmit);
}

void InputField::Focus() {
    if (interactable) focused = true;
    Refresh();
}

void InputField::SetText(const std::string& t) {
    text.clear();
    for (char c : t) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || refused.find(c) != std::string::npos) continue;
        text += c;
    }
    if (characterLimit > 0 && static_cast<int>(text.size()) > characterLimit) {
        // Cut before the character the limit falls in, never inside its UTF-8 bytes.
        std::size_t n = characterLimit;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
        text.resize(n);
    }
    Refresh();
}

void InputField::EndEdit() {
    focused = false;
    // Runs before the event so that listeners find the label already without its cursor.
    Refresh();
    onEndEdit.Invoke(Arg{text});
}

void InputField::Submit() {
    EndEdit();
    onSubmit.Invoke(Arg{text});
}

void InputField::Update() {
    if (!focused) {
        Refresh();
        return;
    }
    if (!Input::inputString().empty()) SetText(text + Input::inputString());
    if (Input::GetKeyDown(Key::Backspace) && !text.empty()) {
        // Drop one UTF-8 character.
        size_t n = text.size() - 1;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
        text.resize(n);
    }
    if (Input::GetKeyDown(Key::Return)) Submit();
    Refresh();
}

void InputField::Refresh() {
    if (textLabel) textLabel->text = text + (focused ? "|" : "");
    if (placeholder) placeholder->object()->SetActive(text.empty() && !focused);
}

QB_REGISTER(InputField);

}  // namespace qb
