/*
 * Cuts a texture into a three by three grid and works out where each piece lands in a node of
 * another size. init takes the texture from the cache and holds a reference to it until the
 * destructor. getSlices asks getCenterRect for the centre piece, has makeSpan split each axis on
 * its own and crosses the two splits. The pieces are not stored, so each call follows the current
 * insets and content size.
 */
#include "platform/input/CScale9Sprite.h"

#include "platform/files/CTexture.h"
#include "platform/files/CTextureCache.h"

#include <algorithm>

namespace {

// Sizes of the three parts of one side: the picture's and the node's.
struct CSpan {
    float source[3] = {};
    float target[3] = {};
};

// Splits one axis into cap, centre and cap. A picture side of 30 with its centre at 10, 10 long,
// gives a source of 10, 10, 10; a node side of 100 gives a target of 10, 80, 10, and one of 10
// halves the caps to 5, 0, 5.
CSpan makeSpan(float pictureLength, float centreStart, float centreLength, float nodeLength)
{
    CSpan span;
    span.source[0] = centreStart;
    span.source[1] = centreLength;
    span.source[2] = pictureLength - centreStart - centreLength;
    const float caps = span.source[0] + span.source[2];
    if (nodeLength >= caps) {
        span.target[0] = span.source[0];
        span.target[1] = nodeLength - caps;
        span.target[2] = span.source[2];
    } else {
        const float f = caps > 0 ? nodeLength / caps : 0;
        span.target[0] = span.source[0] * f;
        span.target[1] = 0;
        span.target[2] = span.source[2] * f;
    }
    return span;
}

} // namespace

CScale9Sprite* CScale9Sprite::create(const std::string& fileName)
{
    return vcCreate<CScale9Sprite>(fileName, CRect());
}

CScale9Sprite* CScale9Sprite::create(const std::string& fileName, const CRect& capInsets)
{
    return vcCreate<CScale9Sprite>(fileName, capInsets);
}

CScale9Sprite::CScale9Sprite()
{
    m_AnchorPoint = CPoint(0.5f, 0.5f);
    m_isColorNode = true;
}

CScale9Sprite::~CScale9Sprite()
{
    if (m_Texture) {
        m_Texture->release();
    }
}

bool CScale9Sprite::init()
{
    return true;
}

bool CScale9Sprite::init(const std::string& fileName, const CRect& capInsets)
{
    CTexture* texture = CTextureCache::getInstance()->addImage(fileName);
    if (!texture) {
        return false;
    }
    // The cache may release its own reference when the file changes or the entry is removed, so
    // the sprite needs one for itself.
    texture->retain();
    m_Texture = texture;
    m_CapInsets = capInsets;
    m_ContentSize = texture->getContentSize();
    return true;
}

CSize CScale9Sprite::getOriginalSize() const
{
    return m_Texture ? m_Texture->getContentSize() : CSize();
}

void CScale9Sprite::setCapInsets(const CRect& capInsets)
{
    // Stored as given and cut to the picture only in getCenterRect, so getCapInsets returns the
    // uncut values.
    m_CapInsets = capInsets;
}

CRect CScale9Sprite::getCenterRect() const
{
    const CSize picture = getOriginalSize();
    // Only a rectangle that is zero throughout means the thirds: a 90 x 60 picture gives (30, 20,
    // 30, 20).
    if (m_CapInsets == CRect()) {
        return CRect(picture.width / 3, picture.height / 3, picture.width / 3, picture.height / 3);
    }
    const float x = std::clamp(m_CapInsets.origin.x, 0.0f, picture.width);
    const float y = std::clamp(m_CapInsets.origin.y, 0.0f, picture.height);
    // The origin is cut first, so the room left is never negative and the centre cannot pass the
    // picture's edge. With a width of 30, an x of 20 and a width of 15 give 10.
    const float w = std::clamp(m_CapInsets.size.width, 0.0f, picture.width - x);
    const float h = std::clamp(m_CapInsets.size.height, 0.0f, picture.height - y);
    return CRect(x, y, w, h);
}

void CScale9Sprite::setPreferredSize(const CSize& size)
{
    setContentSize(size);
}

void CScale9Sprite::setContentSize(const CSize& size)
{
    // A negative side would otherwise reach makeSpan and turn the caps negative.
    CNode::setContentSize(CSize(std::max(size.width, 0.0f), std::max(size.height, 0.0f)));
}

std::vector<CScale9Sprite::CSlice> CScale9Sprite::getSlices() const
{
    std::vector<CSlice> slices;
    const CSize picture = getOriginalSize();
    const CRect centre = getCenterRect();
    const CSpan across = makeSpan(picture.width, centre.origin.x, centre.size.width, m_ContentSize.width);
    const CSpan down = makeSpan(picture.height, centre.origin.y, centre.size.height, m_ContentSize.height);

    // Rows top to bottom: in the picture y grows downwards, in the node up.
    float sourceY = 0;
    // Starts at the node's top edge and moves down by each row's height: a height of 100 split 10,
    // 80, 10 puts the rows at y 90, 10 and 0.
    float targetTop = m_ContentSize.height;
    for (int row = 0; row < 3; ++row) {
        const float sourceH = down.source[row];
        const float targetH = down.target[row];
        float sourceX = 0;
        float targetX = 0;
        for (int column = 0; column < 3; ++column) {
            const float sourceW = across.source[column];
            const float targetW = across.target[column];
            if (sourceW > 0 && sourceH > 0 && targetW > 0 && targetH > 0) {
                slices.push_back(CSlice{CRect(sourceX, sourceY, sourceW, sourceH),
                                        CRect(targetX, targetTop - targetH, targetW, targetH)});
            }
            // Both positions advance even when the piece was left out, or the pieces after it
            // would shift.
            sourceX += sourceW;
            targetX += targetW;
        }
        sourceY += sourceH;
        targetTop -= targetH;
    }
    return slices;
}
