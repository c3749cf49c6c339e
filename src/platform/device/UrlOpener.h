#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace qb {

// Opens a web address with the system (the browser, or the app that handles it). The desktop's runs the system's
// opener as a program with the address as its one argument; headless runs record the address instead.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool Open(const std::string& url) = 0;

    // The game's entry point: only a web address (http or https) or an app-store page ("market://details?id=...")
    // without blanks or control characters is handed on; anything else is refused with a log line. False when
    // nothing was opened.
    static bool OpenUrl(std::string_view url);
    static bool IsOpenable(std::string_view url);
    static void Set(std::unique_ptr<UrlOpener> opener);
};

}  // namespace qb
