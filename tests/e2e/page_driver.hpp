#pragma once
// Drives the page as a user does (typing, clicking) and reads what it leaves behind: the stored
// `links.json` and the revision of the host's tray menu, which grows with every rebuild.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "harness.hpp"
#include "sni_peer.hpp"

namespace e2e {

using nlohmann::json;

// A complete link record; `fields` replaces members.
inline json link_record(const std::string& id, const std::string& name, const std::string& path,
                        const json& fields = json::object()) {
    json record = {{"id", id},          {"name", name},        {"path", path},     {"category", "Local"},
                   {"isPinned", false}, {"isFavorite", false}, {"isGroup", false}, {"linkIds", json::array()}};
    record.update(fields);
    return record;
}

inline HostOptions with_links(const json& links) {
    HostOptions options;
    options.files["links.json"] = json{{"links", links}}.dump(2);
    return options;
}

// `text` as a script string literal.
inline std::string quoted(const std::string& text) { return json(text).dump(); }

// Waits until the page component has mounted, not only the entry document.
inline void wait_for_toolbar(Host& host) {
    host.wait_for_page();
    if (!host.wait_until("document.getElementById('search') !== null"))
        throw std::runtime_error("the toolbar did not appear");
}

// Sets a field's value and tells the page, as typing does.
inline void type_into(Host& host, const std::string& selector, const std::string& text) {
    host.eval("const field = document.querySelector(" + quoted(selector) +
              ");"
              "if (!field) throw new Error('no field ' + " +
              quoted(selector) +
              ");"
              "field.value = " +
              quoted(text) +
              "; field.dispatchEvent(new Event('input', { bubbles: true }));"
              "return null;");
}

inline std::string field_value(Host& host, const std::string& selector) {
    return host.eval("return document.querySelector(" + quoted(selector) + ").value;");
}

inline void click(Host& host, const std::string& selector) {
    host.eval("const target = document.querySelector(" + quoted(selector) +
              ");"
              "if (!target) throw new Error('nothing matches ' + " +
              quoted(selector) +
              ");"
              "target.click(); return null;");
}

// A script expression: the first button inside `scope` whose trimmed text is `text`, or undefined.
inline std::string button_by_text(const std::string& scope, const std::string& text) {
    return "[...document.querySelectorAll(" + quoted(scope + " button") +
           ")].find((b) => b.textContent.trim() === " + quoted(text) + ")";
}

inline void click_text(Host& host, const std::string& text, const std::string& scope = "body") {
    host.eval("const target = " + button_by_text(scope, text) +
              ";"
              "if (!target) throw new Error('no button ' + " +
              quoted(text) +
              ");"
              "target.click(); return null;");
}

// Fills the toolbar's add form and presses "追加"; returns once the page has emptied the form or not.
inline void add_through_toolbar(Host& host, const std::string& name, const std::string& path,
                                const std::string& category = "") {
    type_into(host, "#name", name);
    type_into(host, "#category", category);
    type_into(host, "#path", path);
    click_text(host, "追加");
}

// The ids of the table rows or grid cards, top to bottom.
inline std::vector<std::string> shown_ids(Host& host) {
    return host.eval(
        "return [...document.querySelectorAll('tbody tr[data-id], li[data-id]')].map((e) => e.dataset.id);");
}

inline bool wait_for_shown(Host& host, const std::vector<std::string>& ids) {
    return host.wait_until(
        "JSON.stringify([...document.querySelectorAll('tbody tr[data-id], li[data-id]')]"
        ".map((e) => e.dataset.id)) === " +
        quoted(json(ids).dump()));
}

// Drags grid card `from` onto card `to` with one data transfer, as a pointer drag does.
inline void drag_card(Host& host, const std::string& from, const std::string& to) {
    host.eval(
        "const card = (id) => document.querySelector(`li[data-id=\"${id}\"]`);"
        "const source = card(" +
        quoted(from) + "), target = card(" + quoted(to) +
        ");"
        "if (!source || !target) throw new Error('no such card');"
        "const transfer = new DataTransfer();"
        "const fire = (type, element) => element.dispatchEvent("
        "    new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: transfer }));"
        "fire('dragstart', source); fire('dragenter', target); fire('dragover', target);"
        "fire('drop', target); fire('dragend', source);"
        "return null;");
}

// Lets the page and the host finish what they started (writes, tray refreshes).
inline void pause(Host& host, std::chrono::milliseconds time) {
    const std::string ms = std::to_string(time.count());
    if (!host.wait_until("new Promise((done) => setTimeout(() => done(true), " + ms + "))", time + 5s))
        throw std::runtime_error("the page did not answer");
}

// The text of the data file `name` once `done` holds for it; the last text read otherwise.
inline std::optional<std::string> wait_for_data_file(const Host& host, const std::string& name,
                                                     const std::function<bool(const std::string& text)>& done,
                                                     std::chrono::milliseconds timeout = 10s) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto text = host.read_data_file(name);
        if (text && done(*text)) return text;
        if (std::chrono::steady_clock::now() >= deadline) return text;
        std::this_thread::sleep_for(25ms);
    }
}

// The stored text of `links.json` once `done` holds for it; the last text read otherwise.
inline std::optional<std::string> wait_for_links_file(const Host& host,
                                                      const std::function<bool(const json& links)>& done,
                                                      std::chrono::milliseconds timeout = 10s) {
    return wait_for_data_file(
        host, "links.json",
        [&](const std::string& text) {
            json document = json::parse(text, nullptr, false);
            return document.is_object() && document["links"].is_array() && done(document["links"]);
        },
        timeout);
}

// The stored list, or null when there is none.
inline json stored_links(const Host& host) {
    auto text = host.read_data_file("links.json");
    if (!text) return nullptr;
    json document = json::parse(*text, nullptr, false);
    return document.is_object() ? document.value("links", json()) : json();
}

// The first record with `id`, or null.
inline json record_by_id(const json& links, const std::string& id) {
    for (const auto& link : links)
        if (link.value("id", "") == id) return link;
    return nullptr;
}

// The revision of the host's tray menu, or nullopt when it cannot be read.
inline std::optional<std::uint32_t> tray_revision(pid_t pid) {
    std::uint32_t revision = tray_test::SniPeer(tray_test::item_bus_name(pid)).revision();
    if (revision == 0) return std::nullopt;
    return revision;
}

// Waits until the tray revision passes `revision`; the revision then, or nullopt on timeout.
inline std::optional<std::uint32_t> wait_for_tray_after(pid_t pid, std::uint32_t revision,
                                                        std::chrono::milliseconds timeout = 5s) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto now = tray_revision(pid);
        if (now && *now > revision) return now;
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(50ms);
    }
}

// The tray revision once the page's first refresh (a second after its load) is in.
// Call it right after the host starts, before that refresh can have come.
inline std::uint32_t revision_after_first_refresh(Host& host) {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    std::optional<std::uint32_t> first;
    while (!(first = tray_revision(host.pid()))) {
        if (std::chrono::steady_clock::now() >= deadline) throw std::runtime_error("the tray menu cannot be read");
        std::this_thread::sleep_for(20ms);
    }
    auto settled = wait_for_tray_after(host.pid(), *first, 10s);
    if (!settled) throw std::runtime_error("the page's first tray refresh did not come");
    return *settled;
}

}  // namespace e2e
