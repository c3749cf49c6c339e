#pragma once

#include <istream>
#include <string>
#include <vector>

namespace quobble {

// The longest a step may wait for its target.
constexpr double kMaxStepWait = 600;

// One line of a --script file: at simulated time t, do an action.
struct ScriptStep {
    double t = 0;
    std::string action;  // click, swipe, back, type, shot, dump
    std::string target;  // click, type: object name
    std::string dir;     // swipe: up, down, left, right
    std::string text;    // type
    std::string file;    // shot
    bool optional = false;
    // click, type: seconds to wait for the target to show when it is not there at t; the steps after it wait too,
    // so the script keeps its own pace from whenever the target came.
    double wait = 0;
    int line = 0;
};

// Reads JSON lines; blank lines and lines starting with # are skipped. False with "FILE:LINE: problem".
bool LoadScript(const std::string& file, std::vector<ScriptStep>& out, std::string& error);
// The same from a stream, named `file` in messages.
bool ReadScript(std::istream& in, const std::string& file, std::vector<ScriptStep>& out, std::string& error);
bool ParseScriptLine(const std::string& text, int line, ScriptStep& out, std::string& error);

}  // namespace quobble
