/*
 * Keeps shared objects of different types under numeric ids, with a mutex guarding each access to
 * the table.
 */
#include "fw/resources.hpp"

namespace fw {

std::uint32_t Resources::add_entry(std::type_index type, std::shared_ptr<void> resource) {
    std::lock_guard lock(mutex_);
    const std::uint32_t id = ++last_id_;
    entries_.emplace(id, Entry{type, std::move(resource)});
    return id;
}

std::shared_ptr<void> Resources::find_entry(std::type_index type, std::uint32_t id) const {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(id);
    // A wrong type looks the same as an unknown id, so the untyped pointer is not handed out for
    // another type.
    if (it == entries_.end() || it->second.type != type) return nullptr;
    return it->second.resource;
}

bool Resources::close(std::uint32_t id) {
    std::shared_ptr<void> released;  // destroyed outside the lock
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(id);
    if (it == entries_.end()) return false;
    released = std::move(it->second.resource);
    entries_.erase(it);
    return true;
}

}  // namespace fw
