#include "Script.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "base/Text.h"

namespace quobble {

bool ParseScriptLine(const std::string& text, int line, ScriptStep& s, std::string& error) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    if (!j.contains("t") || !j["t"].is_number() || j["t"].get<double>() < 0) {
        error = "needs a time \"t\" in seconds";
        return false;
    }
    if (!j.contains("do") || !j["do"].is_string()) {
        error = "needs an action \"do\"";
        return false;
    }
    s = {};
    s.line = line;
    s.t = j["t"].get<double>();
    s.action = j["do"].get<std::string>();
    auto text_of = [&](const char* key, std::string& out) {
        if (!j.contains(key) || !j[key].is_string() || j[key].get<std::string>().empty()) {
            error = "\"" + s.action + "\" needs \"" + key + "\"";
            return false;
        }
        out = j[key].get<std::string>();
        return true;
    };
    if (j.contains("optional")) {
        if (!j["optional"].is_boolean()) {
            error = "\"optional\" must be true or false";
            return false;
        }
        s.optional = j["optional"].get<bool>();
    }
    if (j.contains("wait")) {
        if (!j["wait"].is_number() || !(j["wait"].get<double>() >= 0) || j["wait"].get<double>() > kMaxStepWait) {
            error = "\"wait\" must be a number of seconds from 0 to " + std::to_string(static_cast<int>(kMaxStepWait));
            return false;
        }
        if (s.action != "click" && s.action != "type") {
            error = "\"wait\" is for click and type";
            return false;
        }
        s.wait = j["wait"].get<double>();
    }
    static const char* kKnown[] = {"t", "do", "target", "dir", "text", "file", "optional", "wait"};
    for (auto& item : j.items()) {
        const std::string& k = item.key();
        if (std::none_of(std::begin(kKnown), std::end(kKnown), [&](const char* n) { return k == n; })) {
            error = "unknown key \"" + k + "\"";
            return false;
        }
    }
    if (s.action == "click") return text_of("target", s.target);
    if (s.action == "swipe") {
        if (!text_of("dir", s.dir)) return false;
        if (s.dir != "up" && s.dir != "down" && s.dir != "left" && s.dir != "right") {
            error = "swipe \"dir\" must be up, down, left or right";
            return false;
        }
        return true;
    }
    if (s.action == "type") {
        if (!text_of("target", s.target)) return false;
        if (!j.contains("text") || !j["text"].is_string()) {
            error = "\"type\" needs \"text\"";
            return false;
        }
        s.text = j["text"].get<std::string>();
        return true;
    }
    if (s.action == "shot") return text_of("file", s.file);
    if (s.action == "back" || s.action == "dump") return true;
    error = "unknown action \"" + s.action + "\"";
    return false;
}

bool LoadScript(const std::string& file, std::vector<ScriptStep>& out, std::string& error) {
    std::error_code ec;
    // On Linux a stream can open a folder and then yield no lines, so without this test a folder
    // could pass for an empty script.
    if (std::filesystem::is_directory(file, ec)) {
        error = qb::OneLine(file + ": cannot read the script: it is a folder");
        return false;
    }
    std::ifstream in(file);
    if (!in) {
        error = qb::OneLine(file + ": cannot read the script");
        return false;
    }
    return ReadScript(in, file, out, error);
}

bool ReadScript(std::istream& in, const std::string& file, std::vector<ScriptStep>& out, std::string& error) {
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        auto first = text.find_first_not_of(" \t\r");
        if (first == std::string::npos || text[first] == '#') continue;
        ScriptStep s;
        std::string why;
        if (!ParseScriptLine(text, line, s, why)) {
            error = qb::OneLine(file + ":" + std::to_string(line) + ": " + why);
            return false;
        }
        out.push_back(std::move(s));
    }
    // ScriptRunner stops at the first step not yet due, so the steps must be in time order. The
    // stable sort keeps steps of equal time in the order they were written.
    std::stable_sort(out.begin(), out.end(), [](const ScriptStep& a, const ScriptStep& b) { return a.t < b.t; });
    return true;
}

}  // namespace quobble
