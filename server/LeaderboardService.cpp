#include "LeaderboardService.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "Text.h"
#include "TopPage.h"

namespace lb {

namespace {

Reply Text(int status, std::string body) {
    return Reply{status, "text/plain; charset=utf-8", std::move(body), {}};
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

std::string_view QueryOf(std::string_view target) {
    const std::size_t question = target.find('?');
    if (question == std::string_view::npos) return {};
    const std::string_view query = target.substr(question + 1);
    return query.substr(0, query.find('#'));
}

// The value of `key` in a query ("a=1&page=2"); nothing when it is not there.
std::optional<std::string_view> QueryValue(std::string_view query, std::string_view key) {
    while (!query.empty()) {
        const std::size_t amp = std::min(query.find('&'), query.size());
        const std::string_view pair = query.substr(0, amp);
        query.remove_prefix(std::min(amp + 1, query.size()));
        const std::size_t equals = pair.find('=');
        if (pair.substr(0, equals) == key)
            return equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
    }
    return std::nullopt;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// What a code looks like when it is not one of ours: a token of letters and digits, long enough to be a secret.
bool CodeShaped(std::string_view text) {
    if (text.size() < 8) return false;
    bool letter = false, digit = false;
    for (char c : text) {
        const bool isDigit = c >= '0' && c <= '9';
        const bool isLetter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!isDigit && !isLetter) return false;
        letter |= isLetter;
        digit |= isDigit;
    }
    return letter && digit;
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

LeaderboardService::LeaderboardService(LeaderboardStore& store, Codes codes, std::int64_t pageSize,
                                       std::string gameLink)
    : store_(store), codes_(std::move(codes)), pageSize_(pageSize), gameLink_(std::move(gameLink)) {}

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
    if (path == kBasePath.substr(0, kBasePath.size() - 1)) {
        const std::string_view query = QueryOf(target);
        std::string location(kBasePath);
        if (!query.empty()) location.append("?").append(query);
        return Reply{301, "text/plain; charset=utf-8", "moved to /lb/\n", {{"Location", location}}};
    }
    if (!path.starts_with(kBasePath)) return Text(404, "unknown path\n");
    const std::string_view rest = path.substr(kBasePath.size());
    if (rest.empty() || rest == "top") return Page(QueryOf(target));
    if (rest == "icon.svg")
        return Reply{200, "image/svg+xml", TopPage::Icon(), {{"Cache-Control", "public, max-age=86400"}}};
    if (rest.starts_with(kRunsPath)) {
        const auto id = text::ParseCount(rest.substr(kRunsPath.size()), kMaxNumber);
        if (!id) return Text(404, "unknown path\n");
        auto run = store_.VerifiedRun(*id);
        if (!run) return Text(404, "no verified run\n");
        return Reply{200, "application/octet-stream", std::move(*run), {}};
    }

    // code/command/arguments; for add the sixth part is the name, which may hold a raw "/".
    const auto parts = Split(rest, 6);
    if (parts.size() < 2) return Text(404, "unknown path\n");
    const std::string_view command = parts[1];
    const bool reads = command == "pipe" || command == "pipe-get" || command == "verification";
    if (!reads && command != "add" && command != "next-id") return Text(404, "unknown path\n");
    if (AccessOf(parts[0]) != (reads ? Access::Public : Access::Private)) return Text(403, "wrong code\n");

    if (command == "add") {
        if (parts.size() != 6) return Text(400, "expected add/<id>/<score>/<number>/<name>\n");
        return Add(parts[2], parts[3], parts[4], parts[5]);
    }
    if (command == "next-id") {
        if (parts.size() != 2) return Text(404, "unknown path\n");
        const auto free = store_.NextId();
        return free ? Text(200, std::to_string(*free) + "\n") : Text(503, "no free id\n");
    }
    if (parts.size() != 3) return Text(404, "unknown path\n");
    const auto number = text::ParseCount(parts[2], kMaxNumber);
    if (command == "pipe") {
        if (!number) return Text(400, "bad count\n");
        std::string body;
        for (const Entry& e : store_.Top(std::min(*number, kMaxTopCount)))
            body += Line(e);
        return Text(200, std::move(body));
    }
    if (!number) return Text(400, "bad id\n");
    if (command == "verification") {
        const Verification v = store_.VerificationOf(*number);
        static constexpr const char* kStates[] = {"none", "queued", "verified", "refused"};
        if (v.state == Verification::State::None) return Text(404, "");
        return Text(200, std::string(kStates[static_cast<int>(v.state)]) + "|" + std::to_string(v.score) + "|" +
                             v.reason + "\n");
    }
    const auto entry = store_.Find(*number);
    return entry ? Text(200, Line(*entry)) : Text(404, "");
}

bool LeaderboardService::TakesRecord(std::string_view method, std::string_view target) {
    if (method != "POST" || !target.starts_with(kBasePath)) return false;
    const auto parts = Split(PathOf(target).substr(kBasePath.size()), 3);
    return parts.size() == 3 && parts[1] == "verify";
}

Reply LeaderboardService::Post(std::string_view target, std::string_view body) {
    const std::string_view path = PathOf(target);
    if (!TakesRecord("POST", target)) return Text(405, "only GET and HEAD here\n");
    const auto parts = Split(path.substr(kBasePath.size()), 5);
    if (AccessOf(parts[0]) != Access::Private) return Text(403, "wrong code\n");
    if (parts.size() != 4) return Text(400, "expected verify/<id>/<score> with the record as the body\n");
    const auto id = text::ParseCount(parts[2], kMaxNumber);
    const auto score = text::ParseCount(parts[3], kMaxNumber);
    if (!id) return Text(400, "bad id\n");
    if (!score) return Text(400, "bad score\n");
    // Only what needs no replay is checked here; the rest (truncated, damaged, another build, another score) is
    // the verifier's verdict, read at <public>/verification/<id>.
    if (body.size() > kMaxRecordBytes)
        return Text(413, "oversized: a record holds at most " + std::to_string(kMaxRecordBytes) + " bytes\n");
    if (!body.starts_with(kRecordMagic)) return Text(400, "malformed: not a run's record\n");
    switch (store_.QueueRecord(*id, *score, std::string(body))) {
        case RecordOutcome::Queued:
            return Text(202, "queued\n");
        case RecordOutcome::AlreadyVerified:
            return Text(200, "already verified\n");
        case RecordOutcome::UnknownEntry:
            return Text(404, "unknown entry\n");
        case RecordOutcome::NotTheScore:
            break;
    }
    return Text(409, "not the entry's score\n");
}

Reply LeaderboardService::Page(std::string_view query) {
    TopPage::View view;
    if (const auto page = QueryValue(query, "page")) {
        const auto number = text::ParseCount(*page, kMaxNumber / pageSize_);
        if (!number || *number == 0) return Text(400, "bad page: a number from 1 up\n");
        view.page = *number;
    }
    // Verified entries only, once there are any, unless all are asked for.
    view.anyVerified = !store_.VerifiedRange(0, 1).empty();
    view.verifiedOnly = view.anyVerified && !QueryValue(query, "all");
    // One entry more than the page shows tells whether another page follows.
    const std::int64_t first = (view.page - 1) * pageSize_;
    view.entries = view.verifiedOnly ? store_.VerifiedRange(first, pageSize_ + 1) : store_.Range(first, pageSize_ + 1);
    view.more = static_cast<std::int64_t>(view.entries.size()) > pageSize_;
    if (view.more) view.entries.pop_back();
    view.gameLink = gameLink_;
    if (view.page > 1 || !view.entries.empty()) {
        const auto leader = store_.Top(1);
        if (!leader.empty()) view.leader = leader.front();
    }
    return Reply{200, "text/html; charset=utf-8", TopPage::Render(view), {}};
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
    std::vector<std::string_view> segments;
    for (std::string_view rest = path;;) {
        const std::size_t slash = rest.find('/');
        segments.push_back(rest.substr(0, slash));
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    // "", "lb", code, "add", id, score, number, name...: the name may hold raw slashes.
    const bool add = path.starts_with(kBasePath) && segments.size() > 3 && segments[3] == "add";
    const std::string publicCode = Lower(codes_.publicCode), privateCode = Lower(codes_.privateCode);

    std::string masked;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const std::string_view segment = segments[i];
        const auto decoded = text::PercentDecode(segment);
        const std::string lower = Lower(decoded ? *decoded : segment);
        const bool last = i + 1 == segments.size();
        const bool codePlace = i > 0 && Lower(segments[i - 1]) == "lb" &&
                               !(last && (segment.empty() || segment == "top" || segment == "icon.svg")) &&
                               !(!last && segment == kRunsPath.substr(0, kRunsPath.size() - 1));
        if (i > 0) masked += '/';
        if (!privateCode.empty() && lower.find(privateCode) != std::string::npos)
            masked += "<private>";
        else if (!publicCode.empty() && lower.find(publicCode) != std::string::npos)
            masked += "<public>";
        else if (codePlace || (CodeShaped(decoded ? *decoded : segment) && !(add && i >= 7)))
            masked += "<code>";
        else
            masked += segment;
    }
    return masked;
}

}  // namespace lb
