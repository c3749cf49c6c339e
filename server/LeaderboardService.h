#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "LeaderboardStore.h"

namespace lb {

struct Reply {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
};

// Answers the game's leaderboard requests, independent of the HTTP server that carries them. Under the base path
// "/lb/":
//   <public>/pipe/<count>                          the top entries, one line each
//   <public>/pipe-get/<id>                         the entry of one id, one line; 404 with an empty body when unknown
//   <private>/add/<id>/<score>/<number>/<name>     add or raise an entry; "OK"
//   <private>/next-id                              one more than the largest stored id
//   "" and "top"                                   the top list as a web page
// A line is "id|score|number|name|sequence|place\n", where number is the add's second number stored with the best
// score, sequence orders equal scores (earlier first) and place counts from 0.
class LeaderboardService {
public:
    struct Codes {
        std::string publicCode;   // grants reading
        std::string privateCode;  // grants writing
    };
    static constexpr std::string_view kBasePath = "/lb/";
    static constexpr std::int64_t kMaxNumber = 2147483647;  // ids, scores and counts fit the client's int
    static constexpr std::int64_t kMaxTopCount = 1000;      // larger top-list requests get this many
    static constexpr std::size_t kMaxNameBytes = 32;        // UTF-8 bytes after unescaping

    LeaderboardService(LeaderboardStore& store, Codes codes, std::int64_t pageSize);

    // `target` is the request's path and query exactly as received, still escaped.
    Reply Handle(std::string_view target);

    // The target with the code replaced by "<public>", "<private>" or "<code>", for the log.
    std::string MaskCodes(std::string_view target) const;

private:
    enum class Access { None, Public, Private };
    Access AccessOf(std::string_view escapedCode) const;
    Reply Add(std::string_view idText, std::string_view scoreText, std::string_view extraText,
              std::string_view escapedName);

    LeaderboardStore& store_;
    Codes codes_;
    std::int64_t pageSize_;
};

}  // namespace lb
