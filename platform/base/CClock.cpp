#include "base/CClock.h"

#include <cmath>
#include <ctime>

namespace {
bool g_fixed = false;
double g_fixedSeconds = 0;
int g_fixedHour = -1;
} // namespace

int64_t CClock::now()
{
    if (g_fixed) {
        return static_cast<int64_t>(std::floor(g_fixedSeconds));
    }
    return static_cast<int64_t>(::time(nullptr));
}

bool CClock::localTime(int64_t seconds, struct tm* out)
{
    if (!out) {
        return false;
    }
    time_t t = static_cast<time_t>(seconds);
    return ::localtime_r(&t, out) != nullptr;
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
    g_fixedSeconds = static_cast<double>(seconds);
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
    if (g_fixed) {
        g_fixedSeconds += seconds;
    }
}
