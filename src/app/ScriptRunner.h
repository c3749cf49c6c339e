#pragma once

#include <string>
#include <vector>

#include "app/Script.h"

namespace qb {
class Scene;
class ScriptedInput;
}  // namespace qb

namespace quobble {

// Carries out a script's steps when their time comes: taps and typing on named controls found through the scene,
// swipes and the back key through the scripted input, and screenshots and state dumps after the frame.
class ScriptRunner {
public:
    explicit ScriptRunner(std::vector<ScriptStep> steps) : steps_(std::move(steps)) {}

    // The steps due at `now` (simulated seconds); false when one cannot be carried out, with the line on stderr.
    bool RunDue(qb::Scene* scene, qb::ScriptedInput& input, double now);
    bool done() const { return next_ >= steps_.size(); }
    // Time of the last step, later by what waiting steps have waited so far; 0 without steps.
    double lastTime() const { return steps_.empty() ? 0 : steps_.back().t + delay_; }
    bool empty() const { return steps_.empty(); }

    // What the steps asked of this frame's end.
    std::vector<std::string>& pendingShots() { return pendingShots_; }
    bool TakeDump();
    bool dumpPending() const { return dump_; }

private:
    std::vector<ScriptStep> steps_;
    size_t next_ = 0;
    // How long the steps so far waited for their targets: every later step comes that much later.
    double delay_ = 0;
    // The delay when the step at next_ began to wait for its target.
    double delayBeforeWait_ = -1;
    std::vector<std::string> pendingShots_;
    bool dump_ = false;
};

}  // namespace quobble
