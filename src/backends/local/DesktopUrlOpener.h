#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

#include "device/UrlOpener.h"

namespace qb {

// Opens addresses with the desktop's opener, xdg-open, started as a program with the address as its only
// argument (no shell ever sees it). Its output goes to /dev/null, away from the game's own; finished openers are
// reaped at the next call and when the opener goes.
class DesktopUrlOpener : public UrlOpener {
public:
    explicit DesktopUrlOpener(std::string program = "xdg-open");
    ~DesktopUrlOpener() override;
    bool Open(const std::string& url) override;

private:
    void Reap();

    std::string program_;
    std::vector<pid_t> children_;
};

}  // namespace qb
