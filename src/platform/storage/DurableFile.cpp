#include "storage/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qb {

namespace {

std::string Failed(const std::filesystem::path& file, const std::string& reason) {
    std::error_code ec;
    return "cannot write " + file.string() + ": " + reason +
           (std::filesystem::exists(file, ec) ? "; it keeps what it held" : "");
}

// All of `bytes`, or false with errno set.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

bool DurableFile::Replace(const std::filesystem::path& file, std::string_view bytes, std::string& error) {
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    std::string reason;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool written = fd >= 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (!written) reason = std::strerror(errno);
    // Some file systems report a full disk only when the file is closed.
    if (fd >= 0 && ::close(fd) != 0 && written) {
        reason = std::strerror(errno);
        written = false;
    }
    std::error_code ec;
    if (written) std::filesystem::rename(temporary, file, ec);
    if (!written || ec) {
        std::error_code ignored;
        if (fd >= 0) std::filesystem::remove(temporary, ignored);
        error = Failed(file, written ? ec.message() : reason);
        return false;
    }
    return true;
}

bool DurableFile::Append(const std::filesystem::path& file, std::string_view bytes, std::string& error) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Failed(file, std::strerror(errno));
        return false;
    }
    struct stat before {};
    const bool sized = ::fstat(fd, &before) == 0;
    if (WriteAll(fd, bytes)) {
        if (::close(fd) == 0) return true;
        error = Failed(file, std::strerror(errno));
        return false;
    }
    error = Failed(file, std::strerror(errno));
    if (sized && ::ftruncate(fd, before.st_size) != 0) error += " (and a part of the new line may be at its end)";
    ::close(fd);
    return false;
}

}  // namespace qb
