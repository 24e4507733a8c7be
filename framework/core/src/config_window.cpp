/*
 * Converts window settings between JSON and WindowConfig by means of tables. Enum tables pair each
 * JSON spelling with an enumerator, record tables bind JSON keys to members, and two handwritten
 * codecs cover values whose JSON shape differs from the C++ type. The public functions at the end
 * pass one table, window_fields, to the shared reader and writer and also take the list of key
 * names from it, so reading, writing and listing use the same spellings.
 */
#include "config_json_codecs.hpp"

namespace fw::config_json {

// The text is the spelling used in JSON and the enumerator is its C++ side. Renaming an enumerator
// leaves configuration files valid, while changing a text changes the accepted format.
template <>
inline constexpr auto enum_names<Theme> = std::to_array<std::pair<std::string_view, Theme>>({
    {"light", Theme::light},
    {"dark", Theme::dark},
});

template <>
inline constexpr auto enum_names<TitleBarStyle> = std::to_array<std::pair<std::string_view, TitleBarStyle>>({
    {"visible", TitleBarStyle::visible},
    {"transparent", TitleBarStyle::transparent},
    {"overlay", TitleBarStyle::overlay},
});

template <>
inline constexpr auto enum_names<BackgroundThrottling> =
    std::to_array<std::pair<std::string_view, BackgroundThrottling>>({
        {"disabled", BackgroundThrottling::disabled},
        {"suspend", BackgroundThrottling::suspend},
        {"throttle", BackgroundThrottling::throttle},
    });

// "default" is paired with `standard` because `default` is a C++ keyword and cannot name an
// enumerator.
template <>
inline constexpr auto enum_names<ScrollBarStyle> = std::to_array<std::pair<std::string_view, ScrollBarStyle>>({
    {"default", ScrollBarStyle::standard},
    {"fluentOverlay", ScrollBarStyle::fluent_overlay},
});

// A colour is written as [red, green, blue, alpha].
template <>
struct Codec<Color> {
    // Delegates the shape and range checks to the codec for four bytes and passes its error on
    // unchanged. The meaning comes from position alone: [255, 128, 0, 64] gives red 255, green
    // 128, blue 0 and alpha 64.
    static Result<Color> read(const json& value) {
        auto bytes = Codec<std::array<std::uint8_t, 4>>::read(value);
        if (!bytes) return err(bytes.error());
        // The binding must name exactly as many elements as the array has, so a change of the
        // array's length stops the build here.
        const auto& [red, green, blue, alpha] = *bytes;
        return Color{red, green, blue, alpha};
    }
    // Keeps the order that read() expects, so a written colour reads back with its channels in
    // place.
    static json write(const Color& color) { return json::array({color.red, color.green, color.blue, color.alpha}); }
};

// The member is a template argument and the key an ordinary text, so the two can be renamed
// independently. The Size table also serves the margin form of OverflowGuard below.
template <>
inline constexpr auto record_fields<Size> = std::to_array({
    field<&Size::width>("width"),
    field<&Size::height>("height"),
});

template <>
inline constexpr auto record_fields<Position> = std::to_array({
    field<&Position::x>("x"),
    field<&Position::y>("y"),
});

template <>
inline constexpr auto record_fields<WindowEffects> = std::to_array({
    field<&WindowEffects::effects>("effects"),
    field<&WindowEffects::state>("state"),
    field<&WindowEffects::radius>("radius"),
    field<&WindowEffects::color>("color"),
});

// A switch, or a margin of width and height.
template <>
struct Codec<OverflowGuard> {
    // The JSON kind selects the alternative that is stored: true gives a guard holding a bool, and
    // {"width": 20, "height": 10} gives one holding a Size.
    static Result<OverflowGuard> read(const json& value) {
        if (value.is_boolean()) return OverflowGuard{value.get<bool>()};
        // Refusing other kinds before the Size codec runs yields an error that names both accepted
        // forms.
        if (!value.is_object()) return type_error("a boolean or a margin {width, height}", value);
        auto margin = Codec<Size>::read(value);
        if (!margin) return err(margin.error());
        return OverflowGuard{*margin};
    }
    static json write(const OverflowGuard& value) {
        // get_if returns null when the guard does not hold a bool, and the std::get after it then
        // relies on a Size being held.
        if (const bool* on = std::get_if<bool>(&value)) return *on;
        return Codec<Size>::write(std::get<Size>(value));
    }
};

namespace {

using W = WindowConfig;

// A new setting needs its row here and a new count in the assertion below and in field_names().
// The order of the rows is the order in which field_names() lists the keys.
constexpr auto window_fields = std::to_array({
    field<&W::label>("label"),
    field<&W::create>("create"),
    field<&W::url>("url"),
    field<&W::user_agent>("userAgent"),
    field<&W::drag_drop_enabled>("dragDropEnabled"),
    field<&W::center>("center"),
    field<&W::x>("x"),
    field<&W::y>("y"),
    field<&W::width>("width"),
    field<&W::height>("height"),
    field<&W::min_width>("minWidth"),
    field<&W::min_height>("minHeight"),
    field<&W::max_width>("maxWidth"),
    field<&W::max_height>("maxHeight"),
    field<&W::prevent_overflow>("preventOverflow"),
    field<&W::resizable>("resizable"),
    field<&W::maximizable>("maximizable"),
    field<&W::minimizable>("minimizable"),
    field<&W::closable>("closable"),
    field<&W::title>("title"),
    field<&W::fullscreen>("fullscreen"),
    field<&W::focus>("focus"),
    field<&W::focusable>("focusable"),
    field<&W::transparent>("transparent"),
    field<&W::maximized>("maximized"),
    field<&W::visible>("visible"),
    field<&W::decorations>("decorations"),
    field<&W::always_on_bottom>("alwaysOnBottom"),
    field<&W::always_on_top>("alwaysOnTop"),
    field<&W::visible_on_all_workspaces>("visibleOnAllWorkspaces"),
    field<&W::content_protected>("contentProtected"),
    field<&W::skip_taskbar>("skipTaskbar"),
    field<&W::window_classname>("windowClassname"),
    field<&W::theme>("theme"),
    field<&W::title_bar_style>("titleBarStyle"),
    field<&W::traffic_light_position>("trafficLightPosition"),
    field<&W::hidden_title>("hiddenTitle"),
    field<&W::accept_first_mouse>("acceptFirstMouse"),
    field<&W::tabbing_identifier>("tabbingIdentifier"),
    field<&W::additional_browser_args>("additionalBrowserArgs"),
    field<&W::shadow>("shadow"),
    field<&W::window_effects>("windowEffects"),
    field<&W::incognito>("incognito"),
    field<&W::parent>("parent"),
    field<&W::proxy_url>("proxyUrl"),
    field<&W::zoom_hotkeys_enabled>("zoomHotkeysEnabled"),
    field<&W::browser_extensions_enabled>("browserExtensionsEnabled"),
    field<&W::use_https_scheme>("useHttpsScheme"),
    field<&W::devtools>("devtools"),
    field<&W::background_color>("backgroundColor"),
    field<&W::background_throttling>("backgroundThrottling"),
    field<&W::javascript_disabled>("javascriptDisabled"),
    field<&W::allow_link_preview>("allowLinkPreview"),
    field<&W::disable_input_accessory_view>("disableInputAccessoryView"),
    field<&W::data_directory>("dataDirectory"),
    field<&W::data_store_identifier>("dataStoreIdentifier"),
    field<&W::scroll_bar_style>("scrollBarStyle"),
    field<&W::activity_name>("activityName"),
    field<&W::created_by_activity_name>("createdByActivityName"),
    field<&W::requested_by_scene_identifier>("requestedBySceneIdentifier"),
    field<&W::general_autofill_enabled>("generalAutofillEnabled"),
});

// Ties the table to the array length written out in field_names(). With a longer table and an
// unchanged 61, the copy there would run past the end of its array.
static_assert(window_fields.size() == 61);

}  // namespace
}  // namespace fw::config_json

namespace fw {

Result<WindowConfig> WindowConfig::from_json(const nlohmann::json& object_or_array) {
    auto window = config_json::read_record(object_or_array, config_json::window_fields);
    // The prefix tells the reader of the message that the failure lies in a window's definition,
    // since the inner error comes from the general record reader.
    if (!window) return err("window definition: " + window.error());
    return window;
}

nlohmann::json WindowConfig::to_json() const { return config_json::write_keyed(*this, config_json::window_fields); }

// The array is built on the first call and then shared. It has static storage, so callers may keep
// the returned reference.
const std::array<std::string_view, 61>& WindowConfig::field_names() {
    static const auto names = [] {
        std::array<std::string_view, 61> out;
        // The pointer to member acts as the operation applied to each row, so row i fills out[i]:
        // out[0] is "label" and out[60] is "generalAutofillEnabled".
        std::ranges::transform(config_json::window_fields, out.begin(),
                               &config_json::FieldDescriptor<WindowConfig>::name);
        return out;
    }();
    return names;
}

}  // namespace fw
