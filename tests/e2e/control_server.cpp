#include "control_server.hpp"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <thread>

#include <gtk/gtk.h>
#include <nlohmann/json.hpp>
#include <webkit2/webkit2.h>

#include "recording_services.hpp"

namespace e2e {
namespace {

using nlohmann::json;
using Answer = std::promise<json>;

json failure(std::string message) { return {{"ok", false}, {"error", std::move(message)}}; }
json success(json value) { return {{"ok", true}, {"value", std::move(value)}}; }

void snapshot_done(GObject* view, GAsyncResult* result, gpointer data) {
    auto* job = static_cast<std::pair<std::unique_ptr<Answer>, std::string>*>(data);
    std::unique_ptr<std::pair<std::unique_ptr<Answer>, std::string>> owned(job);
    GError* error = nullptr;
    cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (!surface) {
        owned->first->set_value(failure(error ? error->message : "snapshot failed"));
        if (error) g_error_free(error);
        return;
    }
    cairo_status_t status = cairo_surface_write_to_png(surface, owned->second.c_str());
    cairo_surface_destroy(surface);
    owned->first->set_value(status == CAIRO_STATUS_SUCCESS ? success(owned->second) : failure("cannot write PNG"));
}

void script_done(GObject* view, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Answer> answer(static_cast<Answer*>(data));
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (!value) {
        answer->set_value(failure(error ? error->message : "script failed"));
        if (error) g_error_free(error);
        return;
    }
    char* text = jsc_value_to_json(value, 0);
    answer->set_value(success(text ? json::parse(text, nullptr, false) : json()));
    g_free(text);
    g_object_unref(value);
}

// Runs on the main thread; answers through `answer`, now or when a script finishes.
void handle(const fw::AppHandle& app, const json& request, std::unique_ptr<Answer> answer) {
    const std::string op = request.value("op", "");
    if (op == "ping") return answer->set_value(success(true));
    if (op == "dialog") {
        std::vector<std::optional<std::string>> answers;
        for (const auto& item : request.value("answers", json::array()))
            answers.push_back(item.is_string() ? std::optional(item.get<std::string>()) : std::nullopt);
        queue_dialog_answers(answers);
        return answer->set_value(success(true));
    }
    auto window = app.get_window(request.value("label", "main"));
    if (!window) return answer->set_value(failure("no window"));
    if (op == "window") {
        auto geometry = window->outer_geometry();
        GtkWidget* widget = GTK_WIDGET(window->gtk_window());
        return answer->set_value(success({{"title", window->title().value()},
                                          {"visible", window->is_visible().value()},
                                          {"active", bool(gtk_window_is_active(window->gtk_window()))},
                                          {"x", geometry->x},
                                          {"y", geometry->y},
                                          {"width", geometry->width},
                                          {"height", geometry->height},
                                          {"mapped", bool(gtk_widget_get_mapped(widget))}}));
    }
    if (op == "close") {
        auto closed = window->close();
        return answer->set_value(closed ? success(true) : failure(closed.error()));
    }
    if (op == "color-scheme") {
        g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                     gboolean(request.value("dark", false)), nullptr);
        return answer->set_value(success(true));
    }
    if (op == "snapshot") {
        auto* job = new std::pair<std::unique_ptr<Answer>, std::string>(std::move(answer), request.value("path", ""));
        webkit_web_view_get_snapshot(window->web_view(), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE,
                                     nullptr, snapshot_done, job);
        return;
    }
    if (op == "eval") {
        std::string body = request.value("script", "");
        webkit_web_view_call_async_javascript_function(window->web_view(), body.c_str(), gssize(body.size()),
                                                       nullptr, nullptr, nullptr, nullptr, script_done,
                                                       answer.release());
        return;
    }
    answer->set_value(failure("unknown op " + op));
}

void serve_client(fw::AppHandle app, int client) {
    std::string buffer;
    char chunk[65536];
    for (;;) {
        ssize_t got = read(client, chunk, sizeof chunk);
        if (got <= 0) break;
        buffer.append(chunk, std::size_t(got));
        for (auto end = buffer.find('\n'); end != std::string::npos; end = buffer.find('\n')) {
            json request = json::parse(buffer.substr(0, end), nullptr, false);
            buffer.erase(0, end + 1);
            auto answer = std::make_unique<Answer>();
            auto result = answer->get_future();
            bool posted = app.post([app, request, promise = std::shared_ptr<Answer>(answer.release())]() mutable {
                auto owned = std::make_unique<Answer>(std::move(*promise));
                handle(app, request, std::move(owned));
            });
            std::string reply = (posted ? result.get() : failure("event loop gone")).dump() + "\n";
            if (write(client, reply.data(), reply.size()) < 0) break;
        }
    }
    close(client);
}

}  // namespace

void serve_control(fw::AppHandle app, std::string path) {
    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    unlink(path.c_str());
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 4) != 0) {
        std::perror("control socket");
        return;
    }
    std::thread([app, listener] {
        for (;;) {
            int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) return;
            std::thread(serve_client, app, client).detach();
        }
    }).detach();
}

}  // namespace e2e
