/*
 * Declares the interval actions: movers that change one property of a node, and composites that
 * arrange other actions in time. `init` stores the fixed parameters, `startWithTarget` captures
 * the node's state, and `update(t)` sets the state for progress t, so they must be called in that
 * order. An action holds the state of its current run in its own fields; one object therefore
 * cannot serve two nodes at once, but it can be started again after it ends. The By variants are
 * relative to the node at each start, and `reverse` builds a new action from the stored
 * parameters, not from a run.
 */
#pragma once

#include "platform/base/CGeometry.h"
#include "platform/scene/CAction.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

// The actions that take time. Each is created with `create(duration, ...)`
// (autoreleased) and runs on one node at a time.

class CMoveTo : public CActionInterval {
public:
    static CMoveTo* create(float duration, const CPoint& position);
    bool init(float duration, const CPoint& position);
    void startWithTarget(CNode* target) override;
    void update(float t) override;

protected:
    CPoint m_EndPosition;
    CPoint m_StartPosition;
    // End minus start, worked out at each start.
    CPoint m_Delta;
};

// Moves by an offset from wherever the node is when the action starts.
class CMoveBy : public CActionInterval {
public:
    static CMoveBy* create(float duration, const CPoint& delta);
    bool init(float duration, const CPoint& delta);
    void startWithTarget(CNode* target) override;
    void update(float t) override;
    CFiniteTimeAction* reverse() const override;

protected:
    // Fixed by init, unlike in CMoveTo, which is why this action can be reversed without having
    // run.
    CPoint m_Delta;
    CPoint m_StartPosition;
};

// Scales both axes from their current values to given ones; the one-value form of `create` uses it
// for both.
class CScaleTo : public CActionInterval {
public:
    static CScaleTo* create(float duration, float scale);
    static CScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(CNode* target) override;
    void update(float t) override;

protected:
    // The scales to reach; CScaleBy overwrites them at each start.
    float m_EndX = 1, m_EndY = 1;
    float m_StartX = 1, m_StartY = 1;
};

// Multiplies the scale the node has at the start. It reuses the update of CScaleTo and differs
// just in how the end scales are found.
class CScaleBy : public CScaleTo {
public:
    static CScaleBy* create(float duration, float scale);
    static CScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(CNode* target) override;
    // Scales by 1 / the factors.
    CFiniteTimeAction* reverse() const override;

protected:
    // The factors, kept apart from the end scales so that a restart multiplies again from the new
    // scale.
    float m_ByX = 1, m_ByY = 1;
};

// To an angle in degrees (clockwise), the short way round.
class CRotateTo : public CActionInterval {
public:
    static CRotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(CNode* target) override;
    void update(float t) override;

protected:
    float m_EndAngle = 0;
    float m_StartAngle = 0;
    // The signed turn in degrees, within -180..180, set at each start.
    float m_Delta = 0;
};

// Turns by an angle relative to the start; its sign gives the direction and more than one full
// turn is possible.
class CRotateBy : public CActionInterval {
public:
    static CRotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(CNode* target) override;
    void update(float t) override;
    CFiniteTimeAction* reverse() const override;

protected:
    float m_Delta = 0;
    float m_StartAngle = 0;
};

// From the current opacity to `opacity`.
class CFadeTo : public CActionInterval {
public:
    static CFadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(CNode* target) override;
    void update(float t) override;

protected:
    uint8_t m_EndOpacity = 255;
    // Read from the node at each start.
    uint8_t m_StartOpacity = 255;
};

// From 0 to 255.
class CFadeIn : public CActionInterval {
public:
    static CFadeIn* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    void update(float t) override;
    CFiniteTimeAction* reverse() const override;
};

// From 255 to 0.
class CFadeOut : public CActionInterval {
public:
    static CFadeOut* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    void update(float t) override;
    CFiniteTimeAction* reverse() const override;
};

// From the current colour to `color`.
class CTintTo : public CActionInterval {
public:
    static CTintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    bool init(float duration, const CColor3B& color);
    void startWithTarget(CNode* target) override;
    void update(float t) override;

protected:
    CColor3B m_EndColor;
    CColor3B m_StartColor;
};

