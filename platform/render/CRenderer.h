#pragma once

#include "platform/base/CGeometry.h"
#include "platform/render/CTextureSurfaceCache.h"
#include "platform/text/CFontMetrics.h"

#include <cstdint>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

class CNode;
class CParticleSystem;
class CScale9Sprite;
class CTexture;

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
struct _cairo_matrix;
typedef struct _cairo_matrix cairo_matrix_t;

// Draws the scene graph into an image the size of the window in pixels.
//
// Off by default: frames cost nothing more until `setEnabled(true)`; then
// the host calls `renderFrame()` after each `CDirector::stepFrame` it wants
// to see, and the frame shows the director's running scene (during a
// cross-fade the outgoing scene fading to the fade colour, then the new one
// coming out of it). Nothing is drawn while the animation is stopped.
//
// The walk is the visit's: visible nodes only, children with a negative z
// first, then the node, then the rest; each node's transform (position,
// anchor, scale, rotation) through its ancestors, its displayed opacity and
// colour (cascaded as the nodes say), design coordinates (y up) mapped onto
// the image (y down). What draws: sprites (texture rectangle, flips, tint,
// blend function), stamp sprites' stamps, stretchable (nine-piece) pictures
// piece by piece, particle systems' live particles (each its picture over
// a square of its size, turned by its spin, in its colour, with the system's
// blend function; without a picture a square of the colour), labels, colour
// layers, and the UI widgets' pictures and texts (panels' background colour
// and picture, image views, buttons with their titles, loading bars,
// sliders, text labels); edit boxes draw through their background and
// labels. A
// picture that could not be read is drawn as a box labelled with its file's
// name. Scroll views that clip to their bounds and clipping panels clip what
// they hold; scissor sources (CScissorSource) clip themselves and what they
// hold to their screen rectangle. Blend functions: (ONE or SRC_ALPHA, ONE)
// add, (DST_COLOR, ...) and (ZERO, SRC_COLOR) multiply, (ONE_MINUS_DST_COLOR,
// ONE) screen, anything else is normal alpha blending.
class CRenderer {
public:
    // Frames larger than this on a side are refused.
    static constexpr int kMaxSide = 8192;

    static CRenderer* getInstance();

    // The director's rendering switch (CDirector::setRenderingEnabled).
    void setEnabled(bool enabled);
    bool isEnabled() const;

    // The director's scenes into the frame, when enabled and animating.
    // False when nothing was drawn (the last frame stays).
    bool renderFrame();
    // Any node with its subtree, where it stands in the world, over a
    // cleared frame; enabled or not.
    bool renderNode(CNode* node);
    // Draws the director's scenes as they stand now (enabled or not, also
    // between frames) and writes the frame as a PNG file: the host's
    // "snapshot FILE".
    bool writeSnapshot(const std::string& path);

    // The background every frame starts from (opaque black by default).
    void setClearColor(const CColor3B& color) { m_ClearColor = color; }
    const CColor3B& getClearColor() const { return m_ClearColor; }

    // --- the last frame ---
    bool hasFrame() const { return m_Surface != nullptr && m_FrameCount > 0; }
    int getWidth() const { return m_Width; }
    int getHeight() const { return m_Height; }
    // Frames drawn so far.
    uint64_t getFrameCount() const { return m_FrameCount; }
    // Image pixel (origin top left, y down); transparent black outside.
    CColor4B getPixel(int x, int y) const;
    // Every pixel as straight RGBA, rows top to bottom.
    bool copyPixels(std::vector<uint8_t>& rgba) const;
    // The frame's own memory for presenting it: 32-bit pixels, alpha in the
    // high byte, red, green, blue below (premultiplied; the frame is opaque
    // unless the clear colour was drawn over with ADD). Null before a frame.
    const uint8_t* getFrameData() const;
    int getFrameStride() const;
    // The last frame as a PNG file.
    bool writePNG(const std::string& path) const;

