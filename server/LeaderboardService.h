#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "LeaderboardStore.h"

namespace lb {

struct Reply {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // beyond the content type and length
};

// Answers the game's leaderboard requests, independent of the HTTP server that carries them. Under the base path
// "/lb/":
//   <public>/pipe/<count>                          the top entries, one line each
//   <public>/pipe-get/<id>                         the entry of one id, one line; 404 with an empty body when unknown
//   <private>/add/<id>/<score>/<number>/<name>     add or raise an entry; "OK"
//   <private>/next-id                              an id nobody holds (see LeaderboardStore::NextId)
//   POST <private>/verify/<id>/<score>             the record of the run that reached the entry's score, as the
//                                                  body: 202 "queued" for a verifier, 200 when already verified,
//                                                  refused with the reason (400 malformed, 404 unknown entry, 409
//                                                  not the entry's score; 413 from the server when oversized)
//   <public>/verification/<id>                     "state|score|reason" of the entry's last record: queued,
//                                                  verified or refused (then with the reason); 404 when none
//   runs/<id>                                      the verified run's record, for the game's page to play
//   "" and "top", with ?page=N                     the top list as a web page, a page at a time; verified entries
//                                                  only (once there are any) unless ?all=1
//   icon.svg                                       the page's icon
// "/lb" itself is sent on to "/lb/". A line is "id|score|number|name|sequence|place\n", where number is the add's
// second number stored with the best score, sequence orders equal scores (earlier first) and place counts from 0.
class LeaderboardService {
public:
    struct Codes {
        std::string publicCode;   // grants reading
        std::string privateCode;  // grants writing
    };
    static constexpr std::string_view kBasePath = "/lb/";
    static constexpr std::int64_t kMaxTopCount = 1000;  // larger top-list requests get this many
    static constexpr std::size_t kMaxNameBytes = 32;    // UTF-8 bytes after unescaping
    // The game's records: at most this large (the game's own bound), and starting so.
    static constexpr std::size_t kMaxRecordBytes = 4 * 1024 * 1024;
    static constexpr std::string_view kRecordMagic = "QBR1";

    // `gameLink`: where the top page links to the game (relative to the page, e.g. "../"); empty for no link.
    LeaderboardService(LeaderboardStore& store, Codes codes, std::int64_t pageSize, std::string gameLink = "");

    // `target` is the request's path and query exactly as received, still escaped.
    Reply Handle(std::string_view target);
    // A POST: only the record of a run is sent so.
    Reply Post(std::string_view target, std::string_view body);
    // Whether a POST to `target` may carry a body as large as a record (every other request keeps the small limit).
    static bool TakesRecord(std::string_view method, std::string_view target);
    static constexpr std::string_view kRunsPath = "runs/";

    // The target's path for the log, with every code-shaped segment masked wherever it stands: a segment holding
    // either code (in any case, escaped or not) becomes "<public>" or "<private>", and the segment after an "lb"
    // one (but the page's own paths and "runs"), or any other that looks like a code (8 or more letters and digits
    // with both in it; a name in its place of an add is left alone), "<code>". The query is left out.
    std::string MaskCodes(std::string_view target) const;

private:
    enum class Access { None, Public, Private };
    Access AccessOf(std::string_view escapedCode) const;
    Reply Add(std::string_view idText, std::string_view scoreText, std::string_view extraText,
              std::string_view escapedName);
    Reply Page(std::string_view query);

    LeaderboardStore& store_;
    Codes codes_;
    std::int64_t pageSize_;
    std::string gameLink_;
};

}  // namespace lb
