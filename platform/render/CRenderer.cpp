/*
 * Draws the scene tree into an in-memory image with Cairo and hands out the finished pixels. A
 * frame runs from beginFrame, which readies the surface and m_Cairo, to endFrame, which publishes
 * the frame number and trims caches; the drawing methods need m_Cairo to be live in between.
 * Inside it, drawTree walks the nodes depth first, combining matrix, opacity, colour and clips,
 * and drawSelf picks the primitives for the kind that kindOf found. Primitives that change the
 * operator put OVER back, since others rely on finding it. The surface outlives the frame, so the
 * pixel readers and the PNG writer work on it afterwards.
 */
#include "platform/render/CRenderer.h"

#include "platform/anim/CScissorClip.h"
#include "platform/anim/CStampSprite.h"
#include "platform/files/CTexture.h"
#include "platform/input/CScale9Sprite.h"
#include "platform/particles/CParticleSystem.h"
#include "platform/render/CTextPainter.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/scene/CLayerColor.h"
#include "platform/scene/CNode.h"
#include "platform/scene/CScene.h"
#include "platform/scene/CScrollView.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CLayout.h"
#include "platform/ui/CLoadingBar.h"
#include "platform/ui/CSlider.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CWidget.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Placeholder boxes: a grey, half-covering fill, a lighter frame and the
// file's name in the default font.
constexpr double kPlaceholderFill[3] = {96 / 255.0, 96 / 255.0, 112 / 255.0};
constexpr double kPlaceholderFillAlpha = 0.6;
constexpr double kPlaceholderLine[3] = {200 / 255.0, 200 / 255.0, 216 / 255.0};
constexpr double kPlaceholderText[3] = {235 / 255.0, 235 / 255.0, 240 / 255.0};
// The two caption sizes are in image pixels and get divided by the current scale before use; the
// inset below is in the node's own units and grows with it.
constexpr float kCaptionMaxSize = 14;
constexpr float kCaptionMinSize = 6;
constexpr float kCaptionInset = 2;
// Drawn placeholder boxes kept for copying: at most this side in pixels, and
// this many bytes in all (then they are drawn again as needed).
constexpr double kPlaceholderCopyMaxSide = 2048;
// 32 MiB. The largest copy allowed, 2048 x 2048 at 4 bytes a pixel, takes 16 MiB, so a single copy
// fits once the cache has been emptied.
constexpr size_t kPlaceholderCopyBytesKept = 32u << 20;
// Checked in endFrame, so one busy frame may hold more than this for a while.
constexpr size_t kMaxCaptions = 512;

// The argument order of cairo_matrix_init is xx, yx, xy, yy, x0, y0, so a point maps as x' = a*x +
// c*y + tx and y' = b*x + d*y + ty.
cairo_matrix_t toCairo(const CAffineTransform& t)
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

// Cairo refuses (for good) a matrix it cannot invert; a node scaled to
// nothing draws nothing anyway.
bool isUsable(const cairo_matrix_t& m)
{
    // The determinant is the factor by which areas grow. A scale of 1e-7 on both axes gives 1e-14
    // and is refused; a mirrored node has a negative determinant, hence the fabs below.
    const double det = m.xx * m.yy - m.xy * m.yx;
    return std::isfinite(m.xx) && std::isfinite(m.yx) && std::isfinite(m.xy) && std::isfinite(m.yy) &&
           std::isfinite(m.x0) && std::isfinite(m.y0) && std::fabs(det) > 1e-12;
}

// Cairo has no source and destination factors, so the pairs with a matching operator are picked
// out and every other pair falls back to OVER. DST_COLOR as the source counts as multiply whatever
// the destination factor is, unlike the two tests before it, which look at both factors.
cairo_operator_t operatorFor(const CBlendFunc& blend)
{
    using namespace vcblend;
    if (blend.src == ONE_MINUS_DST_COLOR && blend.dst == ONE) {
        return CAIRO_OPERATOR_SCREEN;
    }
    if (blend.dst == ONE && (blend.src == ONE || blend.src == SRC_ALPHA)) {
        return CAIRO_OPERATOR_ADD;
    }
    if (blend.src == DST_COLOR || (blend.src == ZERO && blend.dst == SRC_COLOR)) {
        return CAIRO_OPERATOR_MULTIPLY;
    }
    return CAIRO_OPERATOR_OVER;
}

// Integer product that rounds down: 200 with 128 gives 25600 / 255 = 100. White (255) leaves the
// other colour exactly as it was, which the untinted case depends on.
CColor3B multiply(const CColor3B& a, const CColor3B& b)
{
    return CColor3B(static_cast<uint8_t>(a.r * b.r / 255), static_cast<uint8_t>(a.g * b.g / 255),
                    static_cast<uint8_t>(a.b * b.b / 255));
}

// NaN fails the comparisons and infinity fails isfinite, so callers may divide by a size that
// passed.
bool hasArea(const CSize& size)
{
    return size.width > 0 && size.height > 0 && std::isfinite(size.width) && std::isfinite(size.height);
}

// "ui/icons/a.png" gives "a.png". A path that ends in a slash gives an empty name, for which
// drawPlaceholderBox leaves out the caption.
std::string baseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Takes one ARGB32 pixel read as a native 32-bit integer: alpha in the top byte, colours already
// multiplied by it. Reading whole integers keeps the shifts right on either byte order.
CColor4B unpremultiply(uint32_t pixel)
{
    const uint32_t a = pixel >> 24;
    // Without this a fully transparent pixel would divide by zero; its colour is lost anyway.
    if (a == 0) {
        return CColor4B(0, 0, 0, 0);
    }
    auto channel = [a](uint32_t c) {
        // Adding a / 2 rounds to nearest: alpha 128 with a stored 64 gives (16320 + 64) / 128 =
        // 128. The min catches a stored channel larger than its alpha, which would otherwise wrap
        // in 8 bits.
        return static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a));
    };
    return CColor4B(channel((pixel >> 16) & 0xFF), channel((pixel >> 8) & 0xFF), channel(pixel & 0xFF),
                    static_cast<uint8_t>(a));
}

} // namespace

// Created on first use and not deleted here, so no destructor runs at exit; call reset() to give
// back the Cairo objects and caches.
CRenderer* CRenderer::getInstance()
{
    static CRenderer* instance = new CRenderer();
    return instance;
}

// The switch itself is kept by the director. renderFrame obeys it, while renderNode and
// writeSnapshot draw regardless.
void CRenderer::setEnabled(bool enabled)
{
    CDirector::getInstance()->setRenderingEnabled(enabled);
}

bool CRenderer::isEnabled() const
{
    return CDirector::getInstance()->isRenderingEnabled();
}

// --- frame ---

