#pragma once

#include "platform/scene/CSprite.h"

#include <vector>

// A sprite without a picture of its own that shows the pictures of other
// sprites at offsets in its own space. Each stamp is one source sprite's
// picture (its texture, texture rectangle, flips and blend function), drawn
// unscaled and unrotated with its bottom-left corner at the offset, in the
// stamp sprite's colour and displayed opacity; the source's own position,
// scale, rotation, opacity and parent do not matter, and it need not be in
// the tree at all. The same source may be stamped any number of times.
//
// The stamps are drawn where the stamp sprite itself would be drawn (its
// anchor and position place them like the content of any sprite) and in list
// order. The list is kept until it is changed: changing it creates no nodes
// and loads no pictures. Each listed source is retained while it is listed.
class CStampSprite : public CSprite {
public:
    struct CStamp {
        CSprite* sprite = nullptr;
        CPoint offset;
    };

    static CStampSprite* create();
    CStampSprite() = default;
    ~CStampSprite() override;
    CStampSprite(const CStampSprite&) = delete;
    CStampSprite& operator=(const CStampSprite&) = delete;
    bool init() override;

    // A null sprite is ignored.
    void addStamp(CSprite* sprite, const CPoint& offset);
    void removeAllStamps();
    const std::vector<CStamp>& getStamps() const { return m_Stamps; }
    size_t getStampCount() const { return m_Stamps.size(); }

private:
    std::vector<CStamp> m_Stamps;
};
