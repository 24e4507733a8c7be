/*
 * Tests the dialog facility twice over: with a recorder that answers immediately, to check how
 * JSON options and answers are mapped, and with the real GTK chooser, to check what the user would
 * see. The recorder tests go through install_dialogs and then run_dialog, which share one global
 * recorder. The chooser tests start a dialog, then let drive pump GTK events until the window
 * shows and its answer arrives.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <fstream>

#include "fw/facilities/dialog.hpp"
#include "linux_services.hpp"

namespace fw::facilities {
namespace {

using nlohmann::json;

// Records the options and answers with a fixed choice, as a user would.
struct RecordingDialogs : platform::FileDialogs {
    std::vector<platform::FileDialogOptions> shown;
    // No value stands for a cancelled dialog. A list must hold at least one path, because save
    // takes the first.
    std::optional<std::vector<std::string>> choice;

    void open(platform::NativeWindow, const platform::FileDialogOptions& options,
              std::function<void(std::optional<std::vector<std::string>>)> done) override {
        shown.push_back(options);
        // The answer is given before open returns, and run_dialog depends on that.
        done(choice);
    }
    void save(platform::NativeWindow, const platform::FileDialogOptions& options,
              std::function<void(std::optional<std::string>)> done) override {
        shown.push_back(options);
        done(choice ? std::optional(choice->front()) : std::nullopt);
    }
};

// The dialogs the next run_dialog calls show.
std::unique_ptr<RecordingDialogs> installed_dialogs;

// Replaces the recorder, so a reference from an earlier call is no longer valid after this one.
RecordingDialogs& install_dialogs(std::optional<std::vector<std::string>> choice) {
    installed_dialogs = std::make_unique<RecordingDialogs>();
    installed_dialogs->choice = std::move(choice);
    return *installed_dialogs;
}

Result<json> run_dialog(const std::string& command, const json& args) {
    // Stays in place if the callback is never called, so a lost answer shows up as a failed result
    // and not as an empty success.
    Result<json> outcome = err("not answered");
    DialogFacility().run(*installed_dialogs, command, args, nullptr, [&](Result<json> r) { outcome = std::move(r); });
    return outcome;
}

const json csv_filter = {{"name", "CSV"}, {"extensions", {"csv"}}};

TEST(DialogFacility, SaveMapsFilterAndDefaultNameAndAnswersThePath) {
    auto& dialogs = install_dialogs(std::vector<std::string>{"/home/u/links_backup.csv"});
    // The arguments sit under an options key, as a page would send them. The name defaultPath
    // becomes default_path, and multiple is false when not given.
    auto outcome = run_dialog("save", {{"options", {{"filters", {csv_filter}}, {"defaultPath", "links_backup.csv"}}}});
    EXPECT_EQ(outcome.value(), "/home/u/links_backup.csv");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const auto& options = dialogs.shown[0];
    ASSERT_EQ(options.filters.size(), 1u);
    EXPECT_EQ(options.filters[0].name, "CSV");
    EXPECT_EQ(options.filters[0].extensions, std::vector<std::string>{"csv"});
    EXPECT_EQ(options.default_path, "links_backup.csv");
    EXPECT_FALSE(options.multiple);
}

TEST(DialogFacility, OpenAnswersOneTextOrAListForMultiple) {
    // The recorder hands back both paths whatever the options say, so the facility alone decides
    // the form: with multiple false the first path as a string, with multiple true the whole list.
    install_dialogs(std::vector<std::string>{"/a.csv", "/b.csv"});
    EXPECT_EQ(run_dialog("open", {{"options", {{"filters", {csv_filter}}, {"multiple", false}}}}).value(), "/a.csv");
    EXPECT_EQ(run_dialog("open", {{"options", {{"multiple", true}}}}).value(), json({"/a.csv", "/b.csv"}));
}

TEST(DialogFacility, CancelAnswersNull) {
    install_dialogs(std::nullopt);
    // A cancelled dialog is a successful answer of null, not an error; value() relies on that.
    EXPECT_EQ(run_dialog("open", {{"options", {{"filters", {csv_filter}}}}}).value(), nullptr);
    EXPECT_EQ(run_dialog("save", {{"options", {{"defaultPath", "x.csv"}}}}).value(), nullptr);
}

TEST(DialogFacility, BadOptionsFailWithoutADialog) {
    auto& dialogs = install_dialogs(std::nullopt);
    // In order: options that are no object, filters given as text, a filter without extensions, an
    // extension that is a number, multiple given as text, and a numeric default path.
    for (const json& args : {json{{"options", 1}}, json{{"options", {{"filters", "csv"}}}},
                             json{{"options", {{"filters", {{{"name", "CSV"}}}}}}},
                             json{{"options", {{"filters", {{{"name", "CSV"}, {"extensions", {1}}}}}}}},
                             json{{"options", {{"multiple", "yes"}}}}, json{{"options", {{"defaultPath", 3}}}}}) {
        EXPECT_FALSE(run_dialog("open", args).ok()) << args.dump();
    }
    EXPECT_FALSE(run_dialog("message", {{"message", "hi"}}).ok());
    // Nothing was recorded, which shows that the options are checked before a dialog opens.
    EXPECT_TRUE(dialogs.shown.empty());
}

// The real chooser, driven through its window under Xvfb.
class NativeChooser : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display (run under xvfb-run)";
        // The process id keeps test processes running at the same time out of each other's folder.
        folder_ = std::filesystem::temp_directory_path() / ("fw-dialog-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Waits for the chooser window to show, hands it to `act`, then for the answer.
    template <class Answer>
    static void drive(bool& answered, const Answer& act) {
        // Polls because the chooser shows itself only while events are handled. Each loop makes up
        // to 2000 rounds with a sleep of 1 ms, so about two seconds plus the event work, and then
        // fails instead of hanging. A failed ASSERT here leaves drive but not the calling test.
        GtkFileChooser* chooser = nullptr;
        for (int i = 0; i < 2000 && !chooser; ++i) {
            while (gtk_events_pending()) gtk_main_iteration();
            GList* windows = gtk_window_list_toplevels();
            for (GList* w = windows; w; w = w->next) {
                if (GTK_IS_FILE_CHOOSER(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data))) {
                    chooser = GTK_FILE_CHOOSER(w->data);
                }
            }
            // Only the list belongs to the caller. The windows in it are still owned by GTK, so
            // the chooser pointer stays usable after this.
            g_list_free(windows);
            g_usleep(1000);
        }
        ASSERT_NE(chooser, nullptr) << "the chooser never showed";
        // The action responds to the dialog; the answer may arrive only through later events,
        // hence the second loop.
        act(chooser);
        for (int i = 0; i < 2000 && !answered; ++i) {
            while (gtk_events_pending()) gtk_main_iteration();
            g_usleep(1000);
        }
        ASSERT_TRUE(answered);
    }

    std::filesystem::path folder_;
};

TEST_F(NativeChooser, SaveProposesTheDefaultNameUnderTheFilter) {
    auto dialogs = platform::make_linux_file_dialogs();
    platform::FileDialogOptions options;
    options.filters = {{"CSV", {"csv"}}};
    // Folder and file name travel in one path. The chooser shows just the name, and the accepted
    // answer must join both again.
    options.default_path = (folder_ / "links_backup.csv").string();
    bool answered = false;
    std::optional<std::string> chosen;
    // The callback writes to locals by reference, so they must outlive the dialog; drive waits for
    // the answer within this scope.
    dialogs->save(nullptr, options, [&](std::optional<std::string> path) {
        answered = true;
        chosen = std::move(path);
    });
    drive(answered, [&](GtkFileChooser* chooser) {
        gchar* name = gtk_file_chooser_get_current_name(chooser);
        EXPECT_STREQ(name, "links_backup.csv");
        g_free(name);
        GtkFileFilter* filter = gtk_file_chooser_get_filter(chooser);
        ASSERT_NE(filter, nullptr);
        EXPECT_STREQ(gtk_file_filter_get_name(filter), "CSV");
        // Sends the response that the accept button would give, so no mouse or keyboard input is
        // needed.
        gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    });
    EXPECT_EQ(chosen, (folder_ / "links_backup.csv").string());
}

TEST_F(NativeChooser, CancelledOpenAnswersNothing) {
    std::ofstream(folder_ / "a.CSV") << "x";
    auto dialogs = platform::make_linux_file_dialogs();
    platform::FileDialogOptions options;
    options.filters = {{"CSV", {"csv"}}};
    bool answered = false;
    // Starts as an empty list rather than no value, so the final check passes only if the callback
    // really delivered no value.
    std::optional<std::vector<std::string>> chosen{std::vector<std::string>{}};
    dialogs->open(nullptr, options, [&](std::optional<std::vector<std::string>> paths) {
        answered = true;
        chosen = std::move(paths);
    });
    drive(answered, [&](GtkFileChooser* chooser) {
        EXPECT_FALSE(gtk_file_chooser_get_select_multiple(chooser));
        EXPECT_EQ(gtk_file_chooser_get_action(chooser), GTK_FILE_CHOOSER_ACTION_OPEN);
        gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
    });
    EXPECT_EQ(chosen, std::nullopt);
}

}  // namespace
}  // namespace fw::facilities
