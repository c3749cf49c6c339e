// The notifications file: any text is refused with one line, or read into channels and notifications that the
// writer puts back in a form read as the same.
#include <string>

#include "NotificationsFile.h"
#include "fuzz/FuzzTarget.h"

using quobble::fuzz::FuzzCheck;

QUOBBLE_FUZZ_TARGET(notifications) {
    qb::NotificationsFile::Contents contents;
    std::string error;
    if (!qb::NotificationsFile::Parse(input, contents, error)) {
        FuzzCheck(!error.empty() && error.find('\n') == std::string::npos, "a refusal is one line");
        return;
    }
    const std::string written = qb::NotificationsFile::Write(contents);
    qb::NotificationsFile::Contents again;
    FuzzCheck(qb::NotificationsFile::Parse(written, again, error), "what is written reads again");
    FuzzCheck(qb::NotificationsFile::Write(again) == written, "what is written reads as the same");
}
