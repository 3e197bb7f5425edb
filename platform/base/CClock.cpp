#include "platform/base/CClock.h"

#include <cmath>
#include <ctime>

namespace {
bool g_fixed = false;
// A fixed clock keeps whole seconds and the fraction apart, so that frames of
// 1/30 s add up to exact seconds even at the epoch's magnitude; a fraction
// within the epsilon of a whole second counts as that second.
int64_t g_fixedWhole = 0;
double g_fixedFraction = 0;
constexpr double kEpsilon = 1e-4;
int g_fixedHour = -1;
} // namespace

int64_t CClock::now()
{
    if (g_fixed) {
        return g_fixedWhole;
    }
    return static_cast<int64_t>(::time(nullptr));
}

bool CClock::localTime(int64_t seconds, struct tm* out)
{
    if (!out) {
        return false;
    }
    time_t t = static_cast<time_t>(seconds);
    if (::localtime_r(&t, out) == nullptr) {
        return false;
    }
    // A fixed hour (tests) holds for every reader of local time.
    if (g_fixedHour >= 0) {
        out->tm_hour = g_fixedHour;
    }
    return true;
}

int CClock::localHour()
{
    if (g_fixedHour >= 0) {
        return g_fixedHour;
    }
    struct tm parts {};
    if (!localTime(now(), &parts)) {
        return 0;
    }
    return parts.tm_hour;
}

void CClock::setFixed(int64_t seconds)
{
    g_fixed = true;
    g_fixedWhole = seconds;
    g_fixedFraction = 0;
}

void CClock::setFixedLocalHour(int hour)
{
    g_fixedHour = (hour >= 0 && hour < 24) ? hour : -1;
}

void CClock::setSystem()
{
    g_fixed = false;
    g_fixedHour = -1;
}

bool CClock::isFixed()
{
    return g_fixed;
}

void CClock::advance(double seconds)
{
    if (!g_fixed) {
        return;
    }
    g_fixedFraction += seconds;
    const double whole = std::floor(g_fixedFraction + kEpsilon);
    g_fixedWhole += static_cast<int64_t>(whole);
    g_fixedFraction -= whole;
}
