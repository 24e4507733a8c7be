/*
 * Times how a starting program fills the screen, by comparing coarse brightness grids taken
 * whenever the X server reports damage. start() waits for quiet, keeps a baseline frame and
 * launches a thread; watch() adds a frame for each sufficient change until the screen stays still
 * or time runs out. finish() joins that thread and works out the times from the kept frames. The
 * frames and the settled flag have no lock: the thread owns them between start() and the join, so
 * each start() needs its finish() before the next one.
 */
#include "screen_watch.hpp"

#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace bench {
namespace {

constexpr int kBlock = 8;
// Frames that differ in fewer blocks are the same screen: a blinking caret changes a few.
constexpr std::size_t kTolerance = 8;
// Three colour channels of up to 255 each make the 765.
constexpr int kLevel = 6;  // brightness steps (of 765) that make a block differ
constexpr double kStillMs = 1500;
constexpr double kTimeoutMs = 30000;
constexpr int kWatchedWidth = 840, kWatchedHeight = 864;

}  // namespace

double wall_clock_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

ScreenWatch::ScreenWatch() {
    // Has to come before any other Xlib call, since the display is opened on one thread and then
    // used by the watching thread.
    XInitThreads();
    display_ = XOpenDisplay(nullptr);
    if (!display_) throw std::runtime_error("cannot open the display");
    int error_base = 0;
    if (!XDamageQueryExtension(display_, &damage_event_, &error_base))
        throw std::runtime_error("the display has no damage extension");
    root_ = DefaultRootWindow(display_);
    // Only where the windows open on a display without a window manager (the top left corner), since
    // every read of the screen holds up the display server.
    width_ = std::min(DisplayWidth(display_, DefaultScreen(display_)), kWatchedWidth);
    height_ = std::min(DisplayHeight(display_, DefaultScreen(display_)), kWatchedHeight);
    // At this report level the server sends an event only when the damage goes from empty to
    // non-empty. Until XDamageSubtract empties it again, further changes stay silent.
    damage_ = XDamageCreate(display_, root_, XDamageReportNonEmpty);
    XSync(display_, False);
}

ScreenWatch::~ScreenWatch() {
    // The thread uses the display, so it has to end before the display is closed. It stops by
    // itself, but this can wait for the full time limit if the screen never settles.
    if (thread_.joinable()) thread_.join();
    XDamageDestroy(display_, damage_);
    XCloseDisplay(display_);
}

ScreenWatch::Frame ScreenWatch::grab(double at_ms) {
    XImage* image = XGetImage(display_, root_, 0, 0, unsigned(width_), unsigned(height_), AllPlanes, ZPixmap);
    if (!image) throw std::runtime_error("cannot read the screen");
    if (image->bits_per_pixel != 32) {
        XDestroyImage(image);
        throw std::runtime_error("the screen is not 32 bits per pixel");
    }
    // Whole blocks only; a remainder at the right or bottom edge is left out. The full 840 x 864
    // area gives 105 x 108 = 11,340 blocks.
    const int columns = width_ / kBlock, rows = height_ / kBlock;
    Frame frame{at_ms, std::vector<std::uint16_t>(std::size_t(columns) * std::size_t(rows))};
    for (int y = 0; y < rows * kBlock; ++y) {
        const auto* line = reinterpret_cast<const std::uint8_t*>(image->data +
                                                                 std::ptrdiff_t(y) * image->bytes_per_line);
        std::uint16_t* out = &frame.blocks[std::size_t(y / kBlock) * std::size_t(columns)];
        for (int x = 0; x < columns * kBlock; ++x) {
            const std::uint8_t* pixel = line + 4 * x;
            // Each of the 64 pixels adds a 64th of its channel sum, rounded down, so a block ends
            // near its mean: a white one reaches 64 * 11 = 704. The fourth byte of the pixel is
            // left out.
            out[x / kBlock] += std::uint16_t((pixel[0] + pixel[1] + pixel[2]) / 64);
        }
    }
    XDestroyImage(image);
    return frame;
}

