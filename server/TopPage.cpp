/*
 * Builds the complete HTML page of the leaderboard as one string: a constant head with the styles,
 * then a row for each entry or a line saying there are none, then a constant foot. Only the middle
 * part changes, and the names are the only free text in it, so they pass through both text filters
 * before they reach the markup.
 */
#include "TopPage.h"

#include "Text.h"

namespace lb {

namespace {

// The game's palette: navy outlines, sky, sun, coral, grass and asphalt with its white lane line.
constexpr const char* kHead = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Quobble top drivers</title>
<style>
:root { --navy: #26324a; --sky: #4fc3f7; --sun: #ffd23f; --coral: #ff6b6b; --grass: #7cc36a; --asphalt: #5b6270; }
* { box-sizing: border-box; }
html { background: var(--sky); }
body { margin: 0; min-height: 100vh; font-family: "DejaVu Sans", Verdana, sans-serif; color: var(--navy);
       background: linear-gradient(var(--sky) 0 70%, var(--grass) 70% 100%); display: flex; flex-direction: column;
       align-items: center; padding: 24px 14px 0; }
header { text-align: center; margin-bottom: 18px; }
h1 { display: inline-block; margin: 0; padding: 10px 26px; font-size: 2.1rem; font-weight: 900; letter-spacing: 0.06em;
     background: var(--sun); border: 5px solid var(--navy); border-radius: 18px; box-shadow: 0 7px 0 var(--navy);
     transform: rotate(-2deg); }
header p { margin: 14px 0 0; font-weight: bold; font-size: 1.05rem; color: #ffffff; text-shadow: 0 2px 0 var(--navy); }
main { width: 100%; max-width: 520px; background: #ffffff; border: 5px solid var(--navy); border-radius: 22px;
       box-shadow: 0 8px 0 var(--navy); padding: 8px 12px; }
ol { list-style: none; margin: 0; padding: 0; }
li { display: flex; align-items: center; gap: 12px; padding: 10px 4px; border-bottom: 3px solid #eef1f6; }
li:last-child { border-bottom: none; }
.place { flex: none; width: 44px; height: 44px; border-radius: 50%; border: 4px solid var(--navy); display: flex;
         align-items: center; justify-content: center; font-weight: 900; background: #eef1f6; }
li:nth-child(1) .place { background: var(--sun); }
li:nth-child(2) .place { background: #d7dde8; }
li:nth-child(3) .place { background: #ff9f43; }
.name { flex: 1; min-width: 0; font-size: 1.1rem; font-weight: bold; overflow: hidden; text-overflow: ellipsis;
        white-space: nowrap; }
.score { flex: none; padding: 4px 12px; border-radius: 12px; background: var(--coral); color: #ffffff;
         font-weight: 900; font-size: 1.1rem; border: 3px solid var(--navy); }
.empty { text-align: center; padding: 28px 8px; font-weight: bold; }
footer { width: 100vw; margin-top: auto; padding-top: 30px; }
.road { height: 46px; background: var(--asphalt); border-top: 5px solid var(--navy);
        background-image: repeating-linear-gradient(90deg, #f4f1e8 0 34px, transparent 34px 68px);
        background-size: 100% 6px; background-repeat: no-repeat; background-position: 0 50%; }
</style>
</head>
<body>
<header><h1>QUOBBLE</h1><p>Top drivers</p></header>
<main>
)html";

// Closes the elements that kHead leaves open, so the two constants must be changed together.
constexpr const char* kFoot = R"html(</main>
<footer><div class="road"></div></footer>
</body>
</html>
)html";

}  // namespace

// Draws the entries in the order given and does not sort them. The styles colour the first three
// rows by their position in the list, so the caller should pass the best entries first, as the
// stores' Top does.
std::string TopPage::Render(const std::vector<Entry>& entries) {
    std::string html = kHead;
    // An empty board gets a paragraph instead of an empty list.
    if (entries.empty()) {
        html += "<p class=\"empty\">No scores yet. Be the first!</p>\n";
    } else {
        html += "<ol>\n";
        for (const Entry& e : entries) {
            // The place counts from 0 but is shown from 1, so place 0 reads 1. DisplayName runs
            // first to replace control characters, and HtmlEscape last, so that its result goes
            // into the page unchanged; an ampersand or angle bracket in a name would otherwise be
            // read as markup. Score and place are numbers and need no escaping.
            html += "<li><span class=\"place\">" + std::to_string(e.place + 1) + "</span><span class=\"name\">" +
                    text::HtmlEscape(text::DisplayName(e.name)) + "</span><span class=\"score\">" +
                    std::to_string(e.score) + "</span></li>\n";
        }
        html += "</ol>\n";
    }
    return html + kFoot;
}

}  // namespace lb
