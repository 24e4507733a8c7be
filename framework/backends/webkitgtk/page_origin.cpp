// Serves the application's own pages from its asset source under a custom scheme.

#include "app_core.hpp"
#include "fw/assets.hpp"
#include "software_rendering.hpp"

namespace fw::detail {
namespace {

void serve_request(WebKitURISchemeRequest* request, gpointer data) {
    auto* app = static_cast<AppCore*>(data);
    const char* path = webkit_uri_scheme_request_get_path(request);
    auto asset = resolve_asset_request(*app->context.assets, path ? path : "/");
    if (!asset) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, asset.error().c_str());
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    auto* bytes = new std::vector<std::uint8_t>(std::move(asset->bytes));
    GBytes* body = g_bytes_new_with_free_func(
        bytes->data(), bytes->size(), [](gpointer owned) { delete static_cast<std::vector<std::uint8_t>*>(owned); },
        bytes);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, gint64(g_bytes_get_size(body)));
    webkit_uri_scheme_response_set_content_type(response, asset->mime_type.c_str());
    webkit_uri_scheme_response_set_status(response, 200, "OK");
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(body);
}

}  // namespace

bool is_app_address(const AppCore& app, std::string_view address) {
    const std::string origin = app.context.config.page_names.origin();
    return address.starts_with(origin) && (address.size() == origin.size() || address[origin.size()] == '/');
}

void register_app_scheme(AppCore& app) {
    const char* scheme = app.context.config.page_names.scheme.c_str();
    {
        const auto buffers = platform::no_buffer_sharing_in_software();
        app.web_context = webkit_web_context_new();
    }
    // One window needs one web process. The document-browser model keeps a small memory cache, so a
    // module that is preloaded and then imported is fetched once; the viewer model fetches it again.
    webkit_web_context_set_cache_model(app.web_context, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
    webkit_web_context_register_uri_scheme(app.web_context, scheme, serve_request, &app, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(app.web_context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
}

}  // namespace fw::detail