bool CRenderer::beginFrame()
{
    // Prepares the surface and context for one frame. On true the caller must finish with
    // endFrame; on false m_Cairo is null and nothing may be drawn. The surface is reused from
    // frame to frame and replaced when the window's pixel size changes.
    const CSize window = CDirector::getInstance()->getWindowSizeInPixels();
    // Clamped before rounding, so a window of zero size still yields a one-pixel image and a huge
    // one stops at kMaxSide.
    const int width =
        static_cast<int>(std::lround(std::clamp(window.width, 1.0f, static_cast<float>(kMaxSide))));
    const int height =
        static_cast<int>(std::lround(std::clamp(window.height, 1.0f, static_cast<float>(kMaxSide))));
    if (!m_Surface || width != m_Width || height != m_Height) {
        if (m_Surface) {
            cairo_surface_destroy(m_Surface);
            m_Surface = nullptr;
        }
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        // Cairo reports failure through an error object rather than null, so the status has to be
        // asked for, and the error object is released like any other.
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            // With m_Surface already null, zero sizes keep the stored state consistent, and the
            // next call tries to create the surface again.
            m_Width = 0;
            m_Height = 0;
            return false;
        }
        m_Surface = surface;
        m_Width = width;
        m_Height = height;
    }
    m_Cairo = cairo_create(m_Surface);
    if (cairo_status(m_Cairo) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(m_Cairo);
        m_Cairo = nullptr;
        return false;
    }
    // The frame being drawn is numbered one ahead of m_FrameCount, which moves up in endFrame.
    // Textures fetched meanwhile are requested under this number.
    m_DrawingFrame = m_FrameCount + 1;
    // SOURCE replaces the previous frame's pixels, alpha included, with the opaque clear colour.
    // OVER is set again afterwards because the text and placeholder drawing do not choose an
    // operator themselves.
    cairo_set_operator(m_Cairo, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(m_Cairo, m_ClearColor.r / 255.0, m_ClearColor.g / 255.0, m_ClearColor.b / 255.0);
    cairo_paint(m_Cairo);
    cairo_set_operator(m_Cairo, CAIRO_OPERATOR_OVER);
    return true;
}

void CRenderer::endFrame()
{
    // Closes what beginFrame opened. The context goes away here while the surface stays, holding
    // the finished picture.
    cairo_destroy(m_Cairo);
    m_Cairo = nullptr;
    // Cairo may hold drawing back; the flush makes the memory that getFrameData exposes complete
    // before anyone reads it.
    cairo_surface_flush(m_Surface);
    m_FrameCount = m_DrawingFrame;
    // Runs after the count has moved up, so the number passed equals the one this frame's textures
    // were requested with.
    m_Textures.sweep(m_FrameCount);
    // Emptied between frames and not during one, because drawPlaceholderBox holds a reference into
    // the map while it paints. Captions still in use are laid out again on the next frame.
    if (m_Captions.size() > kMaxCaptions) {
        m_Captions.clear();
    }
}

namespace {

// Design points (y up) onto the image (y down), exact fit.
cairo_matrix_t designToImage(int width, int height)
{
    // The two axes scale separately, so a window of another shape stretches the picture instead of
    // leaving bars. A missing design size falls back to a scale of 1.
    const CSize design = CDirector::getInstance()->getWinSize();
    const double sx = design.width > 0 ? width / static_cast<double>(design.width) : 1.0;
    const double sy = design.height > 0 ? height / static_cast<double>(design.height) : 1.0;
    cairo_matrix_t m;
    // The negative y scale with an offset of height turns the axis over. For a 960 x 640 design on
    // a 1920 x 1280 image, y = 0 lands on 1280 (bottom) and y = 640 on -2 * 640 + 1280 = 0 (top).
    cairo_matrix_init(&m, sx, 0, 0, -sy, 0, height);
    return m;
}

} // namespace

bool CRenderer::renderFrame()
{
    CDirector* director = CDirector::getInstance();
    // False here means that no frame was started: the last image and the frame count stay as they
    // were.
    if (!isEnabled() || !director->isAnimating() || director->isEnding()) {
        return false;
    }
    return drawScenes();
}

bool CRenderer::writeSnapshot(const std::string& path)
{
    // Draws a fresh frame first, even when rendering is switched off or animation is paused, and
    // that frame counts like any other. No file is written if the drawing fails.
    return drawScenes() && writePNG(path);
}

// Shared by renderFrame and writeSnapshot. With neither an outgoing nor a running scene the frame
// is just the clear colour, and still counts as drawn.
bool CRenderer::drawScenes()
{
    CDirector* director = CDirector::getInstance();
    if (!beginFrame()) {
        return false;
    }
    const cairo_matrix_t toImage = designToImage(m_Width, m_Height);
    CScene* outgoing = director->getOutgoingScene();
    CScene* running = director->getRunningScene();
    if (outgoing) {
        // The old scene fades to the colour in the first half, the new one
        // comes out of it in the second.
        const double progress = director->getTransitionProgress();
        CScene* shown = progress < 0.5 ? outgoing : running;
        if (shown) {
            drawTree(shown, toImage, CInherited());
        }
        // Cover rises to 1 at the midpoint and falls again: progress 0.25 gives 0.5, 0.5 gives 1,
        // and 0.75 gives 0.5. The scenes are swapped exactly when the colour hides everything, so
        // the change is not seen.
        const double cover = progress < 0.5 ? progress * 2 : (1 - progress) * 2;
        const CColor3B& fade = director->getTransitionColor();
        cairo_identity_matrix(m_Cairo);
        cairo_set_operator(m_Cairo, CAIRO_OPERATOR_OVER);
        // The clamp keeps the alpha valid if progress ever lies outside 0 to 1.
        cairo_set_source_rgba(m_Cairo, fade.r / 255.0, fade.g / 255.0, fade.b / 255.0,
                              std::clamp(cover, 0.0, 1.0));
        cairo_paint(m_Cairo);
    } else if (running) {
        drawTree(running, toImage, CInherited());
    }
    endFrame();
    return true;
}

// Draws one node and its subtree on a cleared frame, at the place and with the look its ancestors
// give it. The ancestors themselves are not walked, so their position, opacity and colour have to
// be gathered from the parent first.
bool CRenderer::renderNode(CNode* node)
{
    if (!node || !beginFrame()) {
        return false;
    }
    cairo_matrix_t parentToImage = designToImage(m_Width, m_Height);
    CInherited inherited;
    if (CNode* parent = node->getParent()) {
        const cairo_matrix_t world = toCairo(parent->getNodeToWorldTransform());
        const cairo_matrix_t image = parentToImage;
        // The first matrix is applied first: parent space to world, then world to image. Swapping
        // them would scale and flip before the node is placed.
        cairo_matrix_multiply(&parentToImage, &world, &image);
        // Displayed values already include the ancestors above the parent, so one level is enough
        // to start drawTree as if the walk had come from the root.
        inherited.opacity = parent->getDisplayedOpacity();
        inherited.color = parent->getDisplayedColor();
        inherited.cascadeOpacity = parent->isCascadeOpacityEnabled();
        inherited.cascadeColor = parent->isCascadeColorEnabled();
    }
    drawTree(node, parentToImage, inherited);
    endFrame();
    return true;
}

