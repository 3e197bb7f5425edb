#pragma once

#include "platform/scene/CLayer.h"

#include <cstdint>

// A layer without a picture of its own whose opacity, when set, is handed to
// each of its direct children that draw with an opacity (sprites, labels,
// menus, colour layers, widgets and other fade layers), so that a group of
// them fades as one. A child that is itself a fade layer passes the value on
// to its own children; plain nodes are skipped, and so is what lies under
// them. The base of the drawn label, the animation players and the battle
// show; message boxes use plain instances as their containers.
class CFadeLayer : public CLayer {
public:
    static CFadeLayer* create();
    CFadeLayer();
    bool init() override;

    uint8_t getOpacity() const override;
    void setOpacity(uint8_t opacity) override;
};
