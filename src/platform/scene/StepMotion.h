#pragma once

#include <cstdint>
#include <vector>

#include "base/Math.h"

namespace qb {

class Component;
class SceneObject;

// Where the objects a fixed step moved were before and after it, so a picture drawn between two steps shows them
// part of the way (Drawn) and motion looks even at any frame rate; the state and its dumps stay the step's.
//
// A step records, while recording is on, the objects that fixed-step code may move: those with a FixedUpdate
// component and everything under them (a conveyor moves its strips). An object drawn where its last recorded step
// left it is drawn between that step's two places; one moved since (switched on again at its start, moved by a
// frame update) or not recorded in the last step is drawn where it is.
class StepMotion {
public:
    // Recording costs a walk of those objects each step; the engine turns it on only for frames it will draw.
    void SetRecording(bool on) { recording_ = on; }
    // fixedUpdates: the components called in this step, in order.
    void BeforeStep(const std::vector<Component*>& fixedUpdates);
    void AfterStep();
    // How far from the last step's start to its end pictures are drawn, 0 to 1; 1 draws the state as it is.
    void SetFraction(double f) { fraction_ = f; }
    double fraction() const { return fraction_; }

    // The local position an object is drawn at.
    Vec3 Drawn(const SceneObject& o) const;

private:
    bool recording_ = false;
    bool lastRecorded_ = false;  // the scene's last step was recorded
    std::uint64_t step_ = 0;
    double fraction_ = 1;
    std::vector<SceneObject*> recorded_, stack_;
};

}  // namespace qb
