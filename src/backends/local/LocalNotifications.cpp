#include "LocalNotifications.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "NotificationsFile.h"
#include "base/Log.h"
#include "storage/BrokenFile.h"

namespace qb {

// Rewritten whole through a temporary file so a crash never leaves half a file.
void LocalNotifications::Save() const {
    if (file_.empty()) return;
    auto tmp = file_;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << NotificationsFile::Write({channels_, pending_});
        if (!out) {
            Log::Warning("cannot write " + tmp.string());
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file_, ec);
    if (ec) Log::Warning("cannot replace " + file_.string() + ": " + ec.message());
}

LocalNotifications::LocalNotifications(const std::filesystem::path& dataDir) : file_(dataDir / "notifications.json") {
    std::string text;
    {
        std::ifstream in(file_, std::ios::binary);
        if (!in) return;
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    NotificationsFile::Contents contents;
    std::string problem;
    if (NotificationsFile::Parse(text, contents, problem)) {
        channels_ = std::move(contents.channels);
        pending_ = std::move(contents.pending);
        return;
    }
    // Like the store: the file is kept for a look, aside, and the game starts with no notifications.
    std::error_code ec;
    const std::filesystem::path moved = BrokenFile::MoveAside(file_, ec);
    if (ec) {
        Log::Warning(file_.string() + " is not a notifications file (" + problem +
                     ") and cannot be moved aside: " + ec.message() + "; notifications are kept in memory only");
        file_.clear();
        return;
    }
    Log::Warning(file_.string() + " is not a notifications file (" + problem + "); moved it to " + moved.string() +
                 " and started with none");
}

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    std::erase_if(channels_, [&](const NotificationChannel& c) { return c.id == channel.id; });
    channels_.push_back(channel);
    Save();
}

void LocalNotifications::Send(const Notification& notification) {
    pending_.push_back(notification);
    Save();
}

void LocalNotifications::CancelAll() {
    pending_.clear();
    Save();
}

}  // namespace qb
