#pragma once

#include <string>

#include "scene/Component.h"

namespace qb {
class Clips;
class SceneObject;
}  // namespace qb

namespace quobble {

// An attention badge on a menu button. It remembers under "<button name>Mark" that it is raised, so it shows
// again at the next start, and the button's click takes it down.
class Mark : public qb::Component {
    QB_COMPONENT(Mark)
public:
    static void Describe(qb::Schema<Mark>& s);
    void Start() override;

    void OpenMark();
    void CloseMark();
    void DisableMark();

    qb::SceneObject* menu = nullptr;
    qb::Clips* markAnimation = nullptr;

private:
    std::string Key() const;
    void PlayClip(const char* clip);
};

}  // namespace quobble
