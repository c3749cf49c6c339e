/*
 * Turns a raw request target into a reply. The path is cut off before any query and split at
 * slashes while still escaped, so an escaped slash inside a code or name does not shift the parts.
 * For requests that carry a code, the command decides which code is required, and that check comes
 * before the arguments are parsed or the store is called. Exceptions from the store are not caught
 * here and pass to the caller. Masking a target for the log reuses the same cutting and code
 * matching, so both agree on where the code stands.
 */
#include "LeaderboardService.h"

#include <algorithm>
#include <vector>

#include "Text.h"
#include "TopPage.h"

namespace lb {

namespace {

Reply Text(int status, std::string body) {
    return Reply{status, "text/plain; charset=utf-8", std::move(body)};
}

std::string Line(const Entry& e) {
    return std::to_string(e.id) + "|" + std::to_string(e.score) + "|" + std::to_string(e.extra) + "|" +
           text::DisplayName(e.name) + "|" + std::to_string(e.sequence) + "|" + std::to_string(e.place) + "\n";
}

// The result is a view into the target's own characters; with neither mark present, find_first_of
// gives npos and substr keeps the whole target.
std::string_view PathOf(std::string_view target) {
    return target.substr(0, target.find_first_of("?#"));
}

// Splits at "/" into at most `parts` pieces; the last piece keeps the rest of the path, slashes and all.
std::vector<std::string_view> Split(std::string_view path, std::size_t parts) {
    std::vector<std::string_view> pieces;
    // With six parts, "c/add/7/50/3/a/b" is cut five times and leaves "a/b" as the name. An empty
    // path still yields one empty piece, so parts[0] exists for every caller.
    while (pieces.size() + 1 < parts) {
        const std::size_t slash = path.find('/');
        if (slash == std::string_view::npos) break;
        pieces.push_back(path.substr(0, slash));
        path.remove_prefix(slash + 1);
    }
    pieces.push_back(path);
    return pieces;
}

// Compares without stopping at the first difference, so the time taken tells nothing about a code.
bool SameCode(std::string_view a, std::string_view b) {
    // The length flag is needed because the loop covers only a: "ab" against "abc" meets no
    // differing byte.
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= a[i] ^ (i < b.size() ? b[i] : 0);
    return difference == 0;
}

}  // namespace

LeaderboardService::LeaderboardService(LeaderboardStore& store, Codes codes, std::int64_t pageSize)
    : store_(store), codes_(std::move(codes)), pageSize_(pageSize) {}

LeaderboardService::Access LeaderboardService::AccessOf(std::string_view escapedCode) const {
    const auto code = text::PercentDecode(escapedCode);
    if (!code) return Access::None;
    // The public code is tried first, so if both codes were equal, add and next-id would answer
    // 403.
    if (SameCode(*code, codes_.publicCode)) return Access::Public;
    if (SameCode(*code, codes_.privateCode)) return Access::Private;
    return Access::None;
}

Reply LeaderboardService::Handle(std::string_view target) {
    const std::string_view path = PathOf(target);
    if (!path.starts_with(kBasePath)) return Text(404, "unknown path\n");
    const std::string_view rest = path.substr(kBasePath.size());
    if (rest.empty() || rest == "top")
        return Reply{200, "text/html; charset=utf-8", TopPage::Render(store_.Top(pageSize_))};

    // code/command/arguments; for add the sixth part is the name, which may hold a raw "/".
    const auto parts = Split(rest, 6);
    if (parts.size() < 2) return Text(404, "unknown path\n");
    const std::string_view command = parts[1];
    const bool reads = command == "pipe" || command == "pipe-get";
    if (!reads && command != "add" && command != "next-id") return Text(404, "unknown path\n");
    // The match is exact: the private code does not grant reading.
    if (AccessOf(parts[0]) != (reads ? Access::Public : Access::Private)) return Text(403, "wrong code\n");

    if (command == "add") {
        // A trailing slash after the second number makes an empty sixth part, which still goes on
        // to Add; without that slash there are five parts and the answer is 400.
        if (parts.size() != 6) return Text(400, "expected add/<id>/<score>/<number>/<name>\n");
        return Add(parts[2], parts[3], parts[4], parts[5]);
    }
    if (command == "next-id") {
        if (parts.size() != 2) return Text(404, "unknown path\n");
        return Text(200, std::to_string(store_.NextId()) + "\n");
    }
    if (parts.size() != 3) return Text(404, "unknown path\n");
    const auto number = text::ParseCount(parts[2], kMaxNumber);
    if (command == "pipe") {
        if (!number) return Text(400, "bad count\n");
        std::string body;
        // A count of 5000 is lowered to 1000 here rather than refused.
        for (const Entry& e : store_.Top(std::min(*number, kMaxTopCount)))
            body += Line(e);
        return Text(200, std::move(body));
    }
    if (!number) return Text(400, "bad id\n");
    const auto entry = store_.Find(*number);
    return entry ? Text(200, Line(*entry)) : Text(404, "");
}

Reply LeaderboardService::Add(std::string_view idText, std::string_view scoreText, std::string_view extraText,
                              std::string_view escapedName) {
    const auto id = text::ParseCount(idText, kMaxNumber);
    const auto score = text::ParseCount(scoreText, kMaxNumber);
    const auto extra = text::ParseCount(extraText, kMaxNumber);
    if (!id) return Text(400, "bad id\n");
    if (!score) return Text(400, "bad score\n");
    if (!extra) return Text(400, "bad second number\n");
    // Unescaping comes before the length check, so "%C3%A9" counts as two bytes, not six.
    auto name = text::PercentDecode(escapedName);
    if (!name || !text::IsValidUtf8(*name)) return Text(400, "bad name: not escaped UTF-8\n");
    if (name->size() > kMaxNameBytes)
        return Text(400, "bad name: longer than " + std::to_string(kMaxNameBytes) + " bytes\n");

    const AddOutcome outcome = store_.Add(Submission{*id, *score, *extra, std::move(*name)});
    // Raised, Renamed and Unchanged all answer OK like Created, so a client repeating an add sees
    // success.
    if (outcome == AddOutcome::Conflict) return Text(409, "id taken by another player\n");
    return Text(200, "OK\n");
}

std::string LeaderboardService::MaskCodes(std::string_view target) const {
    const std::string_view path = PathOf(target);
    if (!path.starts_with(kBasePath)) return std::string(path);
    const std::string_view rest = path.substr(kBasePath.size());
    if (rest.empty() || rest == "top") return std::string(path);
    // Whatever stands where a code goes is masked, so not even a mistyped code reaches the log.
    const auto parts = Split(rest, 2);
    const Access access = AccessOf(parts[0]);
    const char* mask = access == Access::Public ? "<public>" : access == Access::Private ? "<private>" : "<code>";
    std::string masked(kBasePath);
    masked.append(mask);
    // The rest stays escaped as received: "/lb/x/add/7/50/3/A%20B" with an unknown code x is
    // logged as "/lb/<code>/add/7/50/3/A%20B".
    if (parts.size() > 1) masked.append("/").append(parts[1]);
    return masked;
}

}  // namespace lb
