#pragma once

#include "platform/base/CGeometry.h"
#include "platform/base/CRef.h"
#include "platform/files/CTexture.h"

#include <cstdint>
#include <map>
#include <utility>

typedef struct _cairo_surface cairo_surface_t;

// The renderer's copies of textures as cairo image surfaces (premultiplied
// ARGB), one per texture and tint: a sprite tinted with a colour other than
// white gets its own copy with the colour multiplied in, so drawing it costs
// what drawing an untinted one does. Each entry holds its texture, so that a
// freed texture's address cannot come back under a stale surface; entries
// not drawn for kKeepFrames frames are dropped.
class CTextureSurfaceCache {
public:
    static constexpr uint64_t kKeepFrames = 60;

    CTextureSurfaceCache() = default;
    ~CTextureSurfaceCache();
    CTextureSurfaceCache(const CTextureSurfaceCache&) = delete;
    CTextureSurfaceCache& operator=(const CTextureSurfaceCache&) = delete;

    // Null for a placeholder, an empty texture or when cairo cannot make the
    // surface. The surface stays owned by the cache.
    cairo_surface_t* getSurface(CTexture* texture, const CColor3B& tint, uint64_t frame);
    // Drops the entries last used before `frame - kKeepFrames`.
    void sweep(uint64_t frame);
    void clear();
    size_t getCount() const { return m_Entries.size(); }

private:
    struct CEntry {
        CRefHolder<CTexture> texture;
        cairo_surface_t* surface = nullptr;
        const uint8_t* pixels = nullptr; // the pixel buffer the copy was made from
        size_t byteCount = 0;
        int width = 0;
        int height = 0;
        uint64_t lastUsed = 0;
    };
    using CKey = std::pair<const CTexture*, uint32_t>;

    static cairo_surface_t* makeSurface(const CTexture* texture, const CColor3B& tint);
    static void destroyEntry(CEntry& entry);

    std::map<CKey, CEntry> m_Entries;
};
