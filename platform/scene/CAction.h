#pragma once

#include "platform/base/CRef.h"

class CNode;

// Tag of an action that has none.
constexpr int kActionTagInvalid = -1;

// An action changes a node over time. The action manager steps every running
// action once per frame with the frame time, from the frame after the one in
// which it was started; an action whose node is off stage waits.
//
// Timing: an interval action of duration d adds each frame's time to its
// elapsed time and completes on the frame where elapsed >= d (allowing
// kTimeEpsilon); it is then updated with t = 1 exactly. Composite actions
// (sequence, spawn, repeat) place their children on one time line, so the
// time left over when one child ends goes on to the next: two 0.1 s
// children in a sequence end together at 0.2 s. Instant actions run when the
// time line reaches them (at the start of a sequence: on the first step).
class CAction : public CRef {
public:
    CAction() = default;
    ~CAction() override;

    // Called when the action starts on `target` (runAction); composites call
    // it again for every child each time the child begins.
    virtual void startWithTarget(CNode* target);
    // Called once the action is done or removed.
    virtual void stop();
    virtual bool isDone() const { return true; }
    // One frame of `dt` seconds.
    virtual void step(float dt) = 0;
    // Progress t in 0..1 (interval and instant actions).
    virtual void update(float /*t*/) {}

    CNode* getTarget() const { return m_Target; }
    int getTag() const { return m_Tag; }
    void setTag(int tag) { m_Tag = tag; }

    // The composite this action runs in (null at the top).
    CAction* getParentAction() const { return m_ParentAction; }
    void setParentAction(CAction* parent) { m_ParentAction = parent; }
    // True once the top action was stopped or removed (node clean-up,
    // stopAction): call-backs further on in the same step are skipped.
    bool isCancelled() const;
    void setCancelled(bool cancelled = true) { m_isCancelled = cancelled; }

protected:
    CNode* m_Target = nullptr;
    CAction* m_ParentAction = nullptr;
    int m_Tag = kActionTagInvalid;
    bool m_isCancelled = false;
};

// An action with a fixed duration (interval or instant).
class CFiniteTimeAction : public CAction {
public:
    float getDuration() const { return m_Duration; }
    // The opposite action, or null when the kind has none.
    virtual CFiniteTimeAction* reverse() const { return nullptr; }

protected:
    float m_Duration = 0;
};

// Base of the actions that take time.
class CActionInterval : public CFiniteTimeAction {
public:
    bool initWithDuration(float duration);
    void startWithTarget(CNode* target) override;
    bool isDone() const override;
    void step(float dt) override;
    double getElapsed() const { return m_Elapsed; }

protected:
    double m_Elapsed = 0;
};

// Base of the actions that happen at once.
class CActionInstant : public CFiniteTimeAction {
public:
    void startWithTarget(CNode* target) override;
    bool isDone() const override { return m_isDone; }
    void step(float dt) override;

protected:
    bool m_isDone = false;
};