// --- the walk ---

bool CRenderer::isWidgetKind(EKind kind)
{
    // A true result is what permits drawTree to cast the node to CWidget and ask for its clipping.
    // A new kind for a CWidget subclass has to be listed here, or its clipping setting is ignored.
    switch (kind) {
    case EKind::LAYOUT:
    case EKind::IMAGE_VIEW:
    case EKind::BUTTON:
    case EKind::LOADING_BAR:
    case EKind::SLIDER:
    case EKind::TEXT_LABEL:
    case EKind::WIDGET:
        return true;
    default:
        return false;
    }
}

const CRenderer::CKindInfo& CRenderer::kindOf(const CNode* node)
{
    // Finds the kind through a chain of dynamic_casts once per concrete class and remembers it by
    // type, since the question comes up for every visited node. The node must not be null: typeid
    // on a null pointer's target throws.
    const std::type_index type(typeid(*node));
    auto found = m_Kinds.find(type);
    if (found != m_Kinds.end()) {
        return found->second;
    }
    EKind kind = EKind::NODE;
    // The first match wins, so a class must be tested before any of its bases. If CWidget came
    // first, for example, the widget subclasses would all be taken for plain widgets and draw
    // nothing.
    if (dynamic_cast<const CStampSprite*>(node)) {
        kind = EKind::STAMP_SPRITE;
    } else if (dynamic_cast<const CScale9Sprite*>(node)) {
        kind = EKind::SCALE9_SPRITE;
    } else if (dynamic_cast<const CParticleSystem*>(node)) {
        kind = EKind::PARTICLE_SYSTEM;
    } else if (dynamic_cast<const CSprite*>(node)) {
        kind = EKind::SPRITE;
    } else if (dynamic_cast<const CLabelTTF*>(node)) {
        kind = EKind::LABEL;
    } else if (dynamic_cast<const CLayerColor*>(node)) {
        kind = EKind::LAYER_COLOR;
    } else if (dynamic_cast<const CScrollView*>(node)) {
        kind = EKind::SCROLL_VIEW;
    } else if (dynamic_cast<const CButton*>(node)) {
        kind = EKind::BUTTON;
    } else if (dynamic_cast<const CImageView*>(node)) {
        kind = EKind::IMAGE_VIEW;
    } else if (dynamic_cast<const CLoadingBar*>(node)) {
        kind = EKind::LOADING_BAR;
    } else if (dynamic_cast<const CSlider*>(node)) {
        kind = EKind::SLIDER;
    } else if (dynamic_cast<const CTextLabel*>(node)) {
        kind = EKind::TEXT_LABEL;
    } else if (dynamic_cast<const CLayout*>(node)) {
        kind = EKind::LAYOUT;
    } else if (dynamic_cast<const CWidget*>(node)) {
        kind = EKind::WIDGET;
    }
    CKindInfo info;
    info.kind = kind;
    // Kept apart from the kind because being a scissor source is an extra interface that can be
    // combined with any of the kinds.
    info.isScissorSource = dynamic_cast<const CScissorSource*>(node) != nullptr;
    return m_Kinds.emplace(type, info).first->second;
}

// Takes a rectangle in design points, independent of the node's own transform. It leaves both the
// matrix and the clip changed, so the caller saves the context beforehand. Cairo intersects a new
// clip with the current one, so nested clips can narrow the area but not widen it.
void CRenderer::clipToScreenRect(const CRect& rect)
{
    const cairo_matrix_t toImage = designToImage(m_Width, m_Height);
    cairo_set_matrix(m_Cairo, &toImage);
    cairo_rectangle(m_Cairo, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(m_Cairo);
}

// Draws a node and its subtree: children with negative z first, then the node itself, then the
// rest. What a node passes down is its own combined matrix, opacity and colour. All early returns
// come before the first cairo_save, which keeps saves and restores paired.
void CRenderer::drawTree(CNode* node, const cairo_matrix_t& parentToImage, const CInherited& inherited)
{
    if (!node->isVisible()) {
        return;
    }
    const uint8_t own = node->getOpacity();
    // Whether the parent's opacity counts is the parent's choice, carried in inherited. With
    // cascading, 128 under 128 gives 16384 / 255 = 64; without it the node keeps its own 128.
    const uint8_t opacity =
        inherited.cascadeOpacity ? static_cast<uint8_t>(own * inherited.opacity / 255) : own;
    const CColor3B color =
        inherited.cascadeColor ? multiply(node->getColor(), inherited.color) : node->getColor();
    const cairo_matrix_t local = toCairo(node->getNodeToParentTransform());
    cairo_matrix_t matrix;
    // Node space to parent space first, then the parent's way to the image. The result is also the
    // starting matrix for the children.
    cairo_matrix_multiply(&matrix, &local, &parentToImage);
    if (!isUsable(matrix)) {
        return; // scaled to nothing, children included
    }
    const CKindInfo& info = kindOf(node);
    const EKind kind = info.kind;

    // A node of its own screen rectangle clips itself and its subtree.
    CRect screenClip;
    const CScissorSource* scissor =
        info.isScissorSource ? dynamic_cast<const CScissorSource*>(node) : nullptr;
    // Being a scissor source is not enough: it must also hand over a rectangle at the moment, and
    // that rectangle must pass as a clip. Otherwise the subtree is drawn unclipped by it.
    const bool isScreenClipped =
        scissor && scissor->getScissorRect(screenClip) && CScissorClip::isClipRect(screenClip);
    if (isScreenClipped) {
        cairo_save(m_Cairo);
        clipToScreenRect(screenClip);
    }

    CRect clip;
    bool isClipped = false;
    // The second clip is in the node's own space and so follows its position, scale and rotation,
    // unlike the screen rectangle above. Both can be active at once, and then their overlap
    // counts.
    if (kind == EKind::SCROLL_VIEW) {
        const CScrollView* view = static_cast<const CScrollView*>(node);
        if (view->isClippingToBounds()) {
            clip = CRect(0, 0, view->getViewSize().width, view->getViewSize().height);
            isClipped = true;
        }
    } else if (isWidgetKind(kind)) {
        const CWidget* widget = static_cast<const CWidget*>(node);
        if (widget->isClippingEnabled()) {
            clip = CRect(0, 0, widget->getContentSize().width, widget->getContentSize().height);
            isClipped = true;
        }
    }
    if (isClipped) {
        cairo_save(m_Cairo);
        cairo_set_matrix(m_Cairo, &matrix);
        // A negative size would make Cairo draw the rectangle to the other side of the origin;
        // zero makes an empty clip, which hides the contents.
        cairo_rectangle(m_Cairo, clip.origin.x, clip.origin.y, std::max(0.0f, clip.size.width),
                        std::max(0.0f, clip.size.height));
        cairo_clip(m_Cairo);
    }

    // The node's own cascade flags go down with its values, so each child can decide without
    // looking back at its parent.
    const CInherited mine{opacity, color, node->isCascadeOpacityEnabled(), node->isCascadeColorEnabled()};
    const std::vector<CNode*>& children = node->getChildren();
    // The rows of a clipping list that lie outside its view are not drawn.
    const CNode* parent = node->getParent();
    // Row culling applies when this node is the container of a scroll view, so that its children
    // are the rows. Other children of a scroll view, and lists with culling off, draw all their
    // children.
    const CScrollView* list = parent && kindOf(parent).kind == EKind::SCROLL_VIEW
                                  ? static_cast<const CScrollView*>(parent)
                                  : nullptr;
    if (list && (list->getContainer() != node || !list->isCulling())) {
        list = nullptr;
    }
    // Computed once for the whole list: it takes row positions from the container's space to the
    // view's, and does not change between rows.
    const CAffineTransform toView = list ? node->getNodeToParentTransform() : CAffineTransform();
    size_t i = 0;
    // Stops at the first child whose z is zero or more, so the children must be sorted by z. A
    // negative one further back would be drawn in front of the node.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        if (!list || list->isRowInView(children[i], toView)) {
            drawTree(children[i], matrix, mine);
        }
    }
    // Zero opacity skips the node's own picture but not its children, which keep their own opacity
    // when the node does not cascade.
    if (opacity > 0 && kind != EKind::NODE) {
        // Set here and not earlier because the children drawn just before have left their own
        // matrices in the context.
        cairo_set_matrix(m_Cairo, &matrix);
        drawSelf(node, kind, opacity, color);
    }
    for (; i < children.size(); ++i) {
        if (!list || list->isRowInView(children[i], toView)) {
            drawTree(children[i], matrix, mine);
        }
    }

    // Undone in the reverse order of the saves: the inner node clip first, then the screen
    // rectangle.
    if (isClipped) {
        cairo_restore(m_Cairo);
    }
    if (isScreenClipped) {
        cairo_restore(m_Cairo);
    }
}

