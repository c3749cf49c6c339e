#include "base/JsonText.h"

#include <algorithm>

namespace qb {

namespace {

using nlohmann::json;

// Walks a document only to find its first error, with the byte where it lies.
class ErrorFinder : public nlohmann::json_sax<json> {
public:
    std::size_t position = 0;
    std::string problem;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t at, const std::string&, const json::exception& e) override {
        position = at;
        // what() is "[json.exception.<kind>.<id>] <problem>"; a syntax error's problem already says where it is.
        const std::string what = e.what();
        const auto start = what.find("] ");
        problem = start == std::string::npos ? what : what.substr(start + 2);
        return false;
    }
};

std::string Where(std::string_view text, std::size_t position) {
    position = std::min(position, text.size());
    const std::string_view before = text.substr(0, position);
    const auto line = 1 + std::count(before.begin(), before.end(), '\n');
    const auto lineStart = before.rfind('\n');
    const auto column = lineStart == std::string_view::npos ? position : position - lineStart - 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Where the text's arrays and objects first nest deeper than `maxDepth`, strings passed over; npos when nowhere.
std::size_t TooDeep(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

// Stops adding once the text is past the limit, so a huge document costs little more than its
// first entries. The result may overshoot; Brief does the exact cut.
void AppendBrief(const json& value, int depth, std::string& out) {
    if (out.size() > JsonText::kBriefLength) return;
    if (!value.is_array() && !value.is_object()) {
        out += value.dump();
        return;
    }
    const bool array = value.is_array();
    if (value.empty()) {
        out += array ? "[]" : "{}";
        return;
    }
    // The outermost value has depth 0, so five nested arrays around a 1 come out as [[[[[...]]]]].
    // Empty containers were handled above and keep their plain form at any depth.
    if (depth >= JsonText::kBriefDepth) {
        out += array ? "[...]" : "{...}";
        return;
    }
    out += array ? '[' : '{';
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out += ',';
        first = false;
        if (out.size() > JsonText::kBriefLength) break;
        if (!array) out += json(it.key()).dump() + ":";
        AppendBrief(*it, depth + 1, out);
    }
    out += array ? ']' : '}';
}

}  // namespace

bool JsonText::Parse(std::string_view text, int maxDepth, nlohmann::json& out, std::string& error) {
    if (const std::size_t at = TooDeep(text, maxDepth); at != std::string_view::npos) {
        out = nullptr;
        error = "nested deeper than " + std::to_string(maxDepth) + " levels at " + Where(text, at);
        return false;
    }
    return Parse(text, out, error);
}

bool JsonText::Parse(std::string_view text, json& out, std::string& error) {
    out = json::parse(text.begin(), text.end(), nullptr, false);
    if (!out.is_discarded()) return true;
    out = nullptr;
    ErrorFinder finder;
    json::sax_parse(text.begin(), text.end(), &finder);
    // Syntax errors already carry their line and column; others, such as a number overflow, get
    // them from Where.
    error = finder.problem.starts_with("parse error")
                ? finder.problem
                : "parse error at " + Where(text, finder.position) + ": " + finder.problem;
    return false;
}

std::string JsonText::Brief(const json& value) {
    std::string out;
    AppendBrief(value, 0, out);
    if (out.size() > kBriefLength) out = out.substr(0, kBriefLength) + "...";
    return out;
}

}  // namespace qb
