// Any bytes as a store's file: reading gives an object or an error, and an object read
// renders to a file that reads back to the same rendering.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.hpp"
#include "store_file.hpp"

namespace {

// One in-memory file, reused for every input.
class MemoryFile {
public:
    MemoryFile() : fd_(::memfd_create("store", MFD_CLOEXEC)) { fuzz::check(fd_ >= 0, "memfd_create"); }
    ~MemoryFile() { ::close(fd_); }

    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

    void hold(const std::uint8_t* data, std::size_t size) {
        fuzz::check(::ftruncate(fd_, 0) == 0, "truncate");
        fuzz::check(::pwrite(fd_, data, size, 0) == static_cast<ssize_t>(size), "write");
    }

private:
    int fd_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fw::facilities::read_json_document;
    using fw::facilities::render_json_document;
    static MemoryFile file;

    file.hold(data, size);
    const auto read = read_json_document(file.path());
    if (!read) return 0;
    fuzz::check(read->has_value() && read->value().is_object(), "an existing file reads as an object");

    const auto rendered = render_json_document(read->value(), 2);
    fuzz::check(rendered.ok(), "whatever was read can be saved");
    const std::string& text = rendered.value();
    file.hold(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    const auto reread = read_json_document(file.path());
    fuzz::check(reread.ok() && reread->has_value(), "a saved file reads back");
    const auto again = render_json_document(reread->value(), 2);
    fuzz::check(again.ok() && again.value() == text, "saving what was read back changes nothing");
    return 0;
}