// Paints one node without its children, in the node's own space with the origin at its bottom
// left. The static casts rest on kind having come from kindOf for this same node. Opacity and
// colour are the combined values from drawTree, not the node's own.
void CRenderer::drawSelf(CNode* node, EKind kind, uint8_t opacity, const CColor3B& color)
{
    switch (kind) {
    case EKind::NODE:
    case EKind::SCROLL_VIEW:
    case EKind::WIDGET:
        break;
    case EKind::SPRITE: {
        CSprite* sprite = static_cast<CSprite*>(node);
        CTexture* texture = sprite->getTexture();
        if (!texture) {
            break;
        }
        // A placeholder gets a labelled box of the node's size; its texture rectangle, flips and
        // blend mode play no part.
        if (texture->isPlaceholder()) {
            drawPlaceholder(texture, sprite->getContentSize(), opacity, color);
        } else {
            drawTexture(texture, sprite->getTextureRect(), sprite->getContentSize(), sprite->isFlipX(),
                        sprite->isFlipY(), opacity, color, sprite->getBlendFunc());
        }
        break;
    }
    case EKind::STAMP_SPRITE: {
        // The sprite's own picture, if it has one, goes below the stamps. Without a texture of its
        // own it still draws them.
        CStampSprite* stamps = static_cast<CStampSprite*>(node);
        if (CTexture* own = stamps->getTexture()) {
            if (own->isPlaceholder()) {
                drawPlaceholder(own, stamps->getContentSize(), opacity, color);
            } else {
                drawTexture(own, stamps->getTextureRect(), stamps->getContentSize(), stamps->isFlipX(),
                            stamps->isFlipY(), opacity, color, stamps->getBlendFunc());
            }
        }
        // Each stamp: its source's picture, unscaled, bottom left at the offset.
        for (const CStampSprite::CStamp& stamp : stamps->getStamps()) {
            // The source lends its texture, rectangle, flips and blend mode, while opacity and
            // colour come from the stamping node. A stamp without a source or texture is passed
            // over.
            CSprite* source = stamp.sprite;
            CTexture* texture = source ? source->getTexture() : nullptr;
            if (!texture) {
                continue;
            }
            const CRect& rect = source->getTextureRect();
            // Saved for each stamp so that offsets count from the node's origin and do not add up
            // from one stamp to the next.
            cairo_save(m_Cairo);
            cairo_translate(m_Cairo, stamp.offset.x, stamp.offset.y);
            if (texture->isPlaceholder()) {
                drawPlaceholder(texture, rect.size, opacity, color);
            } else {
                drawTexture(texture, rect, rect.size, source->isFlipX(), source->isFlipY(), opacity, color,
                            source->getBlendFunc());
            }
            cairo_restore(m_Cairo);
        }
        break;
    }
    case EKind::LABEL: {
        const CLabelTTF* label = static_cast<const CLabelTTF*>(node);
        drawText(label->getLayout(), label->getFontName(), label->getFontSize(), label->getContentSize(),
                 opacity, color);
        break;
    }
    case EKind::LAYER_COLOR: {
        const CLayerColor* layer = static_cast<const CLayerColor*>(node);
        const CSize& size = layer->getContentSize();
        fillBox(CRect(0, 0, size.width, size.height), color, opacity, layer->getBlendFunc());
        break;
    }
    case EKind::LAYOUT: {
        const CLayout* layout = static_cast<const CLayout*>(node);
        const CSize& size = layout->getContentSize();
        if (layout->isBackgroundColorEnabled()) {
            // The background has its own opacity on top of the node's: 128 in a node at 128 gives
            // 64. Its colour is used as it is, without the node's tint.
            const uint8_t alpha = static_cast<uint8_t>(layout->getBackgroundOpacity() * opacity / 255);
            fillBox(CRect(0, 0, size.width, size.height), layout->getBackgroundColor(), alpha, CBlendFunc());
        }
        // Comes after the fill, so transparent parts of the picture show the background colour.
        drawPicture(layout->getBackgroundTexture(), size, opacity, color);
        break;
    }
    case EKind::IMAGE_VIEW: {
        const CImageView* image = static_cast<const CImageView*>(node);
        drawPicture(image->getTexture(), image->getContentSize(), opacity, color);
        break;
    }
    case EKind::BUTTON: {
        const CButton* button = static_cast<const CButton*>(node);
        const CSize& size = button->getContentSize();
        drawPicture(button->getDisplayedTexture(), size, opacity, color);
        if (!button->getTitleText().empty()) {
            // The title is a label of its own over the picture, centred.
            const CTextLayout title = CFontMetrics::getInstance()->layoutText(
                button->getTitleText(), button->getTitleFontName(), button->getTitleFontSize(), CSize(),
                CTextHAlignment::CENTER, CTextVAlignment::CENTER);
            // With cascading off, the title stays fully opaque over a faded picture. This holds
            // down to opacity 1; at 0 drawTree does not call drawSelf at all.
            const uint8_t titleOpacity = button->isCascadeOpacityEnabled() ? opacity : 255;
            const CColor3B titleColor = button->isCascadeColorEnabled()
                                            ? multiply(button->getTitleColor(), color)
                                            : button->getTitleColor();
            cairo_save(m_Cairo);
            // A title 60 wide on a button 200 wide starts at (200 - 60) / 2 = 70. One wider than
            // the button gets a negative offset and sticks out equally on both sides.
            cairo_translate(m_Cairo, (size.width - title.contentSize.width) / 2,
                            (size.height - title.contentSize.height) / 2);
            drawText(title, button->getTitleFontName(), button->getTitleFontSize(), title.contentSize,
                     titleOpacity, titleColor);
            cairo_restore(m_Cairo);
        }
        break;
    }
    case EKind::LOADING_BAR: {
        const CLoadingBar* bar = static_cast<const CLoadingBar*>(node);
        const CRect filled = bar->getFilledRect();
        if (filled.size.width <= 0) {
            break;
        }
        // The bar's picture is painted at full size through a clip on the filled part, so progress
        // uncovers it rather than squeezing it.
        cairo_save(m_Cairo);
        cairo_rectangle(m_Cairo, filled.origin.x, filled.origin.y, filled.size.width, filled.size.height);
        cairo_clip(m_Cairo);
        drawPicture(bar->getTexture(), bar->getContentSize(), opacity, color);
        cairo_restore(m_Cairo);
        break;
    }
    case EKind::SLIDER: {
        const CSlider* slider = static_cast<const CSlider*>(node);
        const CSize& size = slider->getContentSize();
        drawPicture(slider->getBarTexture(), size, opacity, color);
        // Percent to width: 25 percent of a bar 200 wide is 50. The progress picture is clipped to
        // that, as for the loading bar, with the plain bar showing beyond it.
        const float progress = size.width * static_cast<float>(slider->getPercent()) / 100.0f;
        if (progress > 0 && slider->getProgressBarTexture()) {
            cairo_save(m_Cairo);
            cairo_rectangle(m_Cairo, 0, 0, progress, size.height);
            cairo_clip(m_Cairo);
            drawPicture(slider->getProgressBarTexture(), size, opacity, color);
            cairo_restore(m_Cairo);
        }
        if (CTexture* ball = slider->getBallTexture()) {
            const CSize ballSize = ball->getContentSize();
            const CPoint at = slider->getBallPosition();
            cairo_save(m_Cairo);
            // The ball's position is its centre, whereas pictures are drawn from the bottom left:
            // a ball 20 wide at x = 50 starts at 40.
            cairo_translate(m_Cairo, at.x - ballSize.width / 2, at.y - ballSize.height / 2);
            drawPicture(ball, ballSize, opacity, color);
            cairo_restore(m_Cairo);
        }
        break;
    }
    case EKind::TEXT_LABEL: {
        const CTextLabel* label = static_cast<const CTextLabel*>(node);
        drawText(label->getTextLayout(), label->getFontName(), label->getFontSize(), label->getContentSize(),
                 opacity, color);
        break;
    }
    case EKind::SCALE9_SPRITE:
        drawScale9(static_cast<const CScale9Sprite*>(node), opacity, color);
        break;
    case EKind::PARTICLE_SYSTEM:
        drawParticles(static_cast<const CParticleSystem*>(node), opacity, color);
        break;
    }
}

