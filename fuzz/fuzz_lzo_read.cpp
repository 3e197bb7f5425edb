// The packed animation reader under any container bytes: a 4-byte size
// header and an LZO1X stream, both from a file anyone may replace.

#include "kit/CFileOperation.h"

#include <cstdint>
#include <cstdlib>

namespace {
volatile unsigned char g_sink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t unpacked = 0;
    unsigned char* bytes = FileOperationLZOReadBuffer(data, size, &unpacked);
    if (bytes) {
        // A result is exactly what the header announced, within the cap.
        if (size < 4 || unpacked > kLZOContainerMaxSize ||
            unpacked != (size_t(data[0]) | size_t(data[1]) << 8 | size_t(data[2]) << 16 | size_t(data[3]) << 24)) {
            std::abort();
        }
        unsigned char sink = 0;
        for (size_t i = 0; i < unpacked; ++i) {
            sink ^= bytes[i];
        }
        g_sink = sink;
        std::free(bytes);
    }
    return 0;
}
