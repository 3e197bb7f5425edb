/*
 * Encodes small PNGs in many colour types and depths and checks that CTexture turns each into
 * 8-bit RGBA, from a file and from memory alike. A second group takes one good PNG, breaks it in a
 * chosen place and expects a placeholder that still carries the requested path. The chunk helpers
 * find where to break it and mend the checksum, so that the damage reaches the decoding stage it
 * is meant for. The last tests cover missing files and textures made directly from pixels.
 */
#include "CFilesTestHelpers.h"

#include "platform/files/CTexture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

using vcfilestest::CPngSpec;
using vcfilestest::CTempDir;

namespace {

// One picture to encode and the pixels it must decode to. The spec is in the PNG's own format,
// while expected always has four bytes per pixel, rows from the top.
struct CDecodeCase {
    const char* name;
    CPngSpec pngSpec;
    std::vector<uint8_t> expected; // RGBA
};

// The rows are raw PNG samples, already packed for the given depth. Palette, colour key and
// interlacing keep their defaults; a case that needs them sets them on the result.
CPngSpec pngSpec(int width, int height, int colorType, int bitDepth, std::vector<uint8_t> rows)
{
    CPngSpec result;
    result.width = width;
    result.height = height;
    result.colorType = colorType;
    result.bitDepth = bitDepth;
    result.rows = std::move(rows);
    return result;
}

std::vector<CDecodeCase> decodeCases()
{
    std::vector<CDecodeCase> cases;

    cases.push_back({"rgba8", pngSpec(2, 2, PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}),
                     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}});

    cases.push_back({"rgb8 is opaque", pngSpec(2, 1, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 40, 50, 60}),
                     {10, 20, 30, 255, 40, 50, 60, 255}});

    CDecodeCase palette{"palette 2-bit with alphas",
                        pngSpec(3, 1, PNG_COLOR_TYPE_PALETTE, 2, {0x18}), // indices 0, 1, 2, (pad)
                        {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255}};
    palette.pngSpec.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    // Two alphas for three colours: PNG allows the list to be shorter than the palette, and
    // entries past its end are opaque. That is why the blue pixel expects 255.
    palette.pngSpec.paletteAlpha = {255, 128};
    cases.push_back(palette);

    CDecodeCase opaquePalette{"palette 8-bit", pngSpec(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}),
                              {7, 8, 9, 255, 1, 2, 3, 255}};
    // Two entries, (1, 2, 3) and (7, 8, 9). The indices {1, 0} pick them in reverse, so the
    // expected pixels start with 7, 8, 9.
    opaquePalette.pngSpec.palette = {1, 2, 3, 7, 8, 9};
    cases.push_back(opaquePalette);

    // A set bit must be scaled to 255, not left at 1. Four pixels use only the top half of the
    // byte; the low four bits are padding.
    cases.push_back({"grey 1-bit", pngSpec(4, 1, PNG_COLOR_TYPE_GRAY, 1, {0xA0}), // 1 0 1 0
                     {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255}});

    cases.push_back({"grey 8-bit", pngSpec(2, 1, PNG_COLOR_TYPE_GRAY, 8, {0x40, 0xC0}),
                     {0x40, 0x40, 0x40, 255, 0xC0, 0xC0, 0xC0, 255}});

    CDecodeCase keyed{"grey with colour key", pngSpec(2, 1, PNG_COLOR_TYPE_GRAY, 8, {0x40, 0xC0}),
                      {0x40, 0x40, 0x40, 0, 0xC0, 0xC0, 0xC0, 255}};
    keyed.pngSpec.hasColorKey = true;
    // The pixel equal to the key becomes fully transparent but keeps its grey value; 0xC0 does not
    // match and stays opaque.
    keyed.pngSpec.keyGrey = 0x40;
    cases.push_back(keyed);

    cases.push_back({"grey and alpha", pngSpec(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0x11, 0x22, 0x33, 0x44}),
                     {0x11, 0x11, 0x11, 0x22, 0x33, 0x33, 0x33, 0x44}});

    // 16-bit samples are stored big-endian; the high byte is kept.
    cases.push_back({"rgba16", pngSpec(1, 1, PNG_COLOR_TYPE_RGBA, 16, {0x12, 0x34, 0xAB, 0xCD, 0x00, 0xFF, 0xFF, 0x00}),
                     {0x12, 0xAB, 0x00, 0xFF}});
    // 0xFF01 tells the two usual conversions apart: keeping the high byte gives 255, while scaling
    // by 255 / 65535 would give 254.
    cases.push_back({"grey16", pngSpec(2, 1, PNG_COLOR_TYPE_GRAY, 16, {0x80, 0x7F, 0xFF, 0x01}),
                     {0x80, 0x80, 0x80, 255, 0xFF, 0xFF, 0xFF, 255}});
    cases.push_back({"rgb16", pngSpec(1, 1, PNG_COLOR_TYPE_RGB, 16, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06}),
                     {0x01, 0x03, 0x05, 255}});

    // Adam7 spreads a 5 x 5 picture over all seven passes.
    std::vector<uint8_t> interlacedPixels;
    for (int i = 0; i < 25; ++i) {
        // No value wraps, since the largest is 24 * 7 = 168, and each pixel is different, so one
        // put back in the wrong place shows up.
        interlacedPixels.insert(interlacedPixels.end(),
                                {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i * 7), 200});
    }
    // The same bytes serve as input and as expected output, because interlacing changes only the
    // order in which pixels are stored.
    CDecodeCase interlaced{"interlaced rgba", pngSpec(5, 5, PNG_COLOR_TYPE_RGBA, 8, interlacedPixels), interlacedPixels};
    interlaced.pngSpec.interlaced = true;
    cases.push_back(interlaced);
    return cases;
}

