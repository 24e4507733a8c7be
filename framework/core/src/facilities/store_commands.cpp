/*
 * Runs the store commands a page sends as JSON. `load` and `get_store` take a file path and answer
 * with a resource id; the other commands take that id as `rid` and act on the open store it names.
 * StoreCommands::run splits the two groups, and on_store finds the handler in a table and the
 * store in the registry. A page therefore has to load or look up a store before it can read or
 * change it.
 */
#include "store_commands.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "command_args.hpp"

namespace fw::facilities {
namespace {

using Json = nlohmann::json;
// Each gets the call's name, for the errors.
using StoreCommand = Result<Json> (*)(Store&, const Json&, std::string_view command);

// Accepts only a JSON unsigned integer, so -1, 1.0 and "1" are refused. The value is compared as
// 64 bits before it is narrowed; otherwise a number that is too large could wrap round to another
// store's id.
Result<ResourceId> rid_argument(const Json& args) {
    auto found = args.find("rid");
    if (found == args.end() || !found->is_number_unsigned() ||
        found->get<std::uint64_t>() > std::numeric_limits<ResourceId>::max()) {
        return err("argument `rid` must be a resource id");
    }
    return found->get<ResourceId>();
}

Result<Json> store_get(Store& store, const Json& args, std::string_view command) {
    auto key = string_arg(args, command, "key");
    if (!key) return err(key.error());
    auto value = store.get(*key);
    // The pair tells a missing key from a stored null: the first gives [null, false], the second
    // [null, true].
    return Json::array({value.value_or(nullptr), value.has_value()});
}

Result<Json> store_set(Store& store, const Json& args, std::string_view command) {
    auto key = string_arg(args, command, "key");
    if (!key) return err(key.error());
    // A named constant keeps both arms of the conditional below lvalues of one type. With a
    // temporary null there, the expression would copy the page's value before the store could
    // check its depth.
    static const Json absent(nullptr);
    auto value = args.find("value");
    // By reference: the store checks the depth before it copies.
    auto done = store.set(*key, value == args.end() ? absent : *value);
    if (!done) return err(done.error());
    return Json(nullptr);
}

Result<Json> store_has(Store& store, const Json& args, std::string_view command) {
    auto key = string_arg(args, command, "key");
    if (!key) return err(key.error());
    return Json(store.has(*key));
}

Result<Json> store_delete(Store& store, const Json& args, std::string_view command) {
    auto key = string_arg(args, command, "key");
    if (!key) return err(key.error());
    return Json(store.erase(*key));
}

// Without defaults, a reset empties the store like a clear.
Result<Json> store_clear(Store& store, const Json&, std::string_view) {
    store.clear();
    return Json(nullptr);
}

Result<Json> store_keys(Store& store, const Json&, std::string_view) { return store.keys(); }
Result<Json> store_values(Store& store, const Json&, std::string_view) { return store.values(); }
Result<Json> store_entries(Store& store, const Json&, std::string_view) { return store.entries(); }
Result<Json> store_length(Store& store, const Json&, std::string_view) { return Json(store.length()); }

// Turns a result without a value into the null a page receives on success.
Result<Json> null_or_error(Result<void> done) {
    if (!done) return err(done.error());
    return Json(nullptr);
}

Result<Json> store_reload(Store& store, const Json&, std::string_view) { return null_or_error(store.reload()); }
Result<Json> store_save(Store& store, const Json&, std::string_view) { return null_or_error(store.save()); }

struct NamedCommand {
    std::string_view name;
    StoreCommand run;
};

// Every entry here needs a `rid`. `load` and `get_store` stay out because they take a path, so
// knows and run name them separately. `reset` shares the handler of `clear`.
constexpr std::array store_commands{
    NamedCommand{"clear", store_clear},   NamedCommand{"delete", store_delete}, NamedCommand{"entries", store_entries},
    NamedCommand{"get", store_get},       NamedCommand{"has", store_has},       NamedCommand{"keys", store_keys},
    NamedCommand{"length", store_length}, NamedCommand{"reload", store_reload}, NamedCommand{"reset", store_clear},
    NamedCommand{"save", store_save},     NamedCommand{"set", store_set},       NamedCommand{"values", store_values},
};

// The pointer leads into the constant table, so it stays valid; null means the name is not there.
const NamedCommand* find_store_command(std::string_view name) {
    auto found = std::find_if(store_commands.begin(), store_commands.end(),
                              [name](const NamedCommand& command) { return command.name == name; });
    return found == store_commands.end() ? nullptr : &*found;
}

}  // namespace

bool StoreCommands::knows(std::string_view command) {
    return command == "load" || command == "get_store" || find_store_command(command) != nullptr;
}

namespace {

Result<std::filesystem::path> file_argument(const Json& args, std::string_view command,
                                            const StoreCommands::DataDir& data_dir) {
    auto path = string_arg(args, command, "path");
    if (!path) return err(path.error());
    auto folder = data_dir();
    // The data folder is asked for only once `path` has proved usable, and a failure to find it
    // ends the call.
    if (!folder) return err("no application data folder: " + folder.error());
    return store_file_path(*folder, *path);
}

}  // namespace

Result<Json> StoreCommands::run(std::string_view command, const Json& args, const DataDir& data_dir) {
    // The handlers look arguments up by name, so arrays and plain values are turned away here once
    // for all of them.
    if (!args.is_object()) return err("the store commands take an object of named arguments");
    // The short name drives the choice; facility_command builds the full name that the argument
    // errors show.
    if (command != "load" && command != "get_store") return on_store(command, args);
    auto file = file_argument(args, facility_command("store", command), data_dir);
    if (!file) return err(file.error());
    return command == "load" ? load(*file) : get_store(*file);
}

Result<Json> StoreCommands::load(const std::filesystem::path& file) {
    auto id = registry_.load(file);
    if (!id) return err(id.error());
    return Json(*id);
}

// Never opens a file: a store that is not loaded gives null, not an error, unlike load.
Result<Json> StoreCommands::get_store(const std::filesystem::path& file) const {
    auto id = registry_.find(file);
    return id ? Json(*id) : Json(nullptr);
}

// Checks go from name to `rid` to store, so an unknown command is reported as such even when its
// `rid` is bad too. Only with all three in hand does the handler run.
Result<Json> StoreCommands::on_store(std::string_view command, const Json& args) {
    const NamedCommand* named = find_store_command(command);
    if (!named) return err("unknown store command " + std::string(command));
    auto id = rid_argument(args);
    if (!id) return err(id.error());
    auto store = registry_.get(*id);
    if (!store) return err(store.error());
    return named->run(**store, args, facility_command("store", command));
}

}  // namespace fw::facilities