    // Drops the frame and the cached pictures (tests).
    void reset();

private:
    enum class EKind {
        NODE,
        SPRITE,
        STAMP_SPRITE,
        LABEL,
        LAYER_COLOR,
        SCROLL_VIEW,
        LAYOUT,
        IMAGE_VIEW,
        BUTTON,
        LOADING_BAR,
        SLIDER,
        TEXT_LABEL,
        WIDGET,
        SCALE9_SPRITE,
        PARTICLE_SYSTEM
    };
    // What a node's class draws, and whether it limits drawing to a screen
    // rectangle of its own (CScissorSource).
    struct CKindInfo {
        EKind kind = EKind::NODE;
        bool isScissorSource = false;
    };
    struct CInherited {
        uint8_t opacity = 255;
        CColor3B color;
        bool cascadeOpacity = false;
        bool cascadeColor = false;
    };

    CRenderer() = default;
    bool drawScenes();
    bool beginFrame();
    void endFrame();
    static bool isWidgetKind(EKind kind);
    const CKindInfo& kindOf(const CNode* node);
    void drawTree(CNode* node, const cairo_matrix_t& parentToImage, const CInherited& inherited);
    // Limits what follows to a rectangle of design (screen) points.
    void clipToScreenRect(const CRect& rect);
    void drawSelf(CNode* node, EKind kind, uint8_t opacity, const CColor3B& color);
    // A texture or, for a picture that could not be read, its labelled box.
    void drawPicture(CTexture* texture, const CSize& size, uint8_t opacity, const CColor3B& color);
    // A picture stretched over (0, 0, size) of the node's space, showing the
    // texture rectangle `rect` (pixels, origin top left).
    void drawTexture(CTexture* texture, const CRect& rect, const CSize& size, bool flipX, bool flipY,
                     uint8_t opacity, const CColor3B& color, const CBlendFunc& blend);
    // One piece of a picture stretched over (0, 0, size), filtered from its
    // own pixels only.
    void drawTexturePiece(CTexture* texture, const CRect& rect, const CSize& size, uint8_t opacity,
                          const CColor3B& color, const CBlendFunc& blend);
    void paintSurface(cairo_surface_t* surface, const CRect& rect, const CSize& size, bool flipX, bool flipY,
                      uint8_t opacity, const CBlendFunc& blend);
    void drawPlaceholder(const CTexture* texture, const CSize& size, uint8_t opacity, const CColor3B& color);
    // The box itself, drawn on `cr` over (0, 0, size) of its current space.
    void drawPlaceholderBox(cairo_t* cr, const CTexture* texture, const CSize& size, uint8_t opacity,
                            const CColor3B& color);
    // The box of `texture` drawn once on a surface of width x height pixels
    // for the frame matrix `m` (box origin at x0, y0 in the frame); null when
    // it cannot be made.
    cairo_surface_t* placeholderCopy(const CTexture* texture, const CSize& size, const cairo_matrix_t& m, double x0,
                                     double y0, int width, int height);
    void clearPlaceholderCopies();
    // Each piece of a stretchable picture where it goes.
    void drawScale9(const CScale9Sprite* sprite, uint8_t opacity, const CColor3B& color);
    // Each live particle: its picture over a square of its size, turned by
    // its spin, in its colour times the system's.
    void drawParticles(const CParticleSystem* system, uint8_t opacity, const CColor3B& color);
    void fillBox(const CRect& box, const CColor3B& color, uint8_t opacity, const CBlendFunc& blend);
    void drawText(const CTextLayout& layout, const std::string& fontName, float fontSize, const CSize& box,
                  uint8_t opacity, const CColor3B& color);

    cairo_surface_t* m_Surface = nullptr;
    cairo_t* m_Cairo = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    uint64_t m_FrameCount = 0;
    CColor3B m_ClearColor = CColor3B(0, 0, 0);
    uint64_t m_DrawingFrame = 0;
    CTextureSurfaceCache m_Textures;
    std::unordered_map<std::type_index, CKindInfo> m_Kinds;
    // Placeholder captions laid out, by name and box.
    std::unordered_map<std::string, CTextLayout> m_Captions;
    // Drawn placeholder boxes, by picture name, pixel size and scale.
    std::unordered_map<std::string, cairo_surface_t*> m_PlaceholderCopies;
    size_t m_PlaceholderCopyBytes = 0;
};
