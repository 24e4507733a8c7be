#include "lib/context_thread.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>

#include "config/build_app_context.hpp"
#include "lib/fatal.hpp"

namespace tovrandel {
namespace {

struct ContextJob {
    const ContextBody* body;
    std::optional<fw::EmbeddedAssets> assets;
    std::optional<fw::Context> context;
};

[[noreturn]] void out_of_memory() {
    std::fputs("memory allocation failed: out of memory\n", stderr);
    std::abort();
}

// The thread's boundary: a failure of the body becomes the thread's outcome.
void* context_thread_main(void* data) {
    auto* job = static_cast<ContextJob*>(data);
    pthread_setname_np(pthread_self(), kContextThreadName);
    std::new_handler previous = std::set_new_handler(out_of_memory);
    try {
        job->context.emplace((*job->body)(std::move(*job->assets)));
    } catch (const std::bad_alloc&) {
        out_of_memory();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "thread '%s' failed: %s\n", kContextThreadName, failure.what());
    } catch (...) {
        std::fprintf(stderr, "thread '%s' failed\n", kContextThreadName);
    }
    std::set_new_handler(previous);
    return nullptr;
}

}  // namespace

fw::Context context_thread_body(fw::EmbeddedAssets assets) { return config::build_app_context(std::move(assets)); }

fw::Context create_context_on_thread(const ContextBody& body, fw::EmbeddedAssets assets) {
    ContextJob job{&body, std::move(assets), std::nullopt};

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    int status = pthread_attr_setstacksize(&attributes, kContextThreadStack);
    pthread_t thread{};
    if (status == 0) status = pthread_create(&thread, &attributes, context_thread_main, &job);
    pthread_attr_destroy(&attributes);
    if (status != 0) fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(status));

    pthread_join(thread, nullptr);
    if (!job.context) fatal("the generated application `Context` panicked during creation");
    return std::move(*job.context);
}

}  // namespace tovrandel
