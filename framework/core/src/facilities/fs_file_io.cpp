/*
 * Wraps POSIX close and write so that failures come back as errno values, which file_error turns
 * into text.
 */
#include "fs_file_io.hpp"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace fw::facilities {

Error file_error(std::string_view what, const std::filesystem::path& file, int code) {
    return err("cannot " + std::string(what) + " " + file.string() + ": " + std::generic_category().message(code));
}

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

int FileDescriptor::close() {
    int result = ::close(fd_);
    // Keeps the destructor from closing a number the system may have reused.
    fd_ = -1;
    return result == 0 ? 0 : errno;
}

int write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A partial write loops: 4 of 10 bytes taken leaves 6.
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

}  // namespace fw::facilities
