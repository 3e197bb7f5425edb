/*
 * Makes the files the tests read: temporary folders, raw bytes, and PNG pictures encoded in memory
 * by libpng. A CPngSpec goes through encodePng, which prepares row pointers and palette entries,
 * and then through encodeInto, which does the libpng calls and collects the output in a vector.
 * Failures come back as false, an empty vector or an empty path, so callers should check them.
 * Linking this code into a test program also registers an environment that drains the autorelease
 * pool after the last test.
 */
#include "CFilesTestHelpers.h"

#include "platform/base/CAutoreleasePool.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace vcfilestest {

CTempDir::CTempDir()
{
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/vc_files_XXXXXX";
    const char* made = ::mkdtemp(pattern);
    m_Path = made != nullptr ? made : "";
}

CTempDir::~CTempDir()
{
    // An empty path means the folder was never made. The error_code overload keeps a failed
    // removal from throwing out of the destructor.
    if (!m_Path.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
}

namespace {

// libpng calls this with each piece of output; the io pointer is the vector handed to
// png_set_write_fn.
void appendToVector(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

// Kept apart from encodePng so that no object with a destructor lives in the
// frame libpng may jump out of.
bool encodeInto(const CPngSpec* pngSpec, std::vector<uint8_t>* out, std::vector<png_bytep>* rows,
                std::vector<png_color>* palette)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // An error in a later libpng call jumps back to this setjmp, which then returns non-zero, so
    // this branch frees both structs for every such failure.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, appendToVector, flushNothing);
    png_set_IHDR(png, info, pngSpec->width, pngSpec->height, pngSpec->bitDepth, pngSpec->colorType,
                 pngSpec->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette->empty()) {
        png_set_PLTE(png, info, palette->data(), static_cast<int>(palette->size()));
    }
    // Palette alphas win over a colour key when both are given, because a PNG holds a single tRNS
    // chunk.
    if (!pngSpec->paletteAlpha.empty()) {
        png_set_tRNS(png, info, pngSpec->paletteAlpha.data(), static_cast<int>(pngSpec->paletteAlpha.size()), nullptr);
    } else if (pngSpec->hasColorKey) {
        png_color_16 key{};
        key.gray = pngSpec->keyGrey;
        key.red = pngSpec->keyRed;
        key.green = pngSpec->keyGreen;
        key.blue = pngSpec->keyBlue;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    // This yields 7 passes for an interlaced picture and 1 otherwise. Every pass is given all the
    // full rows, and libpng picks the pixels it needs.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < pngSpec->height; ++y) {
            png_write_row(png, (*rows)[static_cast<size_t>(y)]);
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::vector<uint8_t> encodePng(const CPngSpec& pngSpec)
{
    std::vector<uint8_t> out;
    // libpng's row pointers are not const, so they point into a copy. It must not be resized once
    // rows is filled.
    std::vector<uint8_t> data = pngSpec.rows;
    // The row size comes from the data, not from width: 16 bytes with height 2 give 8 per row.
    // Height 0 would otherwise divide by zero.
    const size_t rowBytes = pngSpec.height > 0 ? data.size() / static_cast<size_t>(pngSpec.height) : 0;
    std::vector<png_bytep> rows;
    for (int y = 0; y < pngSpec.height; ++y) {
        rows.push_back(data.data() + static_cast<size_t>(y) * rowBytes);
    }
    std::vector<png_color> palette;
    // An incomplete last triple is dropped: 7 bytes give two entries, from offsets 0 and 3.
    for (size_t i = 0; i + 2 < pngSpec.palette.size(); i += 3) {
        palette.push_back(png_color{pngSpec.palette[i], pngSpec.palette[i + 1], pngSpec.palette[i + 2]});
    }
    // A failure may leave the start of a picture in out, so it is cleared and empty means failed.
    if (!encodeInto(&pngSpec, &out, &rows, &palette)) {
        out.clear();
    }
    return out;
}

std::vector<uint8_t> encodeRgba(int width, int height, const std::vector<uint8_t>& rgba)
{
    CPngSpec pngSpec;
    pngSpec.width = width;
    pngSpec.height = height;
    pngSpec.rows = rgba;
    return encodePng(pngSpec);
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; its result also
    // reports buffered bytes that could not be stored.
    return std::fclose(file) == 0 && written;
}

bool writeText(const std::string& path, const std::string& text)
{
    return writeBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

bool setModificationTime(const std::string& path, int64_t seconds)
{
    struct timespec times[2];
    times[0].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

uint32_t pngCrc(const uint8_t* data, size_t length)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) {
            // The subtraction turns the low bit into a mask of all ones or all zeros, so the
            // constant is mixed in only when the bit shifted out is 1: a crc of 2 becomes 1, and a
            // crc of 1 becomes the constant.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

} // namespace vcfilestest

namespace {

// Textures are autoreleased as the engine's objects are; without a director
// the tests give the pool its end-of-frame drain after the last test.
class CDrainPoolAtEnd : public ::testing::Environment {
public:
    void TearDown() override { CAutoreleasePool::getInstance()->drain(); }
};

// The initialiser runs before main, so the environment is registered in time for the test run.
// GoogleTest takes ownership of the object, which therefore must not be deleted here.
[[maybe_unused]] ::testing::Environment* const g_drainPool =
    ::testing::AddGlobalTestEnvironment(new CDrainPoolAtEnd());

} // namespace
