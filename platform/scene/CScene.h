#pragma once

#include "platform/scene/CNode.h"

// The root of what the director shows: window-sized, origin at its position.
class CScene : public CNode {
public:
    static CScene* create();
    CScene();
    bool init() override;
};
