#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Entry.h"

namespace lb {

// The read-only web page of the top list, made to be shared: one HTML document with its style inline, no script,
// every name escaped, a title and description for link previews, the board a page at a time.
class TopPage {
public:
    struct View {
        std::vector<Entry> entries;   // this page's entries, with their places
        std::int64_t page = 1;        // counted from 1
        bool more = false;            // another page follows
        std::optional<Entry> leader;  // the first place, for the description
        std::string gameLink;         // where to play, relative to the page; empty: no link
        bool anyVerified = false;     // some entry is verified: the page offers both views
        bool verifiedOnly = false;    // the entries are the verified ones
    };
    // Where the game plays a verified entry's run: the game's page told to replay the record the service serves.
    static std::string WatchLink(const std::string& gameLink, std::int64_t id);
    static std::string Render(const View& view);
    // The page's icon, our own drawing of the game's delivery van.
    static std::string Icon();
};

}  // namespace lb