std::size_t ScreenWatch::differing(const Frame& a, const Frame& b) const {
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.blocks.size(); ++i) {
        // The factor scales the difference to a block of 64 pixels and is 1 at the present block
        // size. Blocks of 704 and 698 differ by 6 and count; 704 and 699 do not. Both frames need
        // the same size, which holds because the watched area is fixed in the constructor.
        if (std::abs(int(a.blocks[i]) - int(b.blocks[i])) * 64 / (kBlock * kBlock) >= kLevel) ++count;
    }
    return count;
}

// Reads damage until none has come for `quiet_ms`.
void ScreenWatch::drain(double quiet_ms) {
    double last = wall_clock_ms();
    const double deadline = last + kTimeoutMs;
    // Every event restarts the quiet period, so the deadline is what ends the wait on a screen
    // that never rests.
    while (wall_clock_ms() - last < quiet_ms && wall_clock_ms() < deadline) {
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            last = wall_clock_ms();
        }
        XDamageSubtract(display_, damage_, None, None);
        // poll() looks only at the socket, so the buffered subtract request has to be sent first
        // or no new damage would be reported.
        XFlush(display_);
        pollfd ready{ConnectionNumber(display_), POLLIN, 0};
        poll(&ready, 1, 20);
    }
}

double ScreenWatch::start() {
    drain(300);
    frames_.clear();
    frames_.push_back(grab(wall_clock_ms()));
    settled_ = false;
    // Set before the thread starts, because watch() measures its time limit from it.
    start_ms_ = wall_clock_ms();
    thread_ = std::thread([this] { watch(); });
    return start_ms_;
}

void ScreenWatch::watch() {
    // Negative until the first change, so that a slow start with an unchanged screen is not taken
    // for a settled one.
    double last_change = -1;
    while (true) {
        const double now = wall_clock_ms();
        if (last_change >= 0 && now - last_change > kStillMs) {
            settled_ = true;
            return;
        }
        if (now - start_ms_ > kTimeoutMs) return;
        bool damaged = false;
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == damage_event_ + XDamageNotify) damaged = true;
        }
        if (damaged) {
            const double at = wall_clock_ms();
            // Emptied before the screen is read: a change during the read then raises a new event
            // and gets a frame of its own. In the other order it could be cleared unseen.
            XDamageSubtract(display_, damage_, None, None);
            Frame frame = grab(at);
            // Compared with the last kept frame, not the last one read, so small changes add up
            // until they pass the tolerance.
            if (differing(frame, frames_.back()) > kTolerance) {
                last_change = at;
                frames_.push_back(std::move(frame));
            }
            continue;
        }
        pollfd ready{ConnectionNumber(display_), POLLIN, 0};
        poll(&ready, 1, 50);
    }
}

ScreenTimes ScreenWatch::finish() {
    thread_.join();
    if (frames_.size() < 2) throw std::runtime_error("the screen did not change");
    if (!settled_) throw std::runtime_error("the screen did not settle");
    const Frame& last = frames_.back();
    ScreenTimes times;
    // Frame 0 is the baseline, so frame 1 is the first change.
    times.first_pixels_ms = frames_[1].at_ms - start_ms_;
    // BENCH_TRACE_FRAMES=1 lists the frames, for a look at what a start draws.
    const bool trace = std::getenv("BENCH_TRACE_FRAMES") != nullptr;
    for (std::size_t i = 1; i < frames_.size(); ++i) {
        if (trace)
            std::fprintf(stderr, "frame %6.1f ms: %zu blocks from the last\n", frames_[i].at_ms - start_ms_,
                         differing(frames_[i], last));
    }
    // Takes the earliest frame that matches the final one, even if others came between: content at
    // 300 ms, a popup at 400 and the same content at 500 give 300. The last frame matches itself,
    // so a time is always found.
    for (std::size_t i = 1; i < frames_.size(); ++i) {
        if (differing(frames_[i], last) <= kTolerance) {
            times.content_ms = frames_[i].at_ms - start_ms_;
            break;
        }
    }
    return times;
}

}  // namespace bench
