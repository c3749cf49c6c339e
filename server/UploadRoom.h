#pragma once

#include <cstdint>
#include <mutex>

namespace lb {

// The bytes of upload bodies the server holds at once, shared by every connection: an upload reserves its length
// before its body is read and gives it back when its request is done, so many large uploads at once cannot take the
// process's memory.
class UploadRoom {
public:
    explicit UploadRoom(std::uint64_t bytes) : free_(bytes) {}

    // False, and nothing taken, when there is not that much room left.
    bool Take(std::uint64_t bytes) {
        std::lock_guard lock(mutex_);
        if (bytes > free_) return false;
        free_ -= bytes;
        return true;
    }
    void Give(std::uint64_t bytes) {
        std::lock_guard lock(mutex_);
        free_ += bytes;
    }

private:
    std::mutex mutex_;
    std::uint64_t free_;
};

}  // namespace lb
