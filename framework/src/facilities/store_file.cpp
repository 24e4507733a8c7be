#include "store_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

#include "fs_file_io.hpp"

namespace fw::facilities {
namespace fs = std::filesystem;

namespace {

constexpr int max_link_hops = 40;

// The file a path finally names once every symbolic link on its last component is followed.
Result<fs::path> follow_links(fs::path file) {
    for (int hop = 0; hop < max_link_hops; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(file, ec)) return file;
        fs::path target = fs::read_symlink(file, ec);
        if (ec) return file_error("read the link", file, ec.value());
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return file_error("follow the link", file, ELOOP);
}

fs::path temporary_sibling(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    return target.parent_path() / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                                   std::to_string(counter.fetch_add(1)));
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
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT) return std::optional<nlohmann::json>{};
        return file_error("open", file, errno);
    }
    std::string text;
    if (int code = read_all(fd.get(), text)) return file_error("read", file, code);

    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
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
    return {};
}

}  // namespace fw::facilities