// The chunk list of a PNG: offsets of each chunk's length field.
std::vector<size_t> chunkOffsets(const std::vector<uint8_t>& png)
{
    std::vector<size_t> offsets;
    // The first chunk starts after the 8-byte signature. A chunk is 4 bytes of length, 4 of type,
    // the data and 4 of checksum, hence 12 + length per step. IHDR has 13 data bytes, so the
    // second chunk starts at 8 + 25 = 33.
    size_t at = 8;
    // Stops when too few bytes are left for even an empty chunk, so reading the length stays
    // inside the buffer.
    while (at + 12 <= png.size()) {
        offsets.push_back(at);
        const uint32_t length = (uint32_t(png[at]) << 24) | (uint32_t(png[at + 1]) << 16) |
                                (uint32_t(png[at + 2]) << 8) | uint32_t(png[at + 3]);
        at += 12 + length;
    }
    return offsets;
}

// Overwrites four bytes in place, most significant first, as PNG stores its numbers. The caller
// must make sure that at + 3 is inside the vector.
void putBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    bytes[at] = static_cast<uint8_t>(value >> 24);
    bytes[at + 1] = static_cast<uint8_t>(value >> 16);
    bytes[at + 2] = static_cast<uint8_t>(value >> 8);
    bytes[at + 3] = static_cast<uint8_t>(value);
}

// Recomputes the checksum of the chunk whose length field is at the given offset. PNG's checksum
// covers the type and the data but not the length, so it starts at chunk + 4, runs over length + 4
// bytes and is stored right behind them. Call it after the last edit to the chunk.
void fixCrc(std::vector<uint8_t>& png, size_t chunk)
{
    const uint32_t length = (uint32_t(png[chunk]) << 24) | (uint32_t(png[chunk + 1]) << 16) |
                            (uint32_t(png[chunk + 2]) << 8) | uint32_t(png[chunk + 3]);
    putBigEndian(png, chunk + 8 + length, vcfilestest::pngCrc(png.data() + chunk + 4, length + 4));
}

// The 256 bytes take every value from 0 to 255 once, because 37 is odd and the products wrap at
// 256.
std::vector<uint8_t> validPicture()
{
    std::vector<uint8_t> pixels(8 * 8 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<uint8_t>(i * 37);
    }
    return vcfilestest::encodeRgba(8, 8, pixels);
}

} // namespace

