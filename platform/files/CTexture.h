#pragma once

#include "base/CGeometry.h"
#include "base/CRef.h"

#include <cstdint>
#include <string>
#include <vector>

// A decoded picture (RGBA, premultiplied alpha is not applied). A picture that
// could not be read is a placeholder: it has a size of its own and remembers
// the file's name, so that the renderer can draw a labelled box in its place.
class CTexture : public CRef {
public:
    static CTexture* createFromFile(const std::string& fullPath);
    static CTexture* createPlaceholder(const std::string& name);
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
