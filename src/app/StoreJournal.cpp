#include "app/StoreJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "storage/Store.h"

namespace quobble {

namespace {

int journal = -1;

void Append(std::string_view key, const nlohmann::json& value, bool committed) {
    const nlohmann::json line = {{"key", key}, {"value", value}, {"committed", committed}};
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // One write of a short line to a file opened for appending: it is in the file, whole, once write returns.
    if (::write(journal, text.data(), text.size()) < 0) {
        ::close(journal);
        journal = -1;
        qb::Store::ObserveSets(nullptr);
    }
}

}  // namespace

bool StoreJournal::StartFromEnvironment(std::string& error) {
    const char* file = std::getenv("QUOBBLE_STORE_JOURNAL");
    if (!file || !*file) return true;
    journal = ::open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (journal < 0) {
        error = std::string("QUOBBLE_STORE_JOURNAL: cannot open ") + file + ": " + std::strerror(errno);
        return false;
    }
    qb::Store::ObserveSets(Append);
    return true;
}

}  // namespace quobble
