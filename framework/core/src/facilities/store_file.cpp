#include "store_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <system_error>

#include "fs_file_io.hpp"
#include "fw/bounded_input.hpp"

namespace fw::facilities {
namespace fs = std::filesystem;

namespace {

constexpr int max_link_hops = 40;

// The file a path finally names once every symbolic link on its last component is followed.
// A link is only followed to a target that exists.
Result<fs::path> follow_links(const fs::path& file) {
    fs::path current = file;
    for (int hop = 0; hop < max_link_hops; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(current, ec)) {
            if (hop > 0 && !fs::exists(fs::symlink_status(current, ec))) {
                return err("cannot use " + file.string() + ": it is a symbolic link to " + current.string() +
                           ", which does not exist");
            }
            return current;
        }
        fs::path target = fs::read_symlink(current, ec);
        if (ec) return file_error("read the link", current, ec.value());
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return file_error("follow the link", file, ELOOP);
}

std::string temporary_prefix(const fs::path& target) { return "." + target.filename().string() + ".tmp-"; }

fs::path temporary_sibling(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    return target.parent_path() /
           (temporary_prefix(target) + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));
}

// The process id in a temporary file's name ("PID-N" after the prefix), or 0.
pid_t temporary_owner(std::string_view rest) {
    auto dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return 0;
    for (char c : rest.substr(dash + 1)) {
        if (c < '0' || c > '9') return 0;
    }
    pid_t pid = 0;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
    return error == std::errc() && end == rest.data() + dash ? pid : 0;
}

// A temporary file is left over once its process is gone; after a day it is stale whoever holds the number now.
bool is_left_over(pid_t owner, const struct stat& info) {
    constexpr auto a_day = std::chrono::hours(24);
    const auto age = std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(info.st_mtime);
    if (age > a_day) return true;
    return owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH;
}

// Removes the temporary files of this naming that earlier saves of `target` left behind when they were killed.
void remove_left_over_temporaries(const fs::path& target) {
    const std::string prefix = temporary_prefix(target);
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::error_code ec;
    for (fs::directory_iterator entry(folder, ec), end; !ec && entry != end; entry.increment(ec)) {
        const std::string name = entry->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        pid_t owner = temporary_owner(std::string_view(name).substr(prefix.size()));
        struct stat info {};
        if (owner <= 0 || ::lstat(entry->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (is_left_over(owner, info)) ::unlink(entry->path().c_str());
    }
}

// Makes the rename itself durable; a folder that cannot be flushed is no reason to fail.
void flush_folder(const fs::path& folder) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) ::fsync(fd.get());
}

Result<void> write_temporary(const fs::path& temporary, const fs::path& target, std::string_view contents) {
    FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (!fd.valid()) return file_error("create", temporary, errno);
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) ::fchmod(fd.get(), existing.st_mode & 07777);
    if (int code = write_all(fd.get(), contents)) return file_error("write", temporary, code);
    if (::fsync(fd.get()) != 0) return file_error("flush", temporary, errno);
    if (int code = fd.close()) return file_error("write", temporary, code);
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
    auto text = read_regular_file(file);
    if (!text) return err(text.error());
    if (!text->has_value()) {
        // A dangling link is no missing file: saving could not follow it.
        if (auto target = follow_links(file); !target) return err(target.error());
        return std::optional<nlohmann::json>{};
    }

    auto document = parse_bounded_json(**text);
    if (!document) return err("cannot parse " + file.string() + ": " + document.error());
    if (!document->is_object()) return err("cannot use " + file.string() + ": it does not hold a JSON object");
    return std::optional<nlohmann::json>(std::move(document).value());
}

Result<void> replace_file_contents(const fs::path& file, std::string_view contents) {
    auto target = follow_links(file);
    if (!target) return err(target.error());

    std::error_code ec;
    auto status = fs::symlink_status(*target, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        return err("cannot replace " + target->string() + ": it is not a regular file");
    }
    fs::path folder = target->parent_path();
    // Only a path of our own gets its folders; a link's target exists already.
    if (!folder.empty() && *target == file) {
        fs::create_directories(folder, ec);
        if (ec) return file_error("create the folder", folder, ec.value());
    }

    fs::path temporary = temporary_sibling(*target);
    if (auto written = write_temporary(temporary, *target, contents); !written) {
        ::unlink(temporary.c_str());
        return written;
    }
    if (::rename(temporary.c_str(), target->c_str()) != 0) {
        int code = errno;
        ::unlink(temporary.c_str());
        return file_error("replace", *target, code);
    }
    flush_folder(folder.empty() ? fs::path(".") : folder);
    remove_left_over_temporaries(*target);
    return {};
}

}  // namespace fw::facilities
