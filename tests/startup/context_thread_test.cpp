// The context thread's outcomes, seen from child processes.

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "config/page_assets.hpp"
#include "lib/context_thread.hpp"
#include "lib/run.hpp"

namespace {

// How a child ended. The code stays -1 unless it exited by itself, and the signal stays 0 unless
// one killed it.
struct ChildOutcome {
    bool exited = false;
    int code = -1;
    int signal = 0;
    std::string stderr_text;
};

// Runs `body` in a forked child with its standard error captured.
ChildOutcome run_in_child(const std::function<void()>& body) {
    // A file rather than a pipe: the parent reads only after the child has ended, and a full pipe
    // would block the child for ever.
    std::FILE* capture = std::tmpfile();
    // Text still buffered at the fork would exist in both processes and be written twice.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // Replacing the descriptor also catches what is written to standard error without going
        // through stdio.
        dup2(fileno(capture), STDERR_FILENO);
        body();
        std::fflush(nullptr);
        // Leaves without the exit handlers and static destructors inherited from the test program.
        // A body that simply returns therefore counts as code 0.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ChildOutcome outcome;
    outcome.exited = WIFEXITED(status);
    outcome.code = outcome.exited ? WEXITSTATUS(status) : -1;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    // Parent and child share one file offset, which the child's writes have moved to the end.
    std::rewind(capture);
    for (int c; (c = std::fgetc(capture)) != EOF;) outcome.stderr_text.push_back(char(c));
    std::fclose(capture);
    return outcome;
}

// The marker travels in the product name, so a test can tell that the context it receives is the
// one its own body built.
fw::Context marked_context(std::string marker, fw::EmbeddedAssets assets) {
    fw::Context context;
    context.config.product_name = std::move(marker);
    context.assets = std::make_unique<fw::EmbeddedAssets>(std::move(assets));
    return context;
}

TEST(ContextThread, HandsBackTheContextItBuiltOnce) {
    int calls = 0;
    tovrandel::ContextBody body = [&](fw::EmbeddedAssets assets) {
        ++calls;
        return marked_context("built on the context thread", std::move(assets));
    };
    auto assets = tovrandel::config::page_assets();
    // The address of the entry, compared again at the end: the same address shows that the assets
    // were moved through the thread and not copied.
    const void* first_entry = assets.find("/index.html");
    fw::Context context = tovrandel::create_context_on_thread(body, std::move(assets));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(context.config.product_name, "built on the context thread");
    auto* carried = dynamic_cast<fw::EmbeddedAssets*>(context.assets.get());
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->find("/index.html"), first_entry);
}

TEST(ContextThread, RunsOnANamedThreadWithAnEightMebibyteStack) {
    std::string name;
    std::size_t stack = 0;
    tovrandel::ContextBody body = [&](fw::EmbeddedAssets assets) {
        // Linux limits a thread name to 16 bytes with its terminating null.
        char buffer[16] = {};
        pthread_getname_np(pthread_self(), buffer, sizeof buffer);
        name = buffer;
        pthread_attr_t attributes;
        // Reads the attributes of the running thread, not the defaults, and allocates what the
        // destroy call below releases.
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &stack);
        pthread_attr_destroy(&attributes);
        // Most of the stack really is there.
        volatile char deep[7 * 1024 * 1024];
        // Touches both ends of the 7 MiB array; volatile keeps the writes from being optimised
        // away. On a stack that is too small this crashes the test program instead of failing an
        // expectation.
        deep[0] = 1;
        deep[sizeof deep - 1] = 1;
        return marked_context("deep", std::move(assets));
    };
    tovrandel::create_context_on_thread(body, tovrandel::config::page_assets());
    EXPECT_EQ(name, tovrandel::kContextThreadName);
    EXPECT_GE(stack, tovrandel::kContextThreadStack);
}

// Runs in a child because the failure ends the process. The second callback would print its line
// and exit with 0, so reaching it shows both in the code and in the text.
TEST(ContextThread, FailureEndsWithCode101BeforeTheApplicationIsBuilt) {
    auto outcome = run_in_child([] {
        tovrandel::start([](fw::EmbeddedAssets) -> fw::Context { throw std::runtime_error("bad compiled-in value"); },
                         [](fw::App&) {
                             std::fputs("application built\n", stderr);
                             std::exit(0);
                         });
    });
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.code, 101);
    EXPECT_NE(outcome.stderr_text.find("bad compiled-in value"), std::string::npos) << outcome.stderr_text;
    EXPECT_NE(outcome.stderr_text.find("`Context` panicked during creation\n"), std::string::npos)
        << outcome.stderr_text;
    EXPECT_EQ(outcome.stderr_text.find("application built"), std::string::npos);
}

// Running out of memory is told apart from an ordinary exception: the child dies of SIGABRT
// instead of exiting with 101, and the "panicked" line is absent.
TEST(ContextThread, MemoryExhaustionAbortsWithoutTheFailureLine) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "under a sanitizer a failed allocation ends the process instead of throwing";
#endif
    auto outcome = run_in_child([] {
        tovrandel::create_context_on_thread(
            [](fw::EmbeddedAssets) -> fw::Context {
                // No address space holds 2^62 bytes, so this throws std::bad_alloc whatever memory
                // the machine has.
                void* huge = ::operator new (std::size_t{1} << 62);
                // Using the pointer keeps the allocation from being dropped as unused.
                std::printf("%p", huge);
                return {};
            },
            tovrandel::config::page_assets());
    });
    EXPECT_FALSE(outcome.exited);
    EXPECT_EQ(outcome.signal, SIGABRT);
    EXPECT_NE(outcome.stderr_text.find("memory allocation failed"), std::string::npos);
    EXPECT_EQ(outcome.stderr_text.find("panicked"), std::string::npos);
}

}  // namespace
