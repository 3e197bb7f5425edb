#pragma once

#include <cstdint>

// The one seam through which the game reads wall time and the local hour.
// The host takes both from the system; tests fix them and move them on, and
// the director's virtual clock advances a fixed clock with every frame.
class CClock {
public:
    // Seconds since the epoch, as `time()` would give.
    static int64_t now();
    // Local hour 0..23 of `now()`.
    static int localHour();
    // Local time broken down as `localtime` would give.
    static bool localTime(int64_t seconds, struct tm* out);

    // Fix the clock at `seconds` (tests). While fixed it moves only with
    // `advance` and with the frames the director steps.
    static void setFixed(int64_t seconds);
    // Fix the local hour independently of the time (tests); -1 follows the time.
    static void setFixedLocalHour(int hour);
    // Back to the system clock.
    static void setSystem();
    static bool isFixed();
    // Moves a fixed clock on by `seconds` (fractions accumulate).
    static void advance(double seconds);
};
