#pragma once

// Arithmetic on numbers from the server, defined for every input: a result
// past the 64-bit range holds at its end instead of wrapping (or, for signed
// numbers, being undefined).

#include <algorithm>
#include <cstdint>
#include <limits>

class CSaturating {
public:
    CSaturating() = delete;

    static int64_t clamp(__int128 value)
    {
        return static_cast<int64_t>(std::clamp<__int128>(value, std::numeric_limits<int64_t>::min(),
                                                         std::numeric_limits<int64_t>::max()));
    }
    static int64_t add(int64_t a, int64_t b) { return clamp(static_cast<__int128>(a) + b); }
    static int64_t sub(int64_t a, int64_t b) { return clamp(static_cast<__int128>(a) - b); }
    static int64_t mul(int64_t a, int64_t b) { return clamp(static_cast<__int128>(a) * b); }
    // A 64-bit value held inside the 32-bit range.
    static int32_t narrow(int64_t value)
    {
        return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
    }
};
