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
@META@
<link rel="icon" type="image/svg+xml" href="icon.svg">
<style>
:root { --navy: #26324a; --sky: #4fc3f7; --sun: #ffd23f; --coral: #ff6b6b; --grass: #7cc36a; --asphalt: #5b6270; }
* { box-sizing: border-box; }
html { background: var(--sky); }
body { margin: 0; min-height: 100vh; color: var(--navy);
       font-family: system-ui, -apple-system, "Segoe UI", Roboto, "Noto Sans", "DejaVu Sans", sans-serif;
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
li.p1 .place { background: var(--sun); }
li.p2 .place { background: #d7dde8; }
li.p3 .place { background: #ff9f43; }
.name { flex: 1; min-width: 0; font-size: 1.1rem; font-weight: bold; overflow: hidden; text-overflow: ellipsis;
        white-space: nowrap; }
.score { flex: none; padding: 4px 12px; border-radius: 12px; background: var(--coral); color: #ffffff;
         font-weight: 900; font-size: 1.1rem; border: 3px solid var(--navy); }
.empty { text-align: center; padding: 28px 8px; font-weight: bold; }
.verified { flex: none; width: 26px; height: 26px; border-radius: 50%; background: var(--grass); color: #ffffff;
            border: 3px solid var(--navy); display: flex; align-items: center; justify-content: center;
            font-weight: 900; font-size: 0.9rem; }
.watch { flex: none; padding: 4px 10px; border-radius: 12px; border: 3px solid var(--navy); background: var(--sky);
         color: var(--navy); font-weight: 900; text-decoration: none; }
.filter { width: 100%; max-width: 520px; margin: 0 0 12px; text-align: center; font-weight: bold; color: #ffffff;
          text-shadow: 0 2px 0 var(--navy); }
.filter a { color: var(--sun); }
nav { display: flex; justify-content: space-between; gap: 12px; width: 100%; max-width: 520px; margin-top: 16px; }
nav a, .play { display: inline-block; padding: 10px 18px; border: 4px solid var(--navy); border-radius: 14px;
               background: #ffffff; color: var(--navy); font-weight: 900; text-decoration: none;
               box-shadow: 0 5px 0 var(--navy); }
nav .next { margin-left: auto; }
.play { margin-top: 18px; background: var(--sun); font-size: 1.15rem; }
footer { width: 100vw; margin-top: auto; padding-top: 30px; }
.road { height: 46px; background: var(--asphalt); border-top: 5px solid var(--navy);
        background-image: repeating-linear-gradient(90deg, #f4f1e8 0 34px, transparent 34px 68px);
        background-size: 100% 6px; background-repeat: no-repeat; background-position: 0 50%; }
</style>
</head>
<body>
<header><h1>QUOBBLE</h1><p>@HEADING@</p></header>
<main>
)html";

constexpr const char* kFoot = R"html(<footer><div class="road"></div></footer>
</body>
</html>
)html";

// Ours: a coral delivery van with a newspaper on its roof, on the sun-yellow of the page's heading.
constexpr const char* kIcon = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">
<rect x="2" y="2" width="60" height="60" rx="14" fill="#ffd23f" stroke="#26324a" stroke-width="4"/>
<rect x="6" y="45" width="52" height="7" fill="#5b6270"/>
<rect x="10" y="47.5" width="8" height="2" fill="#f4f1e8"/><rect x="28" y="47.5" width="8" height="2" fill="#f4f1e8"/>
<rect x="46" y="47.5" width="8" height="2" fill="#f4f1e8"/>
<path d="M11 41 V23 Q11 20 14 20 H38 Q40 20 41 22 L46 30 H51 Q54 30 54 33 V41 Z" fill="#ff6b6b" stroke="#26324a"
 stroke-width="3" stroke-linejoin="round"/>
<path d="M40 24 L44 30 H40 Z" fill="#4fc3f7" stroke="#26324a" stroke-width="2" stroke-linejoin="round"/>
<rect x="16" y="25" width="18" height="8" rx="2" fill="#ffffff" stroke="#26324a" stroke-width="2"/>
<circle cx="20" cy="42" r="5" fill="#26324a"/><circle cx="20" cy="42" r="2" fill="#f4f1e8"/>
<circle cx="45" cy="42" r="5" fill="#26324a"/><circle cx="45" cy="42" r="2" fill="#f4f1e8"/>
<rect x="18" y="12" width="14" height="8" rx="1.5" fill="#f4f1e8" stroke="#26324a" stroke-width="2"
 transform="rotate(-8 25 16)"/>
<path d="M20 15 H29 M20 17.5 H27" stroke="#26324a" stroke-width="1.2" transform="rotate(-8 25 16)"/>
</svg>
)svg";

void Replace(std::string& text, const std::string& mark, const std::string& with) {
    text.replace(text.find(mark), mark.size(), with);
}

}  // namespace

std::string TopPage::Render(const View& view) {
    const std::string pageNote = view.page > 1 ? " (page " + std::to_string(view.page) + ")" : "";
    const std::string title = "Quobble top drivers" + pageNote;
    std::string description = "The best delivery drivers of Quobble, the arcade driving game";
    if (view.leader)
        description += ": " + text::DisplayName(view.leader->name) + " leads with " +
                       std::to_string(view.leader->score) + " points";
    description += ".";
    const std::string t = text::HtmlEscape(title), d = text::HtmlEscape(description);

    std::string html = kHead;
    Replace(html, "@META@",
            "<title>" + t + "</title>\n<meta name=\"description\" content=\"" + d +
                "\">\n<meta property=\"og:type\" content=\"website\">\n<meta property=\"og:site_name\" "
                "content=\"Quobble\">\n<meta property=\"og:title\" content=\"" +
                t + "\">\n<meta property=\"og:description\" content=\"" + d +
                "\">\n<meta name=\"twitter:card\" content=\"summary\">");
    Replace(html, "@HEADING@", (view.verifiedOnly ? "Verified top drivers" : "Top drivers") + pageNote);
    if (view.anyVerified) {
        // Between the heading and the list: which entries these are, and the way to the others.
        const std::string filter =
            view.verifiedOnly
                ? "<p class=\"filter\">Runs replayed and checked by the board. <a class=\"all\" href=\"?all=1\">Show "
                  "all drivers</a></p>\n"
                : "<p class=\"filter\">Every score sent. <a class=\"only-verified\" href=\"./\">Show verified "
                  "drivers only</a></p>\n";
        html.insert(html.rfind("<main>"), filter);
    }
    if (view.entries.empty()) {
        html += view.page > 1 ? "<p class=\"empty\">No drivers this far down yet.</p>\n"
                              : "<p class=\"empty\">No scores yet. Be the first!</p>\n";
    } else {
        html += "<ol>\n";
        for (const Entry& e : view.entries) {
            // The medals go by place, not by position on the page.
            const std::string medal = e.place < 3 ? " class=\"p" + std::to_string(e.place + 1) + "\"" : "";
            html += "<li" + medal + "><span class=\"place\">" + std::to_string(e.place + 1) +
                    "</span><span class=\"name\">" + text::HtmlEscape(text::DisplayName(e.name)) + "</span>";
            if (e.verified) {
                html += "<span class=\"verified\" title=\"Verified: the board replayed this run\">&#10003;</span>";
                if (!view.gameLink.empty())
                    html += "<a class=\"watch\" href=\"" + text::HtmlEscape(WatchLink(view.gameLink, e.id)) +
                            "\">watch</a>";
            }
            html += "<span class=\"score\">" + std::to_string(e.score) + "</span></li>\n";
        }
        html += "</ol>\n";
    }
    html += "</main>\n";
    if (view.page > 1 || view.more) {
        const std::string keep = view.anyVerified && !view.verifiedOnly ? "all=1&amp;" : "";
        html += "<nav>";
        if (view.page > 1)
            html += "<a class=\"previous\" href=\"?" + keep + "page=" + std::to_string(view.page - 1) +
                    "\">&larr; Higher</a>";
        if (view.more)
            html +=
                "<a class=\"next\" href=\"?" + keep + "page=" + std::to_string(view.page + 1) + "\">Lower &rarr;</a>";
        html += "</nav>\n";
    }
    if (!view.gameLink.empty())
        html += "<a class=\"play\" href=\"" + text::HtmlEscape(view.gameLink) + "\">Play Quobble</a>\n";
    return html + kFoot;
}

std::string TopPage::WatchLink(const std::string& gameLink, std::int64_t id) {
    // The record's address from the site's root: the game's page fetches it from where the board is served.
    return gameLink + "?replay=%2Flb%2Fruns%2F" + std::to_string(id);
}

std::string TopPage::Icon() {
    return kIcon;
}

}  // namespace lb
