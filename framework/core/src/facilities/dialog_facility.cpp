/*
 * Opens file dialogs for the page. invoke() finds the calling window and the dialog service, and
 * run() checks the command, reads the options and starts an open or save dialog. The outcome
 * travels through the `done` callback, because the dialog reports the user's choice through a
 * callback of its own.
 */
#include "fw/facilities/dialog.hpp"

#include "command_args.hpp"

namespace fw::facilities {
namespace {

// `what` is the dotted argument name used in the error text. An empty list is accepted and gives
// no texts, while one item of another kind fails the whole list.
Result<std::vector<std::string>> read_texts(const nlohmann::json& list, const std::string& what) {
    if (!list.is_array()) return err("invalid args `" + what + "`: expected a list of texts");
    std::vector<std::string> texts;
    for (const auto& item : list) {
        if (!item.is_string()) return err("invalid args `" + what + "`: expected a list of texts");
        texts.push_back(item.get<std::string>());
    }
    return texts;
}

// An entry looks like {"name": "Images", "extensions": ["png", "jpg"]}, and both members are
// required. The first faulty entry ends the reading, so no partial list is returned.
Result<std::vector<platform::DialogFilter>> read_filters(const nlohmann::json& filters, std::string_view command) {
    if (!filters.is_array()) return err("invalid args `options.filters`: expected a list");
    std::vector<platform::DialogFilter> result;
    for (const auto& filter : filters) {
        if (!filter.is_object()) return err("invalid args `options.filters`: expected {name, extensions}");
        auto name = string_arg(filter, command, "name");
        if (!name) return err(name.error());
        const auto extensions = filter.find("extensions");
        if (extensions == filter.end()) return err("invalid args `options.filters`: a filter has no `extensions`");
        auto texts = read_texts(*extensions, "options.filters.extensions");
        if (!texts) return err(texts.error());
        result.push_back({std::move(name).value(), std::move(texts).value()});
    }
    return result;
}

// A member that is absent or null keeps its default.
const nlohmann::json* member(const nlohmann::json& object, std::string_view name) {
    const auto it = object.find(name);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Absent and null both mean false. There is no conversion: 1 or "true" is an error.
Result<bool> read_flag(const nlohmann::json& options, std::string_view name) {
    const auto* flag = member(options, name);
    if (!flag) return false;
    if (!flag->is_boolean()) return err("invalid args `options." + std::string(name) + "`: expected true or false");
    return flag->get<bool>();
}

}  // namespace

Result<platform::FileDialogOptions> read_dialog_options(const nlohmann::json& args, std::string_view command) {
    platform::FileDialogOptions result;
    const auto* options = member(args, "options");
    // A call without options is valid and opens a dialog with the defaults.
    if (!options) return result;
    if (!options->is_object()) return err("invalid args `options`: expected an object");
    auto title = optional_string_arg(*options, command, "title");
    if (!title) return err(title.error());
    // A missing title collapses into empty text, whereas a missing default path further down stays
    // an empty optional.
    result.title = title->value_or("");
    if (const auto* filters = member(*options, "filters")) {
        auto read = read_filters(*filters, command);
        if (!read) return err(read.error());
        result.filters = std::move(read).value();
    }
    auto path = optional_string_arg(*options, command, "defaultPath");
    if (!path) return err(path.error());
    result.default_path = std::move(path).value();
    auto multiple = read_flag(*options, "multiple");
    if (!multiple) return err(multiple.error());
    result.multiple = *multiple;
    auto directory = read_flag(*options, "directory");
    if (!directory) return err(directory.error());
    result.directory = *directory;
    return result;
}

// Each path through this method ends in `done`, directly for a bad command or bad options and
// otherwise from the dialog's callback. `parent` may be null.
void DialogFacility::run(platform::FileDialogs& dialogs, std::string_view command, const nlohmann::json& args,
                         platform::NativeWindow parent, std::function<void(Result<nlohmann::json>)> done) const {
    if (command != "open" && command != "save") {
        done(err(unsupported_text(name(), command)));
        return;
    }
    auto options = read_dialog_options(args, facility_command(name(), command));
    if (!options) {
        done(err(options.error()));
        return;
    }
    if (command == "save") {
        // A save dialog yields a single file path, so both flags are cleared whatever the page
        // sent.
        options->multiple = false;
        options->directory = false;
        dialogs.save(parent, *options, [done](std::optional<std::string> path) {
            done(path ? nlohmann::json(*path) : nlohmann::json(nullptr));
        });
        return;
    }
    // `done` and `multiple` are captured by value, so the callback does not depend on locals of
    // run(), which may have returned before the user chooses.
    dialogs.open(parent, *options, [done, multiple = options->multiple](std::optional<std::vector<std::string>> paths) {
        // The page gets null when nothing was chosen. For one chosen file "/a" it gets ["/a"] if
        // `multiple` was set and "/a" otherwise, so the shape follows the request and not the
        // number of files. Testing for an empty list first is also what permits front() below.
        if (!paths || paths->empty()) {
            done(nlohmann::json(nullptr));
        } else if (multiple) {
            done(nlohmann::json(*paths));
        } else {
            done(nlohmann::json(paths->front()));
        }
    });
}

void DialogFacility::invoke(Invocation& call) {
    const auto window = call.app().get_window(call.window_label());
    // The callback holds the responder and not `call`, which is only a reference here and need not
    // outlive this method. If the calling window is not found, the dialog gets a null parent.
    run(*call.app().services().file_dialogs, call.facility_command(), arguments(call),
        window ? window->native_window() : nullptr,
        [responder = call.responder()](Result<nlohmann::json> outcome) { answer(responder, std::move(outcome)); });
}

std::unique_ptr<Facility> make_dialog() { return std::make_unique<DialogFacility>(); }

}  // namespace fw::facilities
