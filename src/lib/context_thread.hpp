#pragma once
// The context thread: builds the application context on a named thread with an 8 MiB stack.

#include <functional>

#include "fw/assets.hpp"
#include "fw/context.hpp"

namespace tovrandel {

using ContextBody = std::function<fw::Context(fw::EmbeddedAssets)>;

inline constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;
inline constexpr const char* kContextThreadName = "context-builder";

// The whole work of the context thread.
fw::Context context_thread_body(fw::EmbeddedAssets assets);

// Runs `body` on the context thread and waits for it. When the body fails, writes the fatal
// line to standard error and exits with code 101; memory exhaustion aborts at once.
fw::Context create_context_on_thread(const ContextBody& body, fw::EmbeddedAssets assets);

}  // namespace tovrandel
