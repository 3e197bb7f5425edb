// Seeds for the fuzz targets, made from the test fixtures: every reply file
// under the fixtures folder becomes an enciphered reply body and a real
// reply (read_server_xml), its Base64 code (base64_decoder) and a packed
// container of its bytes (lzo_read).
//
//   fuzz_make_seeds FIXTURES_DIR OUT_DIR

#include "kit/CUtility.h"
#include "support/CTestSettings.h"

#ifdef VC_FUZZ_LZO
#include <lzo1x.h>
#endif

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string encodeCode(const std::string& plain)
{
    // Rounds the length up to whole 16-byte blocks and fills the rest with zeros: 17 bytes become
    // (17 + 15) / 16 * 16 = 32, 16 stay 16, and an empty file gives an empty buffer.
    std::vector<unsigned char> padded((plain.size() + 15) / 16 * 16, 0);
    std::copy(plain.begin(), plain.end(), padded.begin());
    std::vector<unsigned char> cipher(padded.size(), 0);
    CUtility::AES256ECBEncoder(padded.data(), cipher.data(), padded.size());
    std::vector<char> code(CUtility::BASE64EncodedBufferSize(cipher.size()), 0);
    CUtility::BASE64Encoder(cipher.data(), code.data(), cipher.size());
    // Built from a char pointer, so the string ends at the first zero byte and whatever the buffer
    // holds after the code is left out.
    return code.data();
}

#ifdef VC_FUZZ_LZO
std::string pack(const std::string& plain)
{
    // LZO can make data that does not compress larger, so the buffer takes its worst case, n +
    // n/16 + 64 + 3, plus 4 bytes for the length in front: 1600 bytes of input reserve 1771.
    std::vector<unsigned char> out(plain.size() + plain.size() / 16 + 64 + 3 + 4);
    std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
    lzo_uint packed = 0;
    lzo1x_1_compress(reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), out.data() + 4, &packed,
                     work.data());
    const uint32_t size = static_cast<uint32_t>(plain.size());
    // The unpacked length goes in front, low byte first: 300 is stored as 44, 1, 0, 0.
    out[0] = static_cast<unsigned char>(size);
    out[1] = static_cast<unsigned char>(size >> 8);
    out[2] = static_cast<unsigned char>(size >> 16);
    out[3] = static_cast<unsigned char>(size >> 24);
    return std::string(out.begin(), out.begin() + static_cast<long>(packed + 4));
}
#endif

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FIXTURES_DIR OUT_DIR\n", argv[0]);
        return 2;
    }
#ifdef VC_FUZZ_LZO
    // LZO needs its init call to succeed before other calls into the library, so this stands ahead
    // of the first pack().
    if (lzo_init() != LZO_E_OK) {
        return 1;
    }
#endif
    vctest::applyTestSettings();
    const fs::path fixtures = argv[1];
    const fs::path out = argv[2];
    for (const char* target : {"read_server_xml", "base64_decoder", "lzo_read"}) {
        fs::create_directories(out / target);
    }

    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fixtures)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".xml") {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::string plain((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string name = fs::relative(entry.path(), fixtures).string();
        // Folds the relative path into one file name, so a/b.xml becomes a_b.xml: no subfolders
        // are needed and equal names in different folders stay apart.
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        const std::string code = encodeCode(plain);
        // The first byte tells the two kinds of body apart: 0 before the enciphered reply, 1
        // before the plain one. The count-and-character constructor is needed because a literal
        // starting with a zero byte would read as an empty string.
        writeFile(out / "read_server_xml" / (name + ".body"),
                  std::string(1, '\0') + "<response><data code=\"" + code + "\"/></response>");
        writeFile(out / "read_server_xml" / (name + ".plain"), std::string(1, '\1') + plain);
        writeFile(out / "base64_decoder" / (name + ".b64"), code);
#ifdef VC_FUZZ_LZO
        writeFile(out / "lzo_read" / (name + ".lz"), pack(plain));
#endif
        ++count;
    }
    std::printf("fuzz seeds: %d fixture files from %s\n", count, fixtures.c_str());
    return 0;
}
