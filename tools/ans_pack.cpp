// ans_pack: packs an animation XML document into the game's ".ans.lz"
// container: the unpacked size as 4 little-endian bytes, then one LZO1X
// stream made with lzo1x_1_compress. The result is read back with the
// game's own reader before it is written, so a file this tool writes is one
// the players can load.
//
//   ans_pack in.xml out.ans.lz
//
// Exit status: 0 written, 1 wrong usage, 2 input, packing or output failed.

#include "kit/CFileOperation.h"

#include <lzo1x.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

bool readWhole(const char* path, std::vector<unsigned char>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool pack(const std::vector<unsigned char>& input, std::vector<unsigned char>& container)
{
    if (lzo_init() != LZO_E_OK || input.size() > kLZOContainerMaxSize) {
        return false;
    }
    const size_t size = input.size();
    // The worst case LZO1X output for incompressible input.
    container.assign(4 + size + size / 16 + 64 + 3, 0);
    container[0] = static_cast<unsigned char>(size & 0xFF);
    container[1] = static_cast<unsigned char>((size >> 8) & 0xFF);
    container[2] = static_cast<unsigned char>((size >> 16) & 0xFF);
    container[3] = static_cast<unsigned char>((size >> 24) & 0xFF);
    std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
    lzo_uint packed = static_cast<lzo_uint>(container.size() - 4);
    // lzo reads nothing from an empty input, but wants a valid pointer.
    static const unsigned char kEmpty = 0;
    const unsigned char* source = size > 0 ? input.data() : &kEmpty;
    if (lzo1x_1_compress(source, static_cast<lzo_uint>(size), container.data() + 4, &packed, work.data()) !=
        LZO_E_OK) {
        return false;
    }
    container.resize(4 + packed);
    return true;
}

bool verify(const std::vector<unsigned char>& input, const std::vector<unsigned char>& container)
{
    size_t unpackedSize = 0;
    unsigned char* unpacked = FileOperationLZOReadBuffer(container.data(), container.size(), &unpackedSize);
    if (unpacked == nullptr) {
        return false;
    }
    const bool same = unpackedSize == input.size() &&
                      (unpackedSize == 0 || std::memcmp(unpacked, input.data(), unpackedSize) == 0);
    std::free(unpacked);
    return same;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: ans_pack in.xml out.ans.lz\n");
        return 1;
    }
    std::vector<unsigned char> input;
    if (!readWhole(argv[1], input)) {
        std::fprintf(stderr, "ans_pack: cannot read %s\n", argv[1]);
        return 2;
    }
    std::vector<unsigned char> container;
    if (!pack(input, container) || !verify(input, container)) {
        std::fprintf(stderr, "ans_pack: cannot pack %s\n", argv[1]);
        return 2;
    }
    if (FileOperationSave(argv[2], container.data(), static_cast<int>(container.size())) !=
        static_cast<int>(container.size())) {
        std::fprintf(stderr, "ans_pack: cannot write %s\n", argv[2]);
        return 2;
    }
    std::printf("%s: %zu bytes -> %zu bytes\n", argv[2], input.size(), container.size());
    return 0;
}
