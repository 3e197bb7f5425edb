#pragma once

// The ring a tutorial step puts around the button it wants pressed:
// "img/Common/tutorial_ring.png" anchored at its centre, drawn with the
// blend (one minus destination colour, one), pulsing for ever between two
// scales (0.3 s each way). Its owner adds it with z order and tag kTag (a
// second ring kSecondTag) and removes it by that tag when the button is
// pressed or the step ends.

#include "platform/scene/CSprite.h"

class CTutorialRing {
public:
    CTutorialRing() = delete;

    static constexpr int kTag = 0x10000f00;
    static constexpr int kSecondTag = 0x10000f01;
    static constexpr const char* kPicture = "img/Common/tutorial_ring.png";

    // A ring at `position`, pulsing from scale `from` to `to` and back
    // (1.0 to 1.3 unless a step says otherwise); null without the picture's
    // sprite.
    static CSprite* create(const CPoint& position, float from = 1.0f, float to = 1.3f);
    // A new ring under `parent` (any earlier one of that tag goes first).
    static CSprite* addTo(CNode* parent, const CPoint& position, int tag = kTag, float from = 1.0f, float to = 1.3f);
};
