// The script reader: any text is a list of steps the runner can carry out, or refused with one line.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/Script.h"
#include "fuzz/FuzzTarget.h"

using namespace quobble;
using quobble::fuzz::FuzzCheck;

QUOBBLE_FUZZ_TARGET(script) {
    // The braces matter: with parentheses this would declare a function named in. The copy into a
    // string gives the stream bytes of its own.
    std::istringstream in{std::string(input)};
    std::vector<ScriptStep> steps;
    std::string error;
    if (!ReadScript(in, "script.jsonl", steps, error)) {
        FuzzCheck(error.starts_with("script.jsonl:"), "a refusal names the file and the line");
        FuzzCheck(error.find('\n') == std::string::npos, "a refusal is one line");
        return;
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const ScriptStep& s = steps[i];
        FuzzCheck(std::isfinite(s.t) && s.t >= 0, "a step's time is a time");
        // Equal times pass: 1, 1, 2 is in order, while 1, 0.5 is not. The first step has no
        // predecessor to compare with.
        FuzzCheck(i == 0 || steps[i - 1].t <= s.t, "steps are in time order");
        const bool known = s.action == "click" || s.action == "swipe" || s.action == "back" || s.action == "type" ||
                           s.action == "shot" || s.action == "dump";
        FuzzCheck(known, "a step's action is one the runner knows");
        // Reads as "if click or type, then a target": a swipe, back, shot or dump passes with an
        // empty one.
        FuzzCheck((s.action != "click" && s.action != "type") || !s.target.empty(), "a tap has a target");
        FuzzCheck(s.action != "shot" || !s.file.empty(), "a shot has a file");
    }
}
