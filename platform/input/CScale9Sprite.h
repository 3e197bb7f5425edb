#pragma once

#include "platform/scene/CNode.h"

#include <string>
#include <vector>

class CTexture;

// A stretchable picture: the picture is cut into nine pieces by its cap
// insets, the corners keep their size, the edges stretch along one axis and
// the centre along both, so that a frame or a field background of any size
// keeps crisp borders. Its content size is the preferred size (at first the
// picture's own size).
//
// The cap insets name the centre piece in texture pixels (origin top left,
// as a sprite's texture rectangle); a zero rectangle means the middle third
// of each side. Insets reaching past the picture are cut to it. When the
// preferred size is smaller than the two caps of a side, those caps shrink in
// proportion and the centre of that side vanishes.
//
// The node itself is drawn by the renderer piece by piece (getSlices); it
// has no children of its own and takes opacity and colour like a sprite.
class CScale9Sprite : public CNode {
public:
    // One piece: the part of the picture (texture pixels, origin top left)
    // and where it goes in the node's space (points, origin bottom left).
    struct CSlice {
        CRect source;
        CRect target;
    };

    // An asset name or an absolute path, through the texture cache (a
    // missing picture gives the cache's placeholder, as for sprites).
    static CScale9Sprite* create(const std::string& fileName);
    static CScale9Sprite* create(const std::string& fileName, const CRect& capInsets);
    CScale9Sprite();
    ~CScale9Sprite() override;
    CScale9Sprite(const CScale9Sprite&) = delete;
    CScale9Sprite& operator=(const CScale9Sprite&) = delete;
    bool init() override;
    bool init(const std::string& fileName, const CRect& capInsets);

    CTexture* getTexture() const { return m_Texture; }
    // The picture's own size.
    CSize getOriginalSize() const;

    void setCapInsets(const CRect& capInsets);
    const CRect& getCapInsets() const { return m_CapInsets; }
    // The centre piece actually used (the insets resolved and cut to the
    // picture).
    CRect getCenterRect() const;

    // The preferred size is the content size; negative sides count as 0.
    void setPreferredSize(const CSize& size);
    const CSize& getPreferredSize() const { return m_ContentSize; }
    void setContentSize(const CSize& size) override;

    // The pieces with an area, in drawing order (top row left to right, then
    // the middle row, then the bottom row).
    std::vector<CSlice> getSlices() const;

    void setBlendFunc(const CBlendFunc& blend) { m_BlendFunc = blend; }
    const CBlendFunc& getBlendFunc() const { return m_BlendFunc; }

private:
    CTexture* m_Texture = nullptr;
    CRect m_CapInsets;
    CBlendFunc m_BlendFunc;
};
