#pragma once
// Whole-file writes over POSIX descriptors, with errors that name the file. Files are read with
// fw::read_regular_file (fw/bounded_input.hpp).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fw/result.hpp"

namespace fw::facilities {

// "cannot WHAT FILE: system error text"
Error file_error(std::string_view what, const std::filesystem::path& file, int code);

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now; 0, or the error that a late write-back gives.
    int close();

private:
    int fd_;
};

// 0, or the error number.
int write_all(int fd, std::string_view data);

}  // namespace fw::facilities
