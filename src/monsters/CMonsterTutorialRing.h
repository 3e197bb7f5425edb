#pragma once

// The pulsing tutorial ring the monster screens put on the button a tutorial
// step wants pressed: "img/Common/tutorial_ring.png" centred on the point,
// drawn with the (one minus destination colour, one) blend, scaling to 1.3
// and back in 0.3 s each way for ever, with z order and tag 0x10000f00.

#include "platform/base/CGeometry.h"

class CNode;

class CMonsterTutorialRing {
public:
    CMonsterTutorialRing() = delete;

    static constexpr int kTag = 0x10000f00;

    // Adds a ring to `parent` at `position` (one ring per parent: an older
    // one goes first).
    static void add(CNode* parent, const CPoint& position);
    static void remove(CNode* parent);
};
