/*
 * Converts textures' straight RGBA pixels into premultiplied cairo image surfaces and keeps them
 * by texture and tint, so repeated draws skip the conversion. A lookup returns the kept surface
 * while the texture's buffer and size are unchanged, and otherwise builds a new one. Each lookup
 * stamps the entry with the caller's frame number, which the sweep uses to drop entries that have
 * gone unused. The cache owns the surfaces: callers must not destroy them, and need their own
 * cairo reference to hold one past a sweep, a clear or a rebuild.
 */
#include "platform/render/CTextureSurfaceCache.h"

#include <cairo.h>

CTextureSurfaceCache::~CTextureSurfaceCache()
{
    clear();
}

// Clearing the pointer makes a second call on the same entry do nothing.
void CTextureSurfaceCache::destroyEntry(CEntry& entry)
{
    if (entry.surface) {
        cairo_surface_destroy(entry.surface);
        entry.surface = nullptr;
    }
}

// Builds a new surface that the caller owns, with the tint already multiplied in, or returns null
// for bad dimensions, too few pixel bytes or a cairo failure.
cairo_surface_t* CTextureSurfaceCache::makeSurface(const CTexture* texture, const CColor3B& tint)
{
    const int width = texture->m_Width;
    const int height = texture->m_Height;
    const std::vector<uint8_t>& rgba = texture->m_Pixels;
    if (width <= 0 || height <= 0 || width > CTexture::kMaxSide || height > CTexture::kMaxSide ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports failure through an error surface and not a null pointer, so the status has to
    // be asked for.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const bool tinted = !(tint == CColor3B(255, 255, 255));
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        // Rows are found by cairo's stride, in bytes, which may be larger than width * 4.
        uint32_t* out =
            reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride));
        for (int x = 0; x < width; ++x, in += 4) {
            uint32_t r = in[0];
            uint32_t g = in[1];
            uint32_t b = in[2];
            const uint32_t a = in[3];
            if (tinted) {
                // The tint goes in before premultiplying: red 200 with tint 128 becomes 100, and
                // with alpha 128 it is then stored as 50.
                r = r * tint.r / 255;
                g = g * tint.g / 255;
                b = b * tint.b / 255;
            }
            // Cairo wants the colour premultiplied by alpha, rounded.
            r = (r * a + 127) / 255;
            g = (g * a + 127) / 255;
            b = (b * a + 127) / 255;
            // ARGB32 is a native-endian 32-bit word, so shifting gives the right layout on either
            // byte order.
            out[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // Cairo must be told that the pixels were written directly, or it may go on using what it had
    // cached.
    cairo_surface_mark_dirty(surface);
    return surface;
}

cairo_surface_t* CTextureSurfaceCache::getSurface(CTexture* texture, const CColor3B& tint, uint64_t frame)
{
    if (!texture || texture->isPlaceholder()) {
        return nullptr;
    }
    // Packs the tint into one number, so (255, 128, 0) becomes 0xFF8000 and each tint of a texture
    // has its own entry.
    const uint32_t tintKey =
        (static_cast<uint32_t>(tint.r) << 16) | (static_cast<uint32_t>(tint.g) << 8) | tint.b;
    const CKey key(texture, tintKey);
    auto found = m_Entries.find(key);
    if (found != m_Entries.end()) {
        CEntry& entry = found->second;
        // A texture whose pixels were replaced is copied again.
        if (entry.pixels == texture->m_Pixels.data() && entry.byteCount == texture->m_Pixels.size() &&
            entry.width == texture->m_Width && entry.height == texture->m_Height) {
            entry.lastUsed = frame;
            return entry.surface;
        }
        destroyEntry(entry);
        m_Entries.erase(found);
    }
    cairo_surface_t* surface = makeSurface(texture, tint);
    // Failures are not stored, so the next request tries again.
    if (!surface) {
        return nullptr;
    }
    CEntry entry;
    entry.texture = CRefHolder<CTexture>(texture);
    entry.surface = surface;
    // Kept only to be compared with the texture's current buffer, not read through.
    entry.pixels = texture->m_Pixels.data();
    entry.byteCount = texture->m_Pixels.size();
    entry.width = texture->m_Width;
    entry.height = texture->m_Height;
    entry.lastUsed = frame;
    m_Entries.emplace(key, std::move(entry));
    return surface;
}

void CTextureSurfaceCache::sweep(uint64_t frame)
{
    // Leaving early keeps the unsigned subtraction below from wrapping to a huge number, which
    // would drop every entry.
    if (frame < kKeepFrames) {
        return;
    }
    const uint64_t oldest = frame - kKeepFrames;
    for (auto it = m_Entries.begin(); it != m_Entries.end();) {
        // An entry used exactly kKeepFrames frames ago stays, and one frame older goes.
        if (it->second.lastUsed < oldest) {
            destroyEntry(it->second);
            it = m_Entries.erase(it);
        } else {
            ++it;
        }
    }
}

void CTextureSurfaceCache::clear()
{
    for (auto& item : m_Entries) {
        destroyEntry(item.second);
    }
    m_Entries.clear();
}
