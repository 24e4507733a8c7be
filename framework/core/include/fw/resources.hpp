#pragma once
// Objects that a page holds by number (an open store, say) until it closes them.
// One table per application: `app.extension<fw::Resources>()`. Safe across threads.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

namespace fw {

class Resources {
public:
    // A fresh id, never given out before in this table.
    template <class T>
    std::uint32_t add(std::shared_ptr<T> resource) {
        return add_entry(typeid(T), std::static_pointer_cast<void>(std::move(resource)));
    }

    // The resource under `id`, or nullptr when there is none of type T.
    template <class T>
    std::shared_ptr<T> get(std::uint32_t id) const {
        return std::static_pointer_cast<T>(find_entry(typeid(T), id));
    }

    // Drops the table's hold on `id`; false when the id is unknown.
    bool close(std::uint32_t id);

private:
    struct Entry {
        std::type_index type;
        std::shared_ptr<void> resource;
    };

    std::uint32_t add_entry(std::type_index type, std::shared_ptr<void> resource);
    std::shared_ptr<void> find_entry(std::type_index type, std::uint32_t id) const;

    mutable std::mutex mutex_;
    std::uint32_t last_id_ = 0;
    std::map<std::uint32_t, Entry> entries_;
};

}  // namespace fw
