/*
 * Makes textures of 8-bit RGBA pixels from PNG files, PNG bytes in memory or raw pixels. A file is
 * read whole and passed to the in-memory path, where libpng pulls bytes through a call-back and
 * reports errors by a jump back into the decoder. A file or PNG that cannot be used gives a
 * transparent placeholder rather than null, while raw pixels of a bad size give null. Textures are
 * returned autoreleased, so a caller that keeps one must retain it.
 */
#include "platform/files/CTexture.h"

#include "platform/base/CLog.h"
#include "platform/files/CFileUtils.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

// A picture of more pixels than this is refused even when both sides are
// allowed: 32 M pixels are 128 MiB of RGBA.
constexpr uint64_t kMaxPixels = 32ull * 1024 * 1024;

// Everything the decoder shares with libpng's call-backs. It lives in the
// caller's frame so that nothing with a destructor is jumped over when libpng
// reports an error through longjmp.
struct CPngSource {
    const uint8_t* data = nullptr;
    size_t length = 0;
    size_t offset = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[160] = {0};
};

void pngRead(png_structp png, png_bytep out, size_t count)
{
    CPngSource* source = static_cast<CPngSource*>(png_get_io_ptr(png));
    // The offset never passes the length, so the subtraction cannot wrap, whereas offset + count
    // could. png_error does not return, so the copy below runs only when enough bytes are left.
    if (count > source->length - source->offset) {
        png_error(png, "file is truncated");
    }
    std::memcpy(out, source->data + source->offset, count);
    source->offset += count;
}

// libpng requires an error handler not to return. The message is copied into the source first,
// because that outlives the jump and the caller logs it.
[[noreturn]] void pngError(png_structp png, png_const_charp message)
{
    CPngSource* source = static_cast<CPngSource*>(png_get_error_ptr(png));
    if (source != nullptr) {
        std::snprintf(source->message, sizeof(source->message), "%s", message != nullptr ? message : "");
    }
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp)
{
    // Damaged ancillary chunks are dropped by libpng; the picture still shows.
}

// Decodes to 8-bit RGBA. On failure libpng jumps back to the setjmp below;
// the only automatic objects in between are libpng's own C frames.
bool decodePng(CPngSource* source, int* outWidth, int* outHeight, std::vector<uint8_t>* pixels,
               std::vector<png_bytep>* rows)
{
    // The signature test needs 8 bytes, so the length is checked first.
    if (source->length < 8 || png_sig_cmp(source->data, 0, 8) != 0) {
        std::snprintf(source->message, sizeof(source->message), "not a PNG file");
        return false;
    }
    source->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, source, pngError, pngWarning);
    if (source->png == nullptr) {
        return false;
    }
    source->info = png_create_info_struct(source->png);
    if (source->info == nullptr) {
        png_destroy_read_struct(&source->png, nullptr, nullptr);
        return false;
    }
    // A png_error raised after this point lands here with a non-zero result. The branch reads only
    // the source pointer, which is not changed after setjmp and so still has a defined value.
    if (setjmp(png_jmpbuf(source->png))) {
        png_destroy_read_struct(&source->png, &source->info, nullptr);
        return false;
    }

    png_structp png = source->png;
    png_infop info = source->info;
    png_set_read_fn(png, source, pngRead);
    // Set before the header is read, so that libpng itself rejects an oversized side during
    // png_read_info.
    png_set_user_limits(png, CTexture::kMaxSide, CTexture::kMaxSide);
    png_read_info(png, info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    // The product is taken in 64 bits so that it cannot wrap. A picture of 8000 by 5000 has
    // 40,000,000 pixels, over the limit of 33,554,432, and is refused before any pixel memory is
    // allocated.
    if (width == 0 || height == 0 || static_cast<uint64_t>(width) * height > kMaxPixels) {
        png_error(png, "picture too large");
    }

    // The steps below bring every PNG colour type to four bytes a pixel: palettes and grey become
    // RGB, small grey depths grow to 8 bits, 16 bits shrink to 8, and alpha comes from the file,
    // from tRNS or from the filler.
    const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (hasTransparency) {
        png_set_tRNS_to_alpha(png);
    }
    if (bitDepth == 16) {
        png_set_strip_16(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    // Only a picture with neither an alpha channel nor tRNS gets the filler, which adds an opaque
    // 255 after each RGB triple.
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !hasTransparency) {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    // Must come before png_read_update_info, so that png_read_image makes all the passes an
    // interlaced picture needs.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // libpng writes this many bytes into each row, so a mismatch would overrun the buffer sized
    // below. A width of 100 must give 400.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) {
        png_error(png, "unexpected row layout");
    }

    pixels->assign(static_cast<size_t>(width) * height * 4, 0);
    rows->resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        (*rows)[y] = pixels->data() + static_cast<size_t>(y) * width * 4;
    }
    // An error here leaves the pixels partly filled; the caller then drops them and returns a
    // placeholder.
    png_read_image(png, rows->data());
    // The chunks after the image data are not read: a picture whose tail was
    // damaged still shows.
    png_destroy_read_struct(&source->png, &source->info, nullptr);
    *outWidth = static_cast<int>(width);
    *outHeight = static_cast<int>(height);
    return true;
}

} // namespace

CTexture* CTexture::createFromFile(const std::string& fullPath)
{
    std::vector<uint8_t> data;
    // An unreadable file gives the placeholder without a log line; only a failed decode is logged.
    if (!CFileUtils::getInstance()->getFileData(fullPath, data)) {
        return createPlaceholder(fullPath);
    }
    return createFromPngData(data.data(), data.size(), fullPath);
}

CTexture* CTexture::createFromPngData(const uint8_t* data, size_t length, const std::string& name)
{
    if (data == nullptr || length == 0) {
        return createPlaceholder(name);
    }
    CPngSource source;
    source.data = data;
    source.length = length;
    int width = 0;
    int height = 0;
    // Both vectors live here, outside the function libpng jumps within, so they are destroyed
    // normally after a failed decode too.
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    if (!decodePng(&source, &width, &height, &pixels, &rows)) {
        CLog::write("texture: cannot decode " + name + ": " + source.message);
        return createPlaceholder(name);
    }
    CTexture* texture = new CTexture();
    texture->m_Width = width;
    texture->m_Height = height;
    texture->m_Path = name;
    texture->m_Pixels.swap(pixels);
    texture->autorelease();
    return texture;
}

CTexture* CTexture::createPlaceholder(const std::string& name)
{
    CTexture* texture = new CTexture();
    texture->m_Width = kPlaceholderSide;
    texture->m_Height = kPlaceholderSide;
    texture->m_isPlaceholder = true;
    texture->m_Path = name;
    // Zero in all four channels is fully transparent, so a missing picture draws nothing under
    // ordinary alpha blending.
    texture->m_Pixels.assign(static_cast<size_t>(kPlaceholderSide) * kPlaceholderSide * 4, 0);
    texture->autorelease();
    return texture;
}

CTexture* CTexture::createFromPixels(int width, int height, const uint8_t* rgba)
{
    // Sides below 1 are refused first, so the casts to unsigned never see a negative number.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxPixels) {
        return nullptr;
    }
    CTexture* texture = new CTexture();
    texture->m_Width = width;
    texture->m_Height = height;
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    // The caller must supply width * height * 4 bytes with no padding between rows, 64 for a 4 by
    // 4 picture. Null asks for a transparent picture of that size.
    if (rgba != nullptr) {
        texture->m_Pixels.assign(rgba, rgba + bytes);
    } else {
        texture->m_Pixels.assign(bytes, 0);
    }
    texture->autorelease();
    return texture;
}
