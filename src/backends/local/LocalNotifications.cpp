#include "LocalNotifications.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "NotificationsFile.h"
#include "base/Log.h"
#include "storage/BrokenFile.h"
#include "storage/DurableFile.h"

namespace qb {

// Rewritten whole or not at all, so neither a crash nor a full disk leaves half a file or an empty one.
void LocalNotifications::Save() const {
    if (file_.empty()) return;
    std::string error;
    if (!DurableFile::Replace(file_, NotificationsFile::Write({channels_, pending_}), error)) Log::Warning(error);
}

LocalNotifications::LocalNotifications(const std::filesystem::path& dataDir) : file_(dataDir / "notifications.json") {
    std::string text;
    std::string problem;
    std::error_code tooBig;
    if (std::filesystem::file_size(file_, tooBig) > NotificationsFile::kMaxBytes && !tooBig) {
        // Not read at all: Parse would refuse it anyway.
        problem = "larger than " + std::to_string(NotificationsFile::kMaxBytes) + " bytes";
    } else {
        std::ifstream in(file_, std::ios::binary);
        if (!in) return;
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    NotificationsFile::Contents contents;
    if (problem.empty() && NotificationsFile::Parse(text, contents, problem)) {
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