// Paints the picture as separate slices. A slice's source is a rectangle in texture pixels and its
// target one in the node's space, so each slice can stretch by its own amounts.
void CRenderer::drawScale9(const CScale9Sprite* sprite, uint8_t opacity, const CColor3B& color)
{
    CTexture* texture = sprite->getTexture();
    if (!texture) {
        return;
    }
    if (texture->isPlaceholder()) {
        // One labelled box over the whole size, not nine small ones.
        drawPlaceholder(texture, sprite->getContentSize(), opacity, color);
        return;
    }
    for (const CScale9Sprite::CSlice& slice : sprite->getSlices()) {
        cairo_save(m_Cairo);
        cairo_translate(m_Cairo, slice.target.origin.x, slice.target.origin.y);
        // Drawn as a piece and not through drawTexture, because adjoining slices stretch
        // differently and filtering across their borders would show as seams.
        drawTexturePiece(texture, slice.source, slice.target.size, opacity, color, sprite->getBlendFunc());
        cairo_restore(m_Cairo);
    }
}

namespace {

// Particle colours drift every frame; tints are kept in steps of 1/15 so
// that a cloud shares a few dozen tinted copies of its picture instead of
// making new ones each frame.
uint8_t particleChannel(float value, uint8_t system)
{
    // NaN and infinity become 0, since lround on them has no defined result.
    const float clamped = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    // Sixteen steps, 0 to 15, spread over 0 to 255 by the factor 17: 0.5 gives 7.5, rounded to 8,
    // so 136. The system's colour is multiplied in afterwards; it adds no new tints as long as it
    // stays the same.
    const int step = static_cast<int>(std::lround(clamped * 15.0f)) * 17;
    return static_cast<uint8_t>(step * system / 255);
}

} // namespace

