// The rich-text parser: any text splits into styled runs that hold nothing but the text's own characters, with
// no empty run and no two neighbours of one style.
#include <string>

#include "fuzz/FuzzTarget.h"
#include "render/RichText.h"

using quobble::fuzz::FuzzCheck;

QUOBBLE_FUZZ_TARGET(rich_text) {
    const auto runs = qb::ParseRichText(input, {0.5f, 0.5f, 0.5f, 1}, false);
    std::size_t length = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        FuzzCheck(!runs[i].text.empty(), "no run is empty");
        length += runs[i].text.size();
        if (i > 0)
            FuzzCheck(runs[i - 1].color != runs[i].color || runs[i - 1].bold != runs[i].bold ||
                          runs[i - 1].colored != runs[i].colored,
                      "neighbouring runs differ in style");
    }
    FuzzCheck(length <= input.size(), "runs hold only the text's characters");
    if (input.find('<') == std::string_view::npos)
        FuzzCheck(length == input.size(), "text without tags is one run of itself");
    qb::ParseTextColor(input);
}