TEST(CTextureDecode, EveryColourTypeBecomesRgba8)
{
    CTempDir dir;
    for (const CDecodeCase& item : decodeCases()) {
        SCOPED_TRACE(item.name);
        const std::vector<uint8_t> png = vcfilestest::encodePng(item.pngSpec);
        // Catches an encoder failure here, so that it is not mistaken for a decoding fault.
        ASSERT_FALSE(png.empty());
        const std::string path = dir.file("picture.png");
        ASSERT_TRUE(vcfilestest::writeBytes(path, png));

        CTexture* texture = CTexture::createFromFile(path);
        ASSERT_NE(texture, nullptr);
        EXPECT_FALSE(texture->isPlaceholder());
        EXPECT_EQ(texture->getPixelsWide(), item.pngSpec.width);
        EXPECT_EQ(texture->getPixelsHigh(), item.pngSpec.height);
        EXPECT_EQ(texture->getContentSize(), CSize(item.pngSpec.width, item.pngSpec.height));
        EXPECT_EQ(texture->getPath(), path);
        EXPECT_EQ(texture->getPixels(), item.expected);

        // The second way in takes bytes instead of a file. It must give the same pixels and keep
        // the label it was given as its path.
        CTexture* fromMemory = CTexture::createFromPngData(png.data(), png.size(), "memory");
        EXPECT_EQ(fromMemory->getPixels(), item.expected);
        EXPECT_EQ(fromMemory->getPath(), "memory");
    }
}

