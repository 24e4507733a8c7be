/*
 * Carries out the page's file commands: reading, writing, testing for existence and stat. Each
 * command first turns its path argument into a resolved path and has it checked against the
 * command's scope, and only then touches the file with the path that came back. Writing takes its
 * path from a request header, the others from the JSON arguments.
 */
#include "fs_commands.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "fs_file_io.hpp"
#include "fw/bounded_input.hpp"
#include "fw/command_args.hpp"
#include "fw/percent_decoding.hpp"

namespace fw::facilities {
namespace fs = std::filesystem;

namespace {

// Regular files only, within the size limit; a FIFO or a device is refused, never waited on.
Result<Bytes> read_file(const fs::path& file) {
    auto contents = read_regular_file(file);
    if (!contents) return err(contents.error());
    // read_regular_file() reports a missing file as an empty value without an error. Here that
    // becomes the usual "no such file" failure.
    if (!contents->has_value()) return file_error("open", file, ENOENT);
    const std::string& text = **contents;
    return Bytes(text.begin(), text.end());
}

Result<void> write_file(const fs::path& file, const Bytes& contents) {
    // Not blocking on a FIFO; only a regular file is written.
    FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666));
    if (!fd.valid()) return file_error("open", file, errno);
    struct stat info {};
    // Examines the open descriptor and not the path, so the answer concerns the very file that
    // will be written.
    if (::fstat(fd.get(), &info) != 0) return file_error("write", file, errno);
    if (!S_ISREG(info.st_mode)) return err("cannot write " + file.string() + ": it is not a regular file");
    std::string_view data(reinterpret_cast<const char*>(contents.data()), contents.size());
    if (int code = write_all(fd.get(), data)) return file_error("write", file, code);
    // Some file systems report a failed write only on close, so its result decides success too.
    if (int code = fd.close()) return file_error("write", file, code);
    return {};
}

Result<std::string> path_argument(const nlohmann::json& args, std::string_view command) {
    return string_arg(args, "plugin:fs|" + std::string(command), "path");
}

// Whole milliseconds, with the rest cut off: 12 s and 345678901 ns give 12000 + 345 = 12345. The
// cast comes before the multiplication so that a 32-bit time_t cannot overflow.
std::int64_t milliseconds(const struct timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
}

}  // namespace

// "a%20b" becomes "a b", while a stray percent sign as in "50%" is an error and is not kept as
// text.
Result<std::string> decode_uri_component(std::string_view text) {
    auto decoded = percent_decode(text, MalformedEscape::refuse);
    if (!decoded) return err("malformed percent escape in " + std::string(text));
    return std::move(*decoded);
}

// The scope is checked against the resolved path and that same path is returned. Callers must open
// the result and not their original text, or the check would apply to a different path.
Result<fs::path> FsCommands::admitted_path(const std::string& path, const acl::CommandScope& scope) const {
    auto resolved = resolve_call_path(path);
    if (!resolved) return err(resolved.error());
    if (auto admitted = scope_.check(scope, *resolved); !admitted) return err(admitted.error());
    return resolved;
}

Result<fs::path> FsCommands::admitted_path(const nlohmann::json& args, std::string_view command,
                                           const acl::CommandScope& scope) const {
    auto path = path_argument(args, command);
    if (!path) return err(path.error());
    return admitted_path(*path, scope);
}

Result<Bytes> FsCommands::read_text_file(const nlohmann::json& args, const acl::CommandScope& scope) const {
    auto file = admitted_path(args, "read_text_file", scope);
    if (!file) return err(file.error());
    return read_file(*file);
}

Result<void> FsCommands::write_text_file(const Bytes& text, const Headers& headers,
                                         const acl::CommandScope& scope) const {
    // The request body is the file's text itself, so the path travels percent-encoded in a header.
    auto header = headers.find("path");
    if (header == headers.end()) return err("the `path` header is missing");
    auto path = decode_uri_component(header->second);
    if (!path) return err(path.error());
    auto file = admitted_path(*path, scope);
    if (!file) return err(file.error());
    return write_file(*file, text);
}

Result<bool> FsCommands::exists(const nlohmann::json& args, const acl::CommandScope& scope) const {
    auto file = admitted_path(args, "exists", scope);
    if (!file) return err(file.error());
    std::error_code ec;
    bool found = fs::exists(*file, ec);
    // A file that does not exist leaves `ec` clear and gives false. An error means the question
    // could not be answered, for instance because a directory may not be searched.
    if (ec) return err("cannot look for " + file->string() + ": " + ec.message());
    return found;
}

Result<nlohmann::json> FsCommands::stat(const nlohmann::json& args, const acl::CommandScope& scope) const {
    auto path = path_argument(args, "stat");
    if (!path) return err(path.error());
    auto file = admitted_path(*path, scope);
    if (!file) return err(file.error());

    struct stat target {};
    // stat follows links, so a link whose target is gone ends here as an error.
    if (::stat(file->c_str(), &target) != 0) return file_error("stat", *file, errno);
    struct stat itself {};
    // Uses the path as the caller gave it, since a resolved path would not show a link that was
    // already followed. A link to a directory therefore reports both isDirectory and isSymlink as
    // true. If lstat fails, isSymlink is false and the call still succeeds.
    bool is_link = ::lstat(path->c_str(), &itself) == 0 && S_ISLNK(itself.st_mode);
    return nlohmann::json{
        {"isFile", S_ISREG(target.st_mode)},
        {"isDirectory", S_ISDIR(target.st_mode)},
        {"isSymlink", is_link},
        {"size", static_cast<std::uint64_t>(target.st_size)},
        {"mtime", milliseconds(target.st_mtim)},
    };
}

}  // namespace fw::facilities
