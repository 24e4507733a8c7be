// Open and save dialogs through GTK's native file chooser; main thread only.
#include <gtk/gtk.h>

#include <cctype>
#include <filesystem>

#include "linux_services.hpp"

namespace fw::platform {
namespace {

// "csv" becomes "*.[cC][sS][vV]", so that the filter ignores case as users expect.
std::string extension_pattern(const std::string& extension) {
    std::string pattern = "*.";
    for (const unsigned char c : extension) {
        const auto lower = static_cast<char>(std::tolower(c));
        const auto upper = static_cast<char>(std::toupper(c));
        if (lower == upper) {
            pattern += static_cast<char>(c);
        } else {
            pattern += std::string{'[', lower, upper, ']'};
        }
    }
    return pattern;
}

void add_filters(GtkFileChooser* chooser, const std::vector<DialogFilter>& filters) {
    for (const auto& filter : filters) {
        GtkFileFilter* gtk_filter = gtk_file_filter_new();
        gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
        for (const auto& extension : filter.extensions) {
            gtk_file_filter_add_pattern(gtk_filter, extension == "*" ? "*" : extension_pattern(extension).c_str());
        }
        gtk_file_chooser_add_filter(chooser, gtk_filter);  // takes the floating reference
    }
}

// A folder opens the dialog there; a file path also preselects the file (open) or
// proposes its name (save); a bare name is only proposed.
void apply_default_path(GtkFileChooser* chooser, const std::string& default_path, bool saving) {
    const std::filesystem::path path(default_path);
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        gtk_file_chooser_set_current_folder(chooser, path.c_str());
        return;
    }
    if (path.has_parent_path()) gtk_file_chooser_set_current_folder(chooser, path.parent_path().c_str());
    if (saving) {
        gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
    } else if (std::filesystem::exists(path, ignored)) {
        gtk_file_chooser_set_filename(chooser, path.c_str());
    }
}

std::vector<std::string> chosen_paths(GtkFileChooser* chooser) {
    std::vector<std::string> paths;
    GSList* files = gtk_file_chooser_get_filenames(chooser);
    for (GSList* item = files; item; item = item->next) {
        paths.emplace_back(static_cast<char*>(item->data));
    }
    g_slist_free_full(files, g_free);
    return paths;
}

using Done = std::function<void(std::optional<std::vector<std::string>>)>;

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    auto* done = static_cast<Done*>(data);
    std::optional<std::vector<std::string>> paths;
    if (response == GTK_RESPONSE_ACCEPT) paths = chosen_paths(GTK_FILE_CHOOSER(dialog));
    (*done)(std::move(paths));
    delete done;
    g_object_unref(dialog);
}

void show_chooser(GtkWindow* parent, GtkFileChooserAction action, const FileDialogOptions& options, Done done) {
    const bool saving = action == GTK_FILE_CHOOSER_ACTION_SAVE;
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(options.title.empty() ? nullptr : options.title.c_str(),
                                                               parent, action, nullptr, nullptr);
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_select_multiple(chooser, options.multiple && !saving);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, saving);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    add_filters(chooser, options.filters);
    if (options.default_path) apply_default_path(chooser, *options.default_path, saving);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    g_signal_connect(dialog, "response", G_CALLBACK(on_response), new Done(std::move(done)));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

class NativeFileDialogs final : public FileDialogs {
public:
    void open(NativeWindow parent, const FileDialogOptions& options,
              std::function<void(std::optional<std::vector<std::string>>)> done) override {
        show_chooser(static_cast<GtkWindow*>(parent),
                     options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, options,
                     std::move(done));
    }

    void save(NativeWindow parent, const FileDialogOptions& options,
              std::function<void(std::optional<std::string>)> done) override {
        show_chooser(static_cast<GtkWindow*>(parent), GTK_FILE_CHOOSER_ACTION_SAVE, options,
                     [done = std::move(done)](std::optional<std::vector<std::string>> paths) {
                         if (paths && !paths->empty()) {
                             done(paths->front());
                         } else {
                             done(std::nullopt);
                         }
                     });
    }
};

}  // namespace

std::unique_ptr<FileDialogs> make_linux_file_dialogs() { return std::make_unique<NativeFileDialogs>(); }

}  // namespace fw::platform
