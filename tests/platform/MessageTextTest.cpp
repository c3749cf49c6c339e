/*
 * Checks the helpers that make text fit for a one-line message: escaping control characters,
 * reporting JSON parse errors with their place, and shortening JSON values.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/JsonText.h"
#include "base/Text.h"

namespace qb {
namespace {

using nlohmann::json;

TEST(OneLine, WritesControlCharactersAsEscapes) {
    struct Case {
        std::string text, expected;
    };
    // The text with a nul is built with its length, 8, because a plain literal would end at the
    // nul. The bytes of a non-ASCII letter pass unchanged.
    const Case cases[] = {
        {"plain text, \"quoted\" and Zoë", "plain text, \"quoted\" and Zoë"},
        {"two\nlines", "two\\nlines"},
        {"tab\tand return\r", "tab\\tand return\\r"},
        {std::string("nul\0byte", 8), "nul\\u0000byte"},
        {"\x1b[31mred\x7f", "\\u001b[31mred\\u007f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OneLine(c.text), c.expected);
}

TEST(JsonText, ParseSaysWhereADocumentBreaks) {
    struct Case {
        const char* text;
        const char* error;  // empty: parses
    };
    // The column is that of the last character read: in the second line, 1e400 fills columns 8 to
    // 12, so the error is at 12. The value near 1.8e308 is about the largest a double holds and
    // must still parse.
    const Case cases[] = {
        {R"({"a": [1, 2.5, "x"]})", ""},
        {R"({"a": 1.7976931348623157e308})", ""},
        {"{\n  \"a\": {,\n}", "parse error at line 2, column 9: syntax error while parsing object key"},
        // A number too large for a double is an error like any other, not an exception the caller misses.
        {"{\n  \"a\": 1e400\n}", "parse error at line 2, column 12: number overflow parsing '1e400'"},
        {"[-1e999]", "parse error at line 1, column 7: number overflow parsing '-1e999'"},
        {"", "parse error at line 1, column 1: syntax error while parsing value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts as a value that is not null, so the check below proves that a failed Parse sets
        // it to null.
        json j = 5;
        std::string error;
        const bool ok = JsonText::Parse(c.text, j, error);
        EXPECT_EQ(ok, *c.error == '\0');
        if (ok) {
            EXPECT_EQ(j, json::parse(c.text));
        } else {
            // Only the start is compared, as the rest is the JSON library's own wording.
            EXPECT_TRUE(error.starts_with(c.error)) << error;
            EXPECT_TRUE(j.is_null());
        }
    }
}

TEST(JsonText, BriefKeepsValuesShortAndShallow) {
    json wide = json::array();
    for (int i = 0; i < 100000; ++i)
        wide.push_back(i);
    struct Case {
        json value;
        std::string expected;
    };
    // The long text is cut after 80 characters, the opening quote included, hence 79 letters
    // before the dots.
    const Case cases[] = {
        {json::parse(R"({"x":[1,2],"y":"a\nb"})"), R"({"x":[1,2],"y":"a\nb"})"},
        {json::array(), "[]"},
        {json(std::string(200, 'a')), "\"" + std::string(79, 'a') + "..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsonText::Brief(c.value), c.expected);
    // Built by the parser, which nests without recursing; copies of it would recurse 100000 deep.
    const json deep = json::parse(std::string(100000, '[') + std::string(100000, ']'));
    // Five levels are shown and whatever lies deeper becomes dots.
    EXPECT_EQ(JsonText::Brief(deep), "[[[[[...]]]]]");
    const std::string brief = JsonText::Brief(wide);
    EXPECT_TRUE(brief.starts_with("[0,1,2,3,")) << brief;
    // The 3 are the dots added after the cut.
    EXPECT_LE(brief.size(), JsonText::kBriefLength + 3);
}

}  // namespace
}  // namespace qb
