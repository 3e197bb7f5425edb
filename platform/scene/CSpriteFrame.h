#pragma once

#include "platform/base/CGeometry.h"
#include "platform/base/CRef.h"

#include <string>

class CTexture;

// A texture and the rectangle of it (in pixels, origin top left) a sprite
// shows; sprites swap pictures by frame.
class CSpriteFrame : public CRef {
public:
    static CSpriteFrame* create(const std::string& fileName);
    static CSpriteFrame* create(const std::string& fileName, const CRect& rect);
    static CSpriteFrame* createWithTexture(CTexture* texture, const CRect& rect);
    ~CSpriteFrame() override;
    bool init(CTexture* texture, const CRect& rect);

    CTexture* getTexture() const { return m_Texture; }
    const CRect& getRect() const { return m_Rect; }

private:
    CTexture* m_Texture = nullptr;
    CRect m_Rect;
};
