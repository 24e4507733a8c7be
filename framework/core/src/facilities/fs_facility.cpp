#include "fw/facilities/fs.hpp"

#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "fs_commands.hpp"

namespace fw::facilities {
namespace {

// Runs tasks one after another on a worker thread, started when work arrives and ended when
// none is left, so the main thread never waits on a file and one read at a time is in memory.
class SerialWorker {
public:
    void run(std::function<void()> task) {
        std::unique_lock lock(state_->mutex);
        state_->tasks.push_back(std::move(task));
        if (state_->running) return;
        state_->running = true;
        try {
            std::thread(drain, state_).detach();
        } catch (const std::system_error&) {  // no thread to be had: the caller does the work
            state_->running = false;
            auto pending = std::move(state_->tasks);
            state_->tasks.clear();
            lock.unlock();
            for (auto& left : pending) left();
        }
    }

private:
    struct State {
        std::mutex mutex;
        std::deque<std::function<void()>> tasks;
        bool running = false;
    };

    static void drain(std::shared_ptr<State> state) {
        for (;;) {
            std::function<void()> task;
            {
                std::lock_guard lock(state->mutex);
                if (state->tasks.empty()) {
                    state->running = false;
                    return;
                }
                task = std::move(state->tasks.front());
                state->tasks.pop_front();
            }
            task();
        }
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

class FsFacility final : public Facility {
public:
    std::string_view name() const override { return "fs"; }

    // Dropped files and folders widen the scope; one that cannot be added is skipped.
    void run_event(const AppHandle&, RunEvent& event) override {
        auto* window_event = std::get_if<run_event::WindowEvent>(&event);
        if (!window_event) return;
        auto* drop = std::get_if<run_event::FileDrop>(&window_event->kind);
        if (!drop) return;
        for (const auto& path : drop->paths) (void)commands_->scope().allow_dropped(path);
    }

    void invoke(Invocation& call) override {
        const std::string command = call.facility_command();
        auto resolve_json = [&call](auto value) { call.resolve(nlohmann::json(std::move(value))); };
        if (command == "write_text_file") return write_text_file(call);
        if (command == "read_text_file") return read_text_file(call);
        if (command == "exists") return answer(call, &FsCommands::exists, resolve_json);
        if (command == "stat") return answer(call, &FsCommands::stat, resolve_json);
        call.reject(command_not_found_text(call.command()));
    }

private:
    void write_text_file(Invocation& call) const {
        const Bytes* text = call.bytes();
        if (!text) return call.reject("write_text_file takes the text as raw bytes");
        auto written = commands_->write_text_file(*text, call.headers(), call.scope());
        if (!written) return call.reject(written.error());
        call.resolve(nullptr);
    }

    // Runs a command that takes JSON arguments and hands its value to `respond`.
    template <class Command, class Respond>
    void answer(Invocation& call, Command command, Respond respond) const {
        const nlohmann::json* args = call.json();
        if (!args) return call.reject("this command takes JSON arguments, not raw bytes");
        auto result = ((*commands_).*command)(*args, call.scope());
        if (!result) return call.reject(result.error());
        respond(std::move(result).value());
    }

    // Read on the worker; the answer goes back from there.
    void read_text_file(Invocation& call) {
        const nlohmann::json* args = call.json();
        if (!args) return call.reject("this command takes JSON arguments, not raw bytes");
        reads_.run([commands = commands_, args = *args, scope = call.scope(), responder = call.responder()] {
            auto bytes = commands->read_text_file(args, scope);
            if (!bytes) return responder.reject(bytes.error());
            responder.resolve_bytes(std::move(bytes).value());
        });
    }

    std::shared_ptr<FsCommands> commands_ = std::make_shared<FsCommands>();
    SerialWorker reads_;
};

}  // namespace

std::unique_ptr<Facility> make_fs() { return std::make_unique<FsFacility>(); }

}  // namespace fw::facilities
