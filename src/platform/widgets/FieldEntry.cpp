#include "widgets/FieldEntry.h"

#include "input/TextEntry.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"
#include "widgets/Canvas.h"
#include "widgets/InputField.h"
#include "widgets/UiInput.h"
#include "widgets/View.h"

namespace qb {

namespace {

InputField* Reachable(SceneObject& o, Scene& scene, int width, int height) {
    if (!o.ActiveInHierarchy() || o.IsDestroyed()) return nullptr;
    if (auto* field = o.Get<InputField>(); field && field->IsActiveAndEnabled() && field->interactable) {
        const Vec2 centre = View::ScreenPointOf(o, width, height);
        if (UiInput::FieldAt(scene, centre.x, centre.y, width, height) == field) return field;
    }
    for (auto& c : o.children())
        if (InputField* field = Reachable(*c, scene, width, height)) return field;
    return nullptr;
}

}  // namespace

void FieldEntry::Route(Scene& scene, int width, int height) {
    TextEntry* entry = TextEntry::Get();
    if (!entry) return;
    InputField* field = nullptr;
    for (auto& root : scene.roots())
        if (root->Get<Canvas>() && (field = Reachable(*root, scene, width, height))) break;
    for (const TextEdit& edit : entry->TakeEdits()) {
        if (!field) continue;  // the field it was for is gone or covered
        switch (edit.kind) {
            case TextEdit::Kind::Focus:
                field->Focus();
                break;
            case TextEdit::Kind::Text:
                field->SetText(edit.text);
                break;
            case TextEdit::Kind::Submit:
                field->Submit();
                break;
            case TextEdit::Kind::Leave:
                if (field->focused) field->EndEdit();
                break;
        }
    }
    if (!field) {
        entry->Place(nullptr);
        return;
    }
    const View::Box box = View::OutputBoxOf(*field->object(), width, height);
    TextEntryField placed;
    placed.x = static_cast<float>(box.min.x);
    placed.y = static_cast<float>(box.min.y);
    placed.width = static_cast<float>(box.max.x - box.min.x);
    placed.height = static_cast<float>(box.max.y - box.min.y);
    placed.text = field->text;
    placed.focused = field->focused;
    placed.characterLimit = field->characterLimit;
    entry->Place(&placed);
}

}  // namespace qb
