#include "app/StoreJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string_view>

#include "storage/Store.h"

namespace quobble {

namespace {

int journal = -1;
long long lines = 0;
long long killAt = 0;  // 0: never

void Append(const nlohmann::json& line) {
    if (++lines == killAt) std::raise(SIGKILL);
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // One write of a short line to a file opened for appending: it is in the file, whole, once write returns.
    if (::write(journal, text.data(), text.size()) < 0) {
        ::close(journal);
        journal = -1;
        qb::Store::Observe({});
    }
}

}  // namespace

bool StoreJournal::StartFromEnvironment(std::string& error) {
    const char* file = std::getenv("QUOBBLE_STORE_JOURNAL");
    if (!file || !*file) return true;
    if (const char* at = std::getenv("QUOBBLE_STORE_KILL_AT"); at && *at) {
        const std::string_view text(at);
        const auto read = std::from_chars(text.data(), text.data() + text.size(), killAt);
        if (read.ec != std::errc() || read.ptr != text.data() + text.size() || killAt < 1) {
            error = std::string("QUOBBLE_STORE_KILL_AT: not a line number: ") + at;
            return false;
        }
    }
    journal = ::open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (journal < 0) {
        error = std::string("QUOBBLE_STORE_JOURNAL: cannot open ") + file + ": " + std::strerror(errno);
        return false;
    }
    qb::Store::Observe({[](std::string_view key, const nlohmann::json& value) {
                            Append({{"key", key}, {"value", value}});
                        },
                        [] {
                            Append({{"commit", true}});
                        }});
    return true;
}

}  // namespace quobble