// `jumps` hops of `height` while moving by `delta`.
class CJumpBy : public CActionInterval {
public:
    static CJumpBy* create(float duration, const CPoint& delta, float height, int jumps);
    bool init(float duration, const CPoint& delta, float height, int jumps);
    void startWithTarget(CNode* target) override;
    void update(float t) override;
    CFiniteTimeAction* reverse() const override;

protected:
    CPoint m_Delta;
    CPoint m_StartPosition;
    // The peak of each hop above the straight line from start to end.
    float m_Height = 0;
    // At least 1 after init.
    int m_Jumps = 1;
};

// Changes nothing on the node. In a sequence its duration moves the start of the children after
// it.
class CDelayTime : public CActionInterval {
public:
    static CDelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    CFiniteTimeAction* reverse() const override;
};

// Children one after the other on one time line. Null entries are skipped,
// so `create(a, b, nullptr)` works like `create(a, b)`.
class CSequence : public CActionInterval {
public:
    template <typename... A>
    static CSequence* create(A... actions)
    {
        // The cast gives each argument the same type, which the list needs, and turns a bare
        // nullptr into a null action pointer.
        return createWithArray({static_cast<CFiniteTimeAction*>(actions)...});
    }
    static CSequence* createWithArray(const std::vector<CFiniteTimeAction*>& actions);
    ~CSequence() override;
    bool init(const std::vector<CFiniteTimeAction*>& actions);
    void startWithTarget(CNode* target) override;
    void stop() override;
    void update(float t) override;
    CFiniteTimeAction* reverse() const override;

protected:
    // Retained, without nulls, in playing order; fixed after init because m_Starts depends on it.
    std::vector<CFiniteTimeAction*> m_Actions;
    // Start times in seconds on the sequence's time line, one for each entry of m_Actions at the
    // same index.
    std::vector<double> m_Starts;
    // The child that is running or next to start; equal to the number of children when all have
    // finished.
    size_t m_Next = 0;
    // True from the start of child m_Next until it stops; it tells stop() whether there is a child
    // to stop.
    bool m_isChildStarted = false;
};

// Children together; lasts as long as the longest.
class CSpawn : public CActionInterval {
public:
    template <typename... A>
    static CSpawn* create(A... actions)
    {
        return createWithArray({static_cast<CFiniteTimeAction*>(actions)...});
    }
    static CSpawn* createWithArray(const std::vector<CFiniteTimeAction*>& actions);
    ~CSpawn() override;
    bool init(const std::vector<CFiniteTimeAction*>& actions);
    void startWithTarget(CNode* target) override;
    void stop() override;
    void update(float t) override;
    CFiniteTimeAction* reverse() const override;

protected:
    std::vector<CFiniteTimeAction*> m_Actions;
    // One flag for each child at the same index, set once it has been stopped, so that a short
    // child stays untouched while longer ones go on.
    std::vector<bool> m_isFinished;
};

// The inner action `times` times in a row.
class CRepeat : public CActionInterval {
public:
    static CRepeat* create(CFiniteTimeAction* action, unsigned times);
    ~CRepeat() override;
    bool init(CFiniteTimeAction* action, unsigned times);
    void startWithTarget(CNode* target) override;
    void stop() override;
    void update(float t) override;
    CFiniteTimeAction* getInnerAction() const { return m_Inner; }

protected:
    CFiniteTimeAction* m_Inner = nullptr;
    // With 0 the inner action is never started.
    unsigned m_Times = 1;
    // Rounds completed in this run; times the inner duration, it gives the start of the current
    // round.
    unsigned m_Count = 0;
    // True between the inner action's start and stop within a round.
    bool m_isInnerRunning = false;
};

// The inner action over and over until stopped; the time beyond one round's
// end goes on to the next round.
class CRepeatForever : public CAction {
public:
    static CRepeatForever* create(CActionInterval* action);
    ~CRepeatForever() override;
    bool init(CActionInterval* action);
    void startWithTarget(CNode* target) override;
    void stop() override;
    // There is no total duration, so this derives from CAction and not from CActionInterval; it
    // cannot be a child of a sequence or spawn, which take finite actions.
    bool isDone() const override { return false; }
    void step(float dt) override;
    CActionInterval* getInnerAction() const { return m_Inner; }

protected:
    // Retained; an interval action because step needs its elapsed time and duration to find the
    // excess.
    CActionInterval* m_Inner = nullptr;
};