// Draws the particles in list order as squares centred on their positions: the whole texture
// stretched over the square if there is a usable one, otherwise a plain tinted box.
void CRenderer::drawParticles(const CParticleSystem* system, uint8_t opacity, const CColor3B& color)
{
    const std::vector<CParticle>& particles = system->getParticles();
    if (particles.empty()) {
        return;
    }
    CTexture* texture = system->getTexture();
    const bool hasPicture = texture && !texture->isPlaceholder() && texture->getPixelsWide() > 0 && texture->getPixelsHigh() > 0;
    const CRect whole = hasPicture ? CRect(0, 0, static_cast<float>(texture->getPixelsWide()),
                                           static_cast<float>(texture->getPixelsHigh()))
                                   : CRect();
    const CBlendFunc& blend = system->getBlendFunc();
    cairo_matrix_t systemMatrix;
    // Kept as the common starting point. Setting it again for each particle takes the place of a
    // save and restore per particle.
    cairo_get_matrix(m_Cairo, &systemMatrix);
    // Hundreds of small squares a frame: filled without anti-aliasing, which
    // costs a fraction of the smooth fill and looks the same at their size.
    const cairo_antialias_t antialias = cairo_get_antialias(m_Cairo);
    cairo_set_antialias(m_Cairo, CAIRO_ANTIALIAS_NONE);
    for (const CParticle& particle : particles) {
        const float size = particle.size;
        const float alpha = std::isfinite(particle.color.a) ? std::clamp(particle.color.a, 0.0f, 1.0f) : 0.0f;
        const uint8_t particleOpacity = static_cast<uint8_t>(std::lround(alpha * opacity));
        // Written as !(size > 0) so that NaN is dropped too. Particles that fade to zero after
        // rounding are skipped before any position or tint is worked out.
        if (!(size > 0) || !std::isfinite(size) || particleOpacity == 0) {
            continue;
        }
        const CPoint at = system->getParticleDrawPosition(particle);
        if (!std::isfinite(at.x) || !std::isfinite(at.y)) {
            continue;
        }
        const CColor3B tint(particleChannel(particle.color.r, color.r), particleChannel(particle.color.g, color.g),
                            particleChannel(particle.color.b, color.b));
        cairo_set_matrix(m_Cairo, &systemMatrix);
        cairo_translate(m_Cairo, at.x, at.y);
        if (particle.spin != 0 && std::isfinite(particle.spin)) {
            // Spins turn clockwise on the screen; this space has y up.
            cairo_rotate(m_Cairo, -particle.spin * M_PI / 180.0);
        }
        // Comes after the rotation, so the square turns about its centre; moved before it, the
        // square would swing around its corner.
        cairo_translate(m_Cairo, -size / 2, -size / 2);
        if (hasPicture) {
            drawTexture(texture, whole, CSize(size, size), false, false, particleOpacity, tint, blend);
        } else {
            fillBox(CRect(0, 0, size, size), tint, particleOpacity, blend);
        }
    }
    // Both settings outlive this call in the context, so they are put back for whatever the walk
    // draws next.
    cairo_set_antialias(m_Cairo, antialias);
    cairo_set_matrix(m_Cairo, &systemMatrix);
}

// --- primitives (in the node's space, the current matrix) ---

void CRenderer::drawPicture(CTexture* texture, const CSize& size, uint8_t opacity, const CColor3B& color)
{
    if (!texture) {
        return;
    }
    if (texture->isPlaceholder()) {
        drawPlaceholder(texture, size, opacity, color);
        return;
    }
    const CSize pixels = texture->getContentSize();
    drawTexture(texture, CRect(0, 0, pixels.width, pixels.height), size, false, false, opacity, color,
                CBlendFunc());
}

void CRenderer::drawTexture(CTexture* texture, const CRect& rect, const CSize& size, bool flipX, bool flipY,
                            uint8_t opacity, const CColor3B& color, const CBlendFunc& blend)
{
    // Checked before the texture is fetched, and required by paintSurface, which divides by the
    // size.
    if (!hasArea(size) || !hasArea(rect.size)) {
        return;
    }
    // The surface comes ready tinted with the colour, so painting has only the opacity left to
    // apply. It is not destroyed here, and the frame number tells the store when it was last
    // wanted.
    cairo_surface_t* surface = m_Textures.getSurface(texture, color, m_DrawingFrame);
    if (!surface) {
        return;
    }
    paintSurface(surface, rect, size, flipX, flipY, opacity, blend);
}

void CRenderer::drawTexturePiece(CTexture* texture, const CRect& rect, const CSize& size, uint8_t opacity,
                                 const CColor3B& color, const CBlendFunc& blend)
{
    if (!hasArea(size) || !hasArea(rect.size)) {
        return;
    }
    cairo_surface_t* surface = m_Textures.getSurface(texture, color, m_DrawingFrame);
    if (!surface) {
        return;
    }
    // Filtering reads only the piece's own pixels: a stretched piece does
    // not bleed its neighbour's colour over its edge.
    cairo_surface_t* piece =
        cairo_surface_create_for_rectangle(surface, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    if (cairo_surface_status(piece) == CAIRO_STATUS_SUCCESS) {
        // The sub-surface has its own origin, so the rectangle starts at 0, 0 here. Beyond its
        // border the pad mode of paintSurface repeats the piece's edge pixels.
        paintSurface(piece, CRect(0, 0, rect.size.width, rect.size.height), size, false, false, opacity, blend);
    }
    // Needed on failure as well, because an error surface is still an object to release. This
    // gives up the piece, not the texture surface below it.
    cairo_surface_destroy(piece);
}

void CRenderer::paintSurface(cairo_surface_t* surface, const CRect& rect, const CSize& size, bool flipX, bool flipY,
                             uint8_t opacity, const CBlendFunc& blend)
{
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    // Bilinear filtering at the rim reaches past the surface. Padding repeats the edge pixels
    // there, where the default would mix in transparency and soften the border.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    // Node space (y up, the rectangle stretched over the box) to texture
    // pixels (y down).
    const double sx = rect.size.width / size.width;
    const double sy = rect.size.height / size.height;
    cairo_matrix_t toTexture;
    // A pattern matrix leads from the drawing space to the picture, the opposite way to a drawing
    // matrix. Take a 32 x 16 rectangle at (10, 20) on a 64 x 32 box: both scales are 0.5, the
    // box's bottom left (0, 0) reads (10, 36) and its top right (64, 32) reads (42, 20). A flip
    // changes the sign on its axis and starts from the opposite edge.
    cairo_matrix_init(&toTexture, flipX ? -sx : sx, 0, 0, flipY ? sy : -sy,
                      rect.origin.x + (flipX ? rect.size.width : 0),
                      rect.origin.y + (flipY ? 0 : rect.size.height));
    cairo_pattern_set_matrix(pattern, &toTexture);

    cairo_set_source(m_Cairo, pattern);
    cairo_set_operator(m_Cairo, operatorFor(blend));
    cairo_rectangle(m_Cairo, 0, 0, size.width, size.height);
    // cairo_fill takes no opacity, so a faded picture goes through a clip and paint_with_alpha
    // instead. The save and restore drop that clip again; left in place it would cut off
    // everything drawn later.
    if (opacity == 255) {
        cairo_fill(m_Cairo);
    } else {
        cairo_save(m_Cairo);
        cairo_clip(m_Cairo);
        cairo_paint_with_alpha(m_Cairo, opacity / 255.0);
        cairo_restore(m_Cairo);
    }
    // The operator is part of the context, and drawText and the placeholder boxes use whatever is
    // set, so a blend mode must not outlast its picture.
    cairo_set_operator(m_Cairo, CAIRO_OPERATOR_OVER);
    // Gives up this function's reference; the context holds its own until another source is set.
    cairo_pattern_destroy(pattern);
}

// Colour and opacity go to Cairo separately and unmultiplied; Cairo does the premultiplying for
// the surface itself.
void CRenderer::fillBox(const CRect& box, const CColor3B& color, uint8_t opacity, const CBlendFunc& blend)
{
    if (opacity == 0 || !hasArea(box.size)) {
        return;
    }
    cairo_set_source_rgba(m_Cairo, color.r / 255.0, color.g / 255.0, color.b / 255.0, opacity / 255.0);
    cairo_set_operator(m_Cairo, operatorFor(blend));
    cairo_rectangle(m_Cairo, box.origin.x, box.origin.y, box.size.width, box.size.height);
    cairo_fill(m_Cairo);
    cairo_set_operator(m_Cairo, CAIRO_OPERATOR_OVER);
}

void CRenderer::drawPlaceholder(const CTexture* texture, const CSize& size, uint8_t opacity,
                                const CColor3B& color)
{
    if (!hasArea(size)) {
        return;
    }
    // A box drawn whole (full opacity, no tint) on whole pixels, unturned,
    // is drawn once per picture and pixel size and copied from then on: the
    // copy composited over the frame gives what drawing its parts over it
    // gives. Other boxes are drawn each time.
    cairo_matrix_t m;
    cairo_get_matrix(m_Cairo, &m);
    const bool plain = opacity == 255 && color.r == 255 && color.g == 255 && color.b == 255;
    // Zero xy and yx mean no rotation or skew, so the box covers an upright rectangle of the
    // image.
    if (plain && m.xy == 0 && m.yx == 0 && m.xx != 0 && m.yy != 0) {
        // The scale may be negative, and y normally is. With yy = -2, y0 = 600 and a height of 50
        // the box runs from 600 up to 500, so its top edge is the smaller value, 500, and it is
        // 100 pixels high.
        const double x0 = std::min(m.x0, m.x0 + m.xx * size.width);
        const double y0 = std::min(m.y0, m.y0 + m.yy * size.height);
        const double w = std::fabs(m.xx * size.width);
        const double h = std::fabs(m.yy * size.height);
        auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-4; };
        if (whole(x0) && whole(y0) && whole(w) && whole(h) && w <= kPlaceholderCopyMaxSide &&
            h <= kPlaceholderCopyMaxSide) {
            // Null means that the copy's surface could not be made; control then falls through to
            // drawing the box directly.
            if (cairo_surface_t* copy = placeholderCopy(texture, size, m, x0, y0,
                                                        static_cast<int>(std::lround(w)),
                                                        static_cast<int>(std::lround(h)))) {
                cairo_save(m_Cairo);
                // One pixel of the copy goes onto one pixel of the image, since the copy was made
                // at the final scale. With the nearest filter, a tiny rounding remainder cannot
                // blur it.
                cairo_identity_matrix(m_Cairo);
                cairo_set_source_surface(m_Cairo, copy, std::round(x0), std::round(y0));
                cairo_pattern_set_filter(cairo_get_source(m_Cairo), CAIRO_FILTER_NEAREST);
                cairo_paint(m_Cairo);
                cairo_restore(m_Cairo);
                return;
            }
        }
    }
    drawPlaceholderBox(m_Cairo, texture, size, opacity, color);
}

