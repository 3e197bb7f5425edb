#include "kit/CFileOperation.h"

#include <lzo1x.h>

#include <cstdint>
#include <cstdlib>

// The container reader stands apart from the other file functions so that it
// can be built alone (the fuzz targets take just this source).

namespace {

bool isLZOReady()
{
    static const bool ready = (lzo_init() == LZO_E_OK);
    return ready;
}

} // namespace

unsigned char* FileOperationLZOReadBuffer(const unsigned char* data, size_t size, size_t* outSize)
{
    if (data == nullptr || size < 4 || !isLZOReady())
        return nullptr;
    const uint32_t expected = static_cast<uint32_t>(data[0]) | (static_cast<uint32_t>(data[1]) << 8)
        | (static_cast<uint32_t>(data[2]) << 16) | (static_cast<uint32_t>(data[3]) << 24);
    // The header is outside input like any file: a size no animation comes
    // near would only make us reserve memory for nothing.
    if (expected > kLZOContainerMaxSize)
        return nullptr;
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(expected) + 1));
    if (buffer == nullptr)
        return nullptr;
    // The bounded decompressor stops at the header's size instead of writing
    // past it, and checks every back reference against what it has written.
    lzo_uint unpacked = expected;
    const int result = lzo1x_decompress_safe(data + 4, static_cast<lzo_uint>(size - 4), buffer, &unpacked, nullptr);
    if (result != LZO_E_OK || unpacked != expected) {
        std::free(buffer);
        return nullptr;
    }
    buffer[expected] = 0;
    if (outSize != nullptr)
        *outSize = expected;
    return buffer;
}
