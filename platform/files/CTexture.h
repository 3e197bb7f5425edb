#pragma once

#include "platform/base/CGeometry.h"
#include "platform/base/CRef.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A decoded picture (RGBA, premultiplied alpha is not applied). A picture that
// could not be read is a placeholder: it has a size of its own and remembers
// the file's name, so that the renderer can draw a labelled box in its place.
//
// PNG files of every colour type are decoded to 8-bit RGBA: palettes and grey
// are expanded, a missing alpha channel is opaque, 16-bit samples keep their
// high byte, interlaced files are de-interlaced. Gamma is not applied.
class CTexture : public CRef {
public:
    // Placeholders are kPlaceholderSide x kPlaceholderSide transparent pixels:
    // a sprite built on one keeps a size to lay out and to touch, and the
    // renderer draws the labelled box over it.
    static constexpr int kPlaceholderSide = 64;
    // Larger pictures are refused (a placeholder): a damaged header must not
    // make the decoder ask for gigabytes.
    static constexpr int kMaxSide = 8192;

    // Never null: a file that is missing or does not decode gives a
    // placeholder named after the path.
    static CTexture* createFromFile(const std::string& fullPath);
    // PNG bytes already in memory; never null, a placeholder named `name` on
    // failure.
    static CTexture* createFromPngData(const uint8_t* data, size_t length, const std::string& name);
    static CTexture* createPlaceholder(const std::string& name);
    // Copies width x height RGBA pixels (rows top to bottom); null pixels give
    // a transparent picture. Null when a side is not in 1..kMaxSide.
    static CTexture* createFromPixels(int width, int height, const uint8_t* rgba);

    CSize getContentSize() const { return CSize(static_cast<float>(m_Width), static_cast<float>(m_Height)); }
    int getPixelsWide() const { return m_Width; }
    int getPixelsHigh() const { return m_Height; }
    bool isPlaceholder() const { return m_isPlaceholder; }
    const std::string& getPath() const { return m_Path; }
    const std::vector<uint8_t>& getPixels() const { return m_Pixels; }

    int m_Width = 0;
    int m_Height = 0;
    bool m_isPlaceholder = false;
    std::string m_Path;
    std::vector<uint8_t> m_Pixels;
};
