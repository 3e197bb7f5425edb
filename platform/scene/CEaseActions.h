/*
 * Wrappers that own one interval action and drive it through its `update` with reshaped progress,
 * so it can be a move, a fade or a whole sequence.
 */
#pragma once

#include "platform/scene/CAction.h"

// Eased timing of an inner interval action: t -> t^rate (in) or t^(1/rate)
// (out); same duration.
class CEaseAction : public CActionInterval {
public:
    ~CEaseAction() override;
    bool init(CActionInterval* action, float rate);
    void startWithTarget(CNode* target) override;
    void stop() override;
    CActionInterval* getInnerAction() const { return m_Inner; }

protected:
    // Retained from init to the destructor; start, stop and update use it unchecked.
    CActionInterval* m_Inner = nullptr;
    // The exponent, above 0 after init.
    float m_Rate = 2;
};

class CEaseIn : public CEaseAction {
public:
    static CEaseIn* create(CActionInterval* action, float rate);
    void update(float t) override;
    CFiniteTimeAction* reverse() const override;
};

class CEaseOut : public CEaseAction {
public:
    static CEaseOut* create(CActionInterval* action, float rate);
    void update(float t) override;
    CFiniteTimeAction* reverse() const override;
};
