#pragma once
// The file-system facility's page commands, apart from the call machinery.

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "fs_scope.hpp"
#include "fw/command.hpp"

namespace fw::facilities {

// Decodes the %XX escapes of an encoded URI component.
Result<std::string> decode_uri_component(std::string_view text);

class FsCommands {
public:
    using Headers = std::map<std::string, std::string>;

    Result<Bytes> read_text_file(const nlohmann::json& args, const acl::CommandScope& scope) const;
    // The text's bytes come as the payload; the target path as the `path` header.
    Result<void> write_text_file(const Bytes& text, const Headers& headers, const acl::CommandScope& scope) const;
    Result<bool> exists(const nlohmann::json& args, const acl::CommandScope& scope) const;
    // {isFile, isDirectory, isSymlink, size, mtime}: the kind, size and modification time
    // (milliseconds since the epoch) of what the path leads to; isSymlink tells whether
    // the path itself is a link.
    Result<nlohmann::json> stat(const nlohmann::json& args, const acl::CommandScope& scope) const;

    PathScope& scope() { return scope_; }

private:
    Result<std::filesystem::path> admitted_path(const std::string& path, const acl::CommandScope& scope) const;
    Result<std::filesystem::path> admitted_path(const nlohmann::json& args, std::string_view command,
                                                const acl::CommandScope& scope) const;

    PathScope scope_;
};

}  // namespace fw::facilities
