#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Small files made by the tests themselves: temporary folders, raw bytes and
// PNG pictures written with libpng.
namespace vcfilestest {

// A fresh folder under /tmp, removed with everything in it when the object
// goes away.
class CTempDir {
public:
    CTempDir();
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::string& path() const { return m_Path; }
    std::string file(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};

struct CPngSpec {
    int width = 1;
    int height = 1;
    int colorType = 6; // PNG_COLOR_TYPE_RGBA
    int bitDepth = 8;
    bool interlaced = false;
    // Packed rows, top to bottom, exactly as the PNG stores them.
    std::vector<uint8_t> rows;
    // Palette entries (r, g, b) for colour type 3.
    std::vector<uint8_t> palette;
    // tRNS: alphas of palette entries, or one grey / one (r, g, b) sample key.
    std::vector<uint8_t> paletteAlpha;
    bool hasColorKey = false;
    uint16_t keyGrey = 0;
    uint16_t keyRed = 0;
    uint16_t keyGreen = 0;
    uint16_t keyBlue = 0;
};

std::vector<uint8_t> encodePng(const CPngSpec& pngSpec);
// An 8-bit RGBA picture from its pixels.
std::vector<uint8_t> encodeRgba(int width, int height, const std::vector<uint8_t>& rgba);

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool writeText(const std::string& path, const std::string& text);
// Sets the file's modification time to `seconds` after the epoch.
bool setModificationTime(const std::string& path, int64_t seconds);

// The PNG chunk CRC (the one zlib computes), for hand-made damaged files.
uint32_t pngCrc(const uint8_t* data, size_t length);

} // namespace vcfilestest
