#include "store_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace fw::facilities {
namespace fs = std::filesystem;

namespace {

constexpr int max_link_hops = 40;

std::string system_error_text(int code) { return std::generic_category().message(code); }

Error file_error(std::string_view what, const fs::path& file, int code) {
    return err(std::string(what) + " " + file.string() + ": " + system_error_text(code));
}

// The file a path finally names once every symbolic link on its last component is followed.
Result<fs::path> follow_links(fs::path file) {
    for (int hop = 0; hop < max_link_hops; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(file, ec)) return file;
        fs::path target = fs::read_symlink(file, ec);
        if (ec) return file_error("cannot read the link", file, ec.value());
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return file_error("cannot follow the link", file, ELOOP);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now, reporting the error that a late write-back may give.
    int close() {
        int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

int write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

struct ReadResult {
    std::string contents;
    int error_code = 0;
    explicit operator bool() const { return error_code == 0; }
};

ReadResult read_all(int fd) {
    ReadResult result;
    char buffer[65536];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) return result;
        if (count < 0) {
            if (errno == EINTR) continue;
            result.error_code = errno;
            return result;
        }
        result.contents.append(buffer, static_cast<std::size_t>(count));
    }
}

fs::path temporary_sibling(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    return target.parent_path() / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                                   std::to_string(counter.fetch_add(1)));
}

// Makes the rename itself durable; a folder that cannot be flushed is no reason to fail.
void flush_folder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

Result<void> write_temporary(const fs::path& temporary, const fs::path& target, std::string_view contents) {
    FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (fd.get() < 0) return file_error("cannot create", temporary, errno);
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) ::fchmod(fd.get(), existing.st_mode & 07777);
    if (int code = write_all(fd.get(), contents)) return file_error("cannot write", temporary, code);
    if (::fsync(fd.get()) != 0) return file_error("cannot flush", temporary, errno);
    if (int code = fd.close()) return file_error("cannot write", temporary, code);
    return {};
}

}  // namespace

Result<std::string> render_json_document(const nlohmann::json& document, int indent) {
    try {
        return document.dump(indent, ' ', false, nlohmann::json::error_handler_t::strict);
    } catch (const nlohmann::json::exception& e) {
        return err(std::string("cannot render the document: ") + e.what());
    }
}

Result<std::optional<nlohmann::json>> read_json_document(const fs::path& file) {
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return std::optional<nlohmann::json>{};
        return file_error("cannot open", file, errno);
    }
    auto text = read_all(fd.get());
    if (!text) return file_error("cannot read", file, text.error_code);

    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text.contents);
    } catch (const nlohmann::json::parse_error& e) {
        return err("cannot parse " + file.string() + ": " + e.what());
    }
    if (!document.is_object()) return err("cannot use " + file.string() + ": it does not hold a JSON object");
    return std::optional<nlohmann::json>(std::move(document));
}

Result<void> replace_file_contents(const fs::path& file, std::string_view contents) {
    auto target = follow_links(file);
    if (!target) return err(target.error());

    std::error_code ec;
    fs::path folder = target->parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) return file_error("cannot create the folder", folder, ec.value());
    }

    fs::path temporary = temporary_sibling(*target);
    if (auto written = write_temporary(temporary, *target, contents); !written) {
        ::unlink(temporary.c_str());
        return written;
    }
    if (::rename(temporary.c_str(), target->c_str()) != 0) {
        int code = errno;
        ::unlink(temporary.c_str());
        return file_error("cannot replace", *target, code);
    }
    flush_folder(folder.empty() ? fs::path(".") : folder);
    return {};
}

}  // namespace fw::facilities