TEST(CTextureDecode, DamagedFilesGivePlaceholders)
{
    const std::vector<uint8_t> good = validPicture();
    const std::vector<size_t> chunks = chunkOffsets(good);
    ASSERT_GE(chunks.size(), 3u); // IHDR, IDAT, IEND
    const size_t ihdr = chunks[0];
    const size_t idat = chunks[1];
    // The edits below count from this chunk, so make sure the second one really holds image data
    // and not something the encoder put in between.
    ASSERT_EQ(std::memcmp(good.data() + idat + 4, "IDAT", 4), 0);

    struct CDamage {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<CDamage> damages;
    damages.push_back({"empty", {}});
    damages.push_back({"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}});
    damages.push_back({"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8)});
    // Twenty bytes are the signature, the IHDR length and type, and only 4 of its 13 data bytes:
    // the width without the height.
    damages.push_back({"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 20)});
    // Keeps the chunk's length, its type and the first four bytes of compressed data.
    damages.push_back({"cut in the image data", std::vector<uint8_t>(good.begin(), good.begin() + idat + 12)});

    std::vector<uint8_t> badCrc = good;
    // Alters the second data byte and leaves the stored checksum alone, so the two no longer
    // agree.
    badCrc[idat + 9] ^= 0x55;
    damages.push_back({"image data with a wrong checksum", badCrc});

    std::vector<uint8_t> badStream = good;
    // Overwrites the first eight data bytes, among them the two-byte zlib header, for which 0xFF
    // 0xFF is not valid.
    for (size_t i = idat + 8; i < idat + 16; ++i) {
        badStream[i] = 0xFF;
    }
    // With the checksum mended, the bad stream gets past the CRC check and has to be caught when
    // it is inflated.
    fixCrc(badStream, idat);
    damages.push_back({"image data that does not inflate", badStream});

    std::vector<uint8_t> huge = good;
    // IHDR's data starts at offset 8 with four bytes of width and then four of height. As RGBA the
    // claimed picture would take 100000 * 100000 * 4 bytes, about 40 GB, so it must be turned down
    // before memory is reserved for it.
    putBigEndian(huge, ihdr + 8, 100000);  // width
    putBigEndian(huge, ihdr + 12, 100000); // height
    fixCrc(huge, ihdr);
    damages.push_back({"header claiming a huge picture", huge});

    std::vector<uint8_t> zeroWide = good;
    // PNG does not allow a width of zero; the height is left valid so that only the width can be
    // the reason.
    putBigEndian(zeroWide, ihdr + 8, 0);
    fixCrc(zeroWide, ihdr);
    damages.push_back({"header claiming no width", zeroWide});

    std::vector<uint8_t> badType = good;
    // Within the header data the colour type is at offset 9, after width (4), height (4) and bit
    // depth (1).
    badType[ihdr + 8 + 9] = 5; // no such colour type
    fixCrc(badType, ihdr);
    damages.push_back({"unknown colour type", badType});

    CTempDir dir;
    for (const CDamage& damage : damages) {
        SCOPED_TRACE(damage.name);
        const std::string path = dir.file("damaged.png");
        ASSERT_TRUE(vcfilestest::writeBytes(path, damage.bytes));
        CTexture* texture = CTexture::createFromFile(path);
        ASSERT_NE(texture, nullptr);
        EXPECT_TRUE(texture->isPlaceholder());
        // The placeholder keeps the path that was asked for, which lets a caller tell which file
        // failed.
        EXPECT_EQ(texture->getPath(), path);
        EXPECT_EQ(texture->getPixelsWide(), CTexture::kPlaceholderSide);
        EXPECT_EQ(texture->getPixelsHigh(), CTexture::kPlaceholderSide);
        EXPECT_EQ(texture->getPixels().size(), size_t(CTexture::kPlaceholderSide) * CTexture::kPlaceholderSide * 4);
    }

    // The undamaged original still decodes after all that.
    const std::string path = dir.file("good.png");
    ASSERT_TRUE(vcfilestest::writeBytes(path, good));
    // A decoder that kept state from a failed picture would show it here.
    EXPECT_FALSE(CTexture::createFromFile(path)->isPlaceholder());
}

TEST(CTextureDecode, MissingFileIsAPlaceholderWithItsName)
{
    CTexture* texture = CTexture::createFromFile("/nonexistent/vc/notice_3.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->isPlaceholder());
    EXPECT_EQ(texture->getPath(), "/nonexistent/vc/notice_3.png");
    EXPECT_EQ(texture->getContentSize(), CSize(CTexture::kPlaceholderSide, CTexture::kPlaceholderSide));
}

TEST(CTextureCreate, PlaceholderAndPixels)
{
    CTexture* placeholder = CTexture::createPlaceholder("img/Common/missing.png");
    EXPECT_TRUE(placeholder->isPlaceholder());
    EXPECT_EQ(placeholder->getPath(), "img/Common/missing.png");
    // Written as a number on purpose: the other tests use kPlaceholderSide and would follow if the
    // constant changed.
    EXPECT_EQ(placeholder->getContentSize(), CSize(64, 64));

    const uint8_t rgba[] = {1, 2, 3, 4, 5, 6, 7, 8};
    CTexture* pixels = CTexture::createFromPixels(2, 1, rgba);
    ASSERT_NE(pixels, nullptr);
    EXPECT_FALSE(pixels->isPlaceholder());
    EXPECT_EQ(pixels->getPixels(), std::vector<uint8_t>(rgba, rgba + 8));

    // Null pixels ask for a blank texture, not a failure: 3 * 2 * 4 = 24 zero bytes, which is
    // transparent black.
    CTexture* blank = CTexture::createFromPixels(3, 2, nullptr);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->getPixels(), std::vector<uint8_t>(24, 0));

    // Sizes out of range give null here, unlike the file functions, which answer with a
    // placeholder. A caller of createFromPixels has to check the result.
    EXPECT_EQ(CTexture::createFromPixels(0, 4, rgba), nullptr);
    EXPECT_EQ(CTexture::createFromPixels(4, -1, rgba), nullptr);
    // One past the limit on a single side is enough to be refused, however few pixels there are in
    // all.
    EXPECT_EQ(CTexture::createFromPixels(CTexture::kMaxSide + 1, 1, nullptr), nullptr);
}
