#include "device/UrlOpener.h"

#include <algorithm>
#include <cctype>

#include "base/Log.h"

namespace qb {

namespace {

// Without an opener the address is only logged.
class NoOpener : public UrlOpener {
    bool Open(const std::string& url) override {
        Log::Warning("No way to open " + url + " on this device");
        return false;
    }
};

std::unique_ptr<UrlOpener>& Current() {
    static std::unique_ptr<UrlOpener> opener = std::make_unique<NoOpener>();
    return opener;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) {
               return std::tolower(static_cast<unsigned char>(t)) == p;
           });
}

}  // namespace

bool UrlOpener::IsOpenable(std::string_view url) {
    std::size_t scheme = 0;
    for (std::string_view prefix : {"https://", "http://", "market://"})
        if (StartsWithNoCase(url, prefix)) scheme = prefix.size();
    if (scheme == 0 || url.size() == scheme) return false;
    // A blank or a control character has no place in an address and could be read as something else by the opener.
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

bool UrlOpener::OpenUrl(std::string_view url) {
    if (!IsOpenable(url)) {
        Log::Warning("Not opening \"" + std::string(url) + "\": only http, https and market addresses are opened");
        return false;
    }
    return Current()->Open(std::string(url));
}

void UrlOpener::Set(std::unique_ptr<UrlOpener> opener) {
    Current() = opener ? std::move(opener) : std::make_unique<NoOpener>();
}

}  // namespace qb
