#pragma once
// Watches the X screen for changes with the damage extension and tells when a starting program's
// pixels first reach the screen and when its content has arrived.

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace bench {

struct ScreenTimes {
    double first_pixels_ms = 0;  // the first change of the screen after the start
    double content_ms = 0;       // the first frame that shows what the screen settles on
};

class ScreenWatch {
public:
    ScreenWatch();
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    // Waits until the screen is still, takes it as the baseline and starts watching; answers the
    // moment on the wall clock from which times are counted, taken last, so that a launch right
    // after it is timed from its fork and not from the wait.
    double start();
    // Waits until the screen has stayed still for a while and answers the times; throws when the
    // screen did not change or did not settle in time.
    ScreenTimes finish();

private:
    struct Frame {
        double at_ms;
        std::vector<std::uint16_t> blocks;  // mean brightness of each 8 x 8 block of the screen
    };

    Frame grab(double at_ms);
    void drain(double quiet_ms);
    void watch();
    std::size_t differing(const Frame& a, const Frame& b) const;

    Display* display_ = nullptr;
    Window root_ = 0;
    int width_ = 0, height_ = 0;
    int damage_event_ = 0;
    Damage damage_ = 0;
    double start_ms_ = 0;
    std::thread thread_;
    std::vector<Frame> frames_;
    bool settled_ = false;
};

double wall_clock_ms();

}  // namespace bench