// Returns the cached box for this picture, pixel size and scale, drawing it on first use. The
// surface belongs to the cache, so the caller must not destroy it and should paint it at once: a
// later call may empty the cache.
cairo_surface_t* CRenderer::placeholderCopy(const CTexture* texture, const CSize& size, const cairo_matrix_t& m,
                                            double x0, double y0, int width, int height)
{
    char scale[64];
    // The scale belongs in the key next to the pixel size because inset and caption depend on it:
    // 100 pixels can be 50 points at scale 2 or 100 points at scale 1. The position is left out,
    // as the content does not depend on it.
    std::snprintf(scale, sizeof scale, "\n%dx%d@%.6gx%.6g", width, height, m.xx, m.yy);
    const std::string key = texture->getPath() + scale;
    auto found = m_PlaceholderCopies.find(key);
    if (found != m_PlaceholderCopies.end()) {
        return found->second;
    }
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    // Emptied before the new copy is added, so the total stays within the budget and the new copy
    // is not thrown away with the old ones.
    if (m_PlaceholderCopyBytes + bytes > kPlaceholderCopyBytesKept) {
        clearPlaceholderCopies();
    }
    // A new image surface starts fully transparent, so the half-covering fill keeps its alpha and
    // the frame shows through when the copy is painted.
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        return nullptr;
    }
    cairo_t* cr = cairo_create(copy);
    // The frame's matrix, moved so that the box starts at the copy's origin.
    cairo_matrix_t local = m;
    // With y0 = 600 and the box's top at 500, the local offset is 100: the box's bottom falls on
    // row 100 and its top on row 0, which fills a copy 100 high.
    local.x0 -= std::round(x0);
    local.y0 -= std::round(y0);
    cairo_set_matrix(cr, &local);
    drawPlaceholderBox(cr, texture, size, 255, CColor3B(255, 255, 255));
    cairo_destroy(cr);
    cairo_surface_flush(copy);
    m_PlaceholderCopies.emplace(key, copy);
    m_PlaceholderCopyBytes += bytes;
    return copy;
}

// Releases the surfaces before dropping the pointers to them. The byte count is reset along with
// the map; placeholderCopy relies on the two agreeing.
void CRenderer::clearPlaceholderCopies()
{
    for (auto& item : m_PlaceholderCopies) {
        cairo_surface_destroy(item.second);
    }
    m_PlaceholderCopies.clear();
    m_PlaceholderCopyBytes = 0;
}

// Takes the context as an argument because it draws both straight into the frame and into a cached
// copy. The context's matrix must already lead from the box's space to the pixels of whichever it
// is.
void CRenderer::drawPlaceholderBox(cairo_t* cr, const CTexture* texture, const CSize& size, uint8_t opacity,
                                   const CColor3B& color)
{
    const double alpha = opacity / 255.0;
    const double tint[3] = {color.r / 255.0, color.g / 255.0, color.b / 255.0};
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, size.width, size.height);
    cairo_set_source_rgba(cr, kPlaceholderFill[0] * tint[0], kPlaceholderFill[1] * tint[1],
                          kPlaceholderFill[2] * tint[2], kPlaceholderFillAlpha * alpha);
    // The two preserve calls keep the one rectangle for fill, clip and stroke. Cairo stores a path
    // in transformed coordinates, so it stays in place when the matrix is reset below.
    cairo_fill_preserve(cr);
    cairo_clip_preserve(cr);
    // The frame: one image pixel wide whatever the node's scale.
    cairo_identity_matrix(cr);
    // A stroke is centred on its path. Of the two pixels, the clip cuts off the outer one and
    // leaves one inside the box.
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, kPlaceholderLine[0] * tint[0], kPlaceholderLine[1] * tint[1],
                          kPlaceholderLine[2] * tint[2], alpha);
    cairo_stroke(cr);
    // Drops the clip and brings back the box's matrix, which the caption needs for its position
    // and scale.
    cairo_restore(cr);

    const CSize inner(size.width - 2 * kCaptionInset, size.height - 2 * kCaptionInset);
    // The inset takes 4 units off both width and height, so a box no larger than that in either
    // direction keeps its frame but gets no caption.
    if (!hasArea(inner)) {
        return;
    }
    const std::string name = baseName(texture->getPath());
    if (name.empty()) {
        return;
    }
    // The caption's size is kept in image pixels: a one-pixel picture
    // stretched over the screen (a dim) gets a caption, not giant letters.
    cairo_matrix_t toImage;
    cairo_get_matrix(cr, &toImage);
    // The square root of the area factor is an average scale: 2 by 2 gives 2, and 4 by 1 also
    // gives 2. The letters still follow the real matrix, so uneven stretching shows in them.
    const double pixelsPerPoint = std::sqrt(std::fabs(toImage.xx * toImage.yy - toImage.xy * toImage.yx));
    const float perPoint = pixelsPerPoint > 1e-6 ? static_cast<float>(pixelsPerPoint) : 1.0f;
    const float maxSize = kCaptionMaxSize / perPoint;
    // A third of the inner height, held between 6 and 14 image pixels. At scale 2 the limits are 3
    // and 7 units: a height of 12 gives 4, 30 gives 7 and 6 gives 3. The inner min keeps the lower
    // limit from passing the upper one, which clamp does not allow.
    const float fontSize = std::clamp(std::min(maxSize, inner.height / 3), std::min(kCaptionMinSize / perPoint, maxSize),
                                      maxSize);
    // Holds everything that varies between the layouts: name, inner size and font size. The colour
    // is left out because it is applied when painting.
    const std::string key = name + '\n' + std::to_string(inner.width) + 'x' + std::to_string(inner.height) + '@' +
                            std::to_string(fontSize);
    auto found = m_Captions.find(key);
    if (found == m_Captions.end()) {
        found = m_Captions
                    .emplace(key, CFontMetrics::getInstance()->layoutText(name, "unknown", fontSize, inner,
                                                                          CTextHAlignment::CENTER,
                                                                          CTextVAlignment::CENTER))
                    .first;
    }
    cairo_save(cr);
    cairo_translate(cr, kCaptionInset, kCaptionInset);
    CTextPainter::getInstance()->drawLayout(cr, found->second, "unknown", fontSize, inner,
                                            kPlaceholderText[0] * tint[0], kPlaceholderText[1] * tint[1],
                                            kPlaceholderText[2] * tint[2], alpha);
    cairo_restore(cr);
}

// Paints a finished layout in the current matrix and with the current operator. The font name and
// size must be the ones the layout was made with, or glyphs and positions would not match.
void CRenderer::drawText(const CTextLayout& layout, const std::string& fontName, float fontSize,
                         const CSize& box, uint8_t opacity, const CColor3B& color)
{
    CTextPainter::getInstance()->drawLayout(m_Cairo, layout, fontName, fontSize, box, color.r / 255.0,
                                            color.g / 255.0, color.b / 255.0, opacity / 255.0);
}

// --- the last frame ---

const uint8_t* CRenderer::getFrameData() const
{
    // Null until a frame has been finished, so a surface that was created but not completed is not
    // handed out. The memory belongs to the surface: the pointer ends with the next change of size
    // or reset().
    return m_Surface && m_FrameCount > 0 ? cairo_image_surface_get_data(m_Surface) : nullptr;
}

int CRenderer::getFrameStride() const
{
    // Bytes from one row to the next, as Cairo laid them out; 0 without a surface. Step through
    // the rows with this and not with the width.
    return m_Surface ? cairo_image_surface_get_stride(m_Surface) : 0;
}

// Counts x from the left and y from the top of the image, unlike node space. Outside the image, or
// before the first frame, the answer is transparent black, not an error.
CColor4B CRenderer::getPixel(int x, int y) const
{
    const uint8_t* data = getFrameData();
    if (!data || x < 0 || y < 0 || x >= m_Width || y >= m_Height) {
        return CColor4B(0, 0, 0, 0);
    }
    const uint8_t* row = data + static_cast<size_t>(y) * static_cast<size_t>(getFrameStride());
    return unpremultiply(reinterpret_cast<const uint32_t*>(row)[x]);
}

// Converts the frame to tightly packed R, G, B, A bytes, top row first, with plain colours instead
// of premultiplied ones. A 3 x 2 image gives 24 bytes. Without a frame the vector is emptied, so
// no old picture is left in it.
bool CRenderer::copyPixels(std::vector<uint8_t>& rgba) const
{
    const uint8_t* data = getFrameData();
    if (!data) {
        rgba.clear();
        return false;
    }
    rgba.resize(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * 4);
    const size_t stride = static_cast<size_t>(getFrameStride());
    uint8_t* out = rgba.data();
    for (int y = 0; y < m_Height; ++y) {
        // The source advances by the stride and the output by 4 bytes a pixel, so padding at the
        // end of a row, if there is any, is not copied.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < m_Width; ++x, out += 4) {
            const CColor4B c = unpremultiply(row[x]);
            out[0] = c.r;
            out[1] = c.g;
            out[2] = c.b;
            out[3] = c.a;
        }
    }
    return true;
}

// Saves the last finished frame and draws nothing itself; writeSnapshot is the one that renders
// first. False covers a missing frame, an empty path and any failure that Cairo reports.
bool CRenderer::writePNG(const std::string& path) const
{
    if (!hasFrame() || path.empty()) {
        return false;
    }
    return cairo_surface_write_to_png(m_Surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// Returns to the state before the first frame: surface, caches, counters and clear colour. With
// the frame count at 0, getFrameData gives null until a new frame is finished. m_Kinds is kept,
// since the kind of a class does not change while the program runs. Not to be called between
// beginFrame and endFrame, which goes on to use the context.
void CRenderer::reset()
{
    if (m_Cairo) {
        cairo_destroy(m_Cairo);
        m_Cairo = nullptr;
    }
    if (m_Surface) {
        cairo_surface_destroy(m_Surface);
        m_Surface = nullptr;
    }
    m_Width = 0;
    m_Height = 0;
    m_FrameCount = 0;
    m_DrawingFrame = 0;
    m_ClearColor = CColor3B(0, 0, 0);
    m_Textures.clear();
    m_Captions.clear();
    clearPlaceholderCopies();
}
