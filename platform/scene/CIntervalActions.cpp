/*
 * Implements the timed actions as functions of progress t, from 0 to 1. Starting an action
 * captures the node's present state, and each update computes the new state from that capture and
 * t, so rounding errors do not add up over frames. The composites turn t back into seconds on
 * their own time line and pass each child its own progress; they start and stop the children
 * themselves. Composites retain their children and set a back link to themselves, which is cleared
 * before the release. Repeat-forever is the exception: it has no end to measure progress against
 * and steps its inner action by frame time.
 */
#include "platform/scene/CIntervalActions.h"

#include "platform/scene/CNode.h"
#include "platform/scene/CScheduler.h"

#include <algorithm>
#include <cmath>

namespace {
float lerp(float from, float to, float t)
{
    return from + (to - from) * t;
}

// Interpolates in float and rounds to the nearest value, so 0 to 255 at 0.5 gives 128. The clamp
// keeps a t outside 0..1 from wrapping round in the byte.
uint8_t lerpByte(uint8_t from, uint8_t to, float t)
{
    const float v = lerp(static_cast<float>(from), static_cast<float>(to), t);
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Frees the children of a composite and clears their back links.
void releaseChildren(std::vector<CFiniteTimeAction*>& actions)
{
    for (CFiniteTimeAction* a : actions) {
        // The link goes first because a child that is retained elsewhere lives on after the
        // release and must not point to a destroyed parent.
        a->setParentAction(nullptr);
        a->release();
    }
    actions.clear();
}

bool adoptChildren(CAction* parent, const std::vector<CFiniteTimeAction*>& in,
                   std::vector<CFiniteTimeAction*>& out)
{
    for (CFiniteTimeAction* a : in) {
        if (a) {
            // Balanced by the release in releaseChildren. Skipped null entries leave no gap, so
            // indexes in `out` can differ from those in `in`.
            a->retain();
            a->setParentAction(parent);
            out.push_back(a);
        }
    }
    return true;
}
} // namespace

// --- move ---

CMoveTo* CMoveTo::create(float duration, const CPoint& position)
{
    return vcCreate<CMoveTo>(duration, position);
}

bool CMoveTo::init(float duration, const CPoint& position)
{
    initWithDuration(duration);
    m_EndPosition = position;
    return true;
}

// The path is fixed here, not in init, so the same action started again from another place still
// ends at m_EndPosition.
void CMoveTo::startWithTarget(CNode* target)
{
    CActionInterval::startWithTarget(target);
    m_StartPosition = target->getPosition();
    m_Delta = m_EndPosition - m_StartPosition;
}

void CMoveTo::update(float t)
{
    if (m_Target) {
        // Sets the stored end position itself at the end, as start plus delta can be off by a
        // rounding error.
        m_Target->setPosition(t >= 1 ? m_EndPosition : m_StartPosition + m_Delta * t);
    }
}

CMoveBy* CMoveBy::create(float duration, const CPoint& delta)
{
    return vcCreate<CMoveBy>(duration, delta);
}

bool CMoveBy::init(float duration, const CPoint& delta)
{
    initWithDuration(duration);
    m_Delta = delta;
    return true;
}

// Takes the node's position afresh at each start, so rounds add up: a move by 10 repeated three
// times ends 30 further on.
void CMoveBy::startWithTarget(CNode* target)
{
    CActionInterval::startWithTarget(target);
    m_StartPosition = target->getPosition();
}

void CMoveBy::update(float t)
{
    if (m_Target) {
        m_Target->setPosition(m_StartPosition + m_Delta * t);
    }
}

CFiniteTimeAction* CMoveBy::reverse() const
{
    return CMoveBy::create(m_Duration, CPoint(-m_Delta.x, -m_Delta.y));
}

// --- scale ---

CScaleTo* CScaleTo::create(float duration, float scale)
{
    return vcCreate<CScaleTo>(duration, scale, scale);
}

CScaleTo* CScaleTo::create(float duration, float scaleX, float scaleY)
{
    return vcCreate<CScaleTo>(duration, scaleX, scaleY);
}

bool CScaleTo::init(float duration, float scaleX, float scaleY)
{
    initWithDuration(duration);
    m_EndX = scaleX;
    m_EndY = scaleY;
    return true;
}

void CScaleTo::startWithTarget(CNode* target)
{
    CActionInterval::startWithTarget(target);
    m_StartX = target->getScaleX();
    m_StartY = target->getScaleY();
}

void CScaleTo::update(float t)
{
    if (m_Target) {
        // The end values are set directly so that the last step is exact.
        if (t >= 1) {
            m_Target->setScaleX(m_EndX);
            m_Target->setScaleY(m_EndY);
        } else {
            m_Target->setScaleX(lerp(m_StartX, m_EndX, t));
            m_Target->setScaleY(lerp(m_StartY, m_EndY, t));
        }
    }
}

CScaleBy* CScaleBy::create(float duration, float scale)
{
    return create(duration, scale, scale);
}

// Built by hand because the inherited init knows only end scales; the factors have to be stored as
// well, before the action can start.
CScaleBy* CScaleBy::create(float duration, float scaleX, float scaleY)
{
    CScaleBy* action = new CScaleBy();
    action->init(duration, scaleX, scaleY);
    action->m_ByX = scaleX;
    action->m_ByY = scaleY;
    action->autorelease();
    return action;
}

// Replaces the end scales with ones relative to the node: a start of 2 and a factor of 1.5 give an
// end of 3. This must follow the base call, which reads the start scales.
void CScaleBy::startWithTarget(CNode* target)
{
    CScaleTo::startWithTarget(target);
    m_EndX = m_StartX * m_ByX;
    m_EndY = m_StartY * m_ByY;
}

CFiniteTimeAction* CScaleBy::reverse() const
{
    // A factor of 0 has no inverse; 0 is used so that nothing is divided by zero.
    const float rx = m_ByX != 0 ? 1 / m_ByX : 0;
    const float ry = m_ByY != 0 ? 1 / m_ByY : 0;
    return CScaleBy::create(m_Duration, rx, ry);
}

// --- rotate ---

CRotateTo* CRotateTo::create(float duration, float degrees)
{
    return vcCreate<CRotateTo>(duration, degrees);
}

bool CRotateTo::init(float duration, float degrees)
{
    initWithDuration(duration);
    m_EndAngle = degrees;
    return true;
}

// Finds the signed turn of at most 180 degrees. From 350 to 10 the difference is -340, which is
// below -180, so 360 is added and the node turns by +20, ending at 370. Whole turns in either
// angle are dropped by fmod, which keeps the sign of its first operand; hence both branches.
void CRotateTo::startWithTarget(CNode* target)
{
    CActionInterval::startWithTarget(target);
    m_StartAngle = std::fmod(target->getRotation(), 360.0f);
    m_Delta = std::fmod(m_EndAngle - m_StartAngle, 360.0f);
    if (m_Delta > 180) {
        m_Delta -= 360;
    } else if (m_Delta < -180) {
        m_Delta += 360;
    }
}

void CRotateTo::update(float t)
{
    if (m_Target) {
        m_Target->setRotation(m_StartAngle + m_Delta * t);
    }
}

CRotateBy* CRotateBy::create(float duration, float degrees)
{
    return vcCreate<CRotateBy>(duration, degrees);
}

bool CRotateBy::init(float duration, float degrees)
{
    initWithDuration(duration);
    m_Delta = degrees;
    return true;
}

void CRotateBy::startWithTarget(CNode* target)
{
    CActionInterval::startWithTarget(target);
    m_StartAngle = target->getRotation();
}

void CRotateBy::update(float t)
{
    if (m_Target) {
        // The turn is used as given, without the reduction in CRotateTo: 720 degrees spins the
        // node twice.
        m_Target->setRotation(m_StartAngle + m_Delta * t);
    }
}

CFiniteTimeAction* CRotateBy::reverse() const
{
    return CRotateBy::create(m_Duration, -m_Delta);
}

// --- fade and tint ---

CFadeTo* CFadeTo::create(float duration, uint8_t opacity)
{
    return vcCreate<CFadeTo>(duration, opacity);
}

bool CFadeTo::init(float duration, uint8_t opacity)
{
    initWithDuration(duration);
    m_EndOpacity = opacity;
    return true;
}

void CFadeTo::startWithTarget(CNode* target)
{
    CActionInterval::startWithTarget(target);
    m_StartOpacity = target->getOpacity();
}

void CFadeTo::update(float t)
{
    if (m_Target) {
        m_Target->setOpacity(lerpByte(m_StartOpacity, m_EndOpacity, t));
    }
}

CFadeIn* CFadeIn::create(float duration)
{
    return vcCreate<CFadeIn>(duration);
}

void CFadeIn::update(float t)
{
    if (m_Target) {
        // The current opacity is not read, so a node that is already visible jumps to near 0 at
        // the first update.
        m_Target->setOpacity(lerpByte(0, 255, t));
    }
}

CFiniteTimeAction* CFadeIn::reverse() const
{
    return CFadeOut::create(m_Duration);
}

CFadeOut* CFadeOut::create(float duration)
{
    return vcCreate<CFadeOut>(duration);
}

void CFadeOut::update(float t)
{
    if (m_Target) {
        m_Target->setOpacity(lerpByte(255, 0, t));
    }
}

CFiniteTimeAction* CFadeOut::reverse() const
{
    return CFadeIn::create(m_Duration);
}

CTintTo* CTintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b)
{
    return vcCreate<CTintTo>(duration, CColor3B(r, g, b));
}

bool CTintTo::init(float duration, const CColor3B& color)
{
    initWithDuration(duration);
    m_EndColor = color;
    return true;
}

void CTintTo::startWithTarget(CNode* target)
{
    CActionInterval::startWithTarget(target);
    m_StartColor = target->getColor();
}

void CTintTo::update(float t)
{
    if (m_Target) {
        m_Target->setColor(CColor3B(lerpByte(m_StartColor.r, m_EndColor.r, t),
                                    lerpByte(m_StartColor.g, m_EndColor.g, t),
                                    lerpByte(m_StartColor.b, m_EndColor.b, t)));
    }
}

// --- jump and delay ---

CJumpBy* CJumpBy::create(float duration, const CPoint& delta, float height, int jumps)
{
    return vcCreate<CJumpBy>(duration, delta, height, jumps);
}

bool CJumpBy::init(float duration, const CPoint& delta, float height, int jumps)
{
    initWithDuration(duration);
    m_Delta = delta;
    m_Height = height;
    // At least one hop, so that t * m_Jumps covers a full arc.
    m_Jumps = jumps > 0 ? jumps : 1;
    return true;
}

void CJumpBy::startWithTarget(CNode* target)
{
    CActionInterval::startWithTarget(target);
    m_StartPosition = target->getPosition();
}

void CJumpBy::update(float t)
{
    if (!m_Target) {
        return;
    }
    // At t = 1 the node stands at the end of the last arc; setting the sum directly avoids the
    // rounding of the arc formula.
    if (t >= 1) {
        m_Target->setPosition(m_StartPosition + m_Delta);
        return;
    }
    // The progress within the current hop. 4 * frac * (1 - frac) is a parabola that is 0 at both
    // ends and 1 in the middle. With 2 jumps, height 100 and a delta y of 40, t = 0.25 gives frac
    // 0.5 and y = 100 + 10 = 110; at t = 0.5 frac is 0 and y is 20, on the straight line.
    const float frac = std::fmod(t * static_cast<float>(m_Jumps), 1.0f);
    const float y = m_Height * 4 * frac * (1 - frac) + m_Delta.y * t;
    m_Target->setPosition(m_StartPosition + CPoint(m_Delta.x * t, y));
}

CFiniteTimeAction* CJumpBy::reverse() const
{
    return CJumpBy::create(m_Duration, CPoint(-m_Delta.x, -m_Delta.y), m_Height, m_Jumps);
}

CDelayTime* CDelayTime::create(float duration)
{
    return vcCreate<CDelayTime>(duration);
}

CFiniteTimeAction* CDelayTime::reverse() const
{
    return CDelayTime::create(m_Duration);
}

// --- sequence ---

CSequence* CSequence::createWithArray(const std::vector<CFiniteTimeAction*>& actions)
{
    return vcCreate<CSequence>(actions);
}

CSequence::~CSequence()
{
    releaseChildren(m_Actions);
}

// Gives each child its start time as the sum of the durations before it. Durations of 0.5, 0 and 1
// give starts 0, 0.5 and 0.5 and a total of 1.5. The sum is kept in double so that long lists do
// not drift. An empty list gives a sequence of length 0.
bool CSequence::init(const std::vector<CFiniteTimeAction*>& actions)
{
    adoptChildren(this, actions, m_Actions);
    double total = 0;
    for (CFiniteTimeAction* a : m_Actions) {
        m_Starts.push_back(total);
        total += a->getDuration();
    }
    initWithDuration(static_cast<float>(total));
    return true;
}

void CSequence::startWithTarget(CNode* target)
{
    CActionInterval::startWithTarget(target);
    // Rewinds to the first child, which lets a repeat run the sequence again.
    m_Next = 0;
    m_isChildStarted = false;
}

void CSequence::stop()
{
    // Just the child in progress needs stopping: earlier ones were stopped as they finished, later
    // ones have not started.
    if (m_isChildStarted && m_Next < m_Actions.size()) {
        m_Actions[m_Next]->stop();
    }
    m_isChildStarted = false;
    CActionInterval::stop();
}

// One call can finish several children, so a long frame skips none. With durations 0.5, 0 and 1, t
// = 0.5 is 0.75 s: the first child gets its final update, the instant runs, and the third starts
// and gets 0.25. A child starts only when its turn comes, so it captures the node as the children
// before it left it.
void CSequence::update(float t)
{
    // The position on the sequence's time line; children before it finish
    // (and instants on it run) in order.
    const double now = t >= 1 ? static_cast<double>(m_Duration) : static_cast<double>(t) * m_Duration;
    while (m_Next < m_Actions.size()) {
        CFiniteTimeAction* child = m_Actions[m_Next];
        const double start = m_Starts[m_Next];
        const double duration = child->getDuration();
        if (!m_isChildStarted) {
            // At t = 1 the start time is not compared, so rounding cannot leave the last children
            // out.
            if (t < 1 && now + kTimeEpsilon < start) {
                return;
            }
            child->startWithTarget(m_Target);
            m_isChildStarted = true;
        }
        // The epsilon lets a child end on the frame that reaches its end but for rounding. The
        // duration test also keeps zero-length children away from the division below.
        if (t >= 1 || duration <= 0 || now + kTimeEpsilon >= start + duration) {
            child->update(1);
            child->stop();
            m_isChildStarted = false;
            ++m_Next;
            // The final update may have been a call-back that stopped this sequence; no further
            // child may start then.
            if (isCancelled()) {
                return;
            }
            continue;
        }
        child->update(static_cast<float>(std::clamp((now - start) / duration, 0.0, 1.0)));
        return;
    }
}

CFiniteTimeAction* CSequence::reverse() const
{
    std::vector<CFiniteTimeAction*> reversed;
    for (auto it = m_Actions.rbegin(); it != m_Actions.rend(); ++it) {
        CFiniteTimeAction* r = (*it)->reverse();
        // One child without a reverse makes the whole result null, as leaving it out would change
        // the motion.
        if (!r) {
            return nullptr;
        }
        reversed.push_back(r);
    }
    return createWithArray(reversed);
}

// --- spawn ---

CSpawn* CSpawn::createWithArray(const std::vector<CFiniteTimeAction*>& actions)
{
    return vcCreate<CSpawn>(actions);
}

CSpawn::~CSpawn()
{
    releaseChildren(m_Actions);
}

bool CSpawn::init(const std::vector<CFiniteTimeAction*>& actions)
{
    adoptChildren(this, actions, m_Actions);
    float longest = 0;
    for (CFiniteTimeAction* a : m_Actions) {
        longest = std::max(longest, a->getDuration());
    }
    initWithDuration(longest);
    m_isFinished.assign(m_Actions.size(), false);
    return true;
}

void CSpawn::startWithTarget(CNode* target)
{
    CActionInterval::startWithTarget(target);
    // Cleared at each start so that a repeated spawn runs its children again.
    m_isFinished.assign(m_Actions.size(), false);
    for (CFiniteTimeAction* a : m_Actions) {
        a->startWithTarget(target);
    }
}

void CSpawn::stop()
{
    for (size_t i = 0; i < m_Actions.size(); ++i) {
        // Children that ended early were already stopped in update and are not stopped twice.
        if (!m_isFinished[i]) {
            m_Actions[i]->stop();
            m_isFinished[i] = true;
        }
    }
    CActionInterval::stop();
}

// Converts to seconds because each child has its own length. With children of 1 s and 2 s, t =
// 0.25 is 0.5 s and gives them 0.5 and 0.25; at t = 0.75 the first gets its final update and
// stops, while the second gets 0.75.
void CSpawn::update(float t)
{
    const double now = t >= 1 ? static_cast<double>(m_Duration) : static_cast<double>(t) * m_Duration;
    for (size_t i = 0; i < m_Actions.size(); ++i) {
        if (m_isFinished[i]) {
            continue;
        }
        CFiniteTimeAction* child = m_Actions[i];
        const double duration = child->getDuration();
        if (t >= 1 || duration <= 0 || now + kTimeEpsilon >= duration) {
            child->update(1);
            child->stop();
            m_isFinished[i] = true;
            // A child's last update can stop the whole spawn; the remaining children are then left
            // alone.
            if (isCancelled()) {
                return;
            }
        } else {
            child->update(static_cast<float>(now / duration));
        }
    }
}

CFiniteTimeAction* CSpawn::reverse() const
{
    std::vector<CFiniteTimeAction*> reversed;
    for (CFiniteTimeAction* a : m_Actions) {
        CFiniteTimeAction* r = a->reverse();
        if (!r) {
            return nullptr;
        }
        reversed.push_back(r);
    }
    return createWithArray(reversed);
}

// --- repeat ---

CRepeat* CRepeat::create(CFiniteTimeAction* action, unsigned times)
{
    return vcCreate<CRepeat>(action, times);
}

CRepeat::~CRepeat()
{
    if (m_Inner) {
        m_Inner->setParentAction(nullptr);
        m_Inner->release();
    }
}

bool CRepeat::init(CFiniteTimeAction* action, unsigned times)
{
    if (!action) {
        return false;
    }
    action->retain();
    action->setParentAction(this);
    m_Inner = action;
    m_Times = times;
    // Multiplied in double and narrowed once. With `times` 0 the duration is 0 and update never
    // starts the inner action.
    initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
    return true;
}

void CRepeat::startWithTarget(CNode* target)
{
    CActionInterval::startWithTarget(target);
    m_Count = 0;
    m_isInnerRunning = false;
}

void CRepeat::stop()
{
    if (m_isInnerRunning) {
        m_Inner->stop();
        m_isInnerRunning = false;
    }
    CActionInterval::stop();
}

// Plays as many rounds as the time covers, each with its own start, final update and stop. An
// inner action of 0.5 s repeated 3 times lasts 1.5 s; t = 0.5 is 0.75 s, which finishes round 0
// and puts round 1 at 0.5.
void CRepeat::update(float t)
{
    const double now = t >= 1 ? static_cast<double>(m_Duration) : static_cast<double>(t) * m_Duration;
    const double round = m_Inner->getDuration();
    while (m_Count < m_Times) {
        if (!m_isInnerRunning) {
            m_Inner->startWithTarget(m_Target);
            m_isInnerRunning = true;
        }
        const double start = round * m_Count;
        // A zero-length inner action passes this test each time, so all its rounds run within one
        // update.
        if (t >= 1 || round <= 0 || now + kTimeEpsilon >= start + round) {
            m_Inner->update(1);
            m_Inner->stop();
            m_isInnerRunning = false;
            ++m_Count;
            // Leaves before another round starts if the inner action's last update stopped this
            // repeat.
            if (isCancelled()) {
                return;
            }
            continue;
        }
        m_Inner->update(static_cast<float>(std::clamp((now - start) / round, 0.0, 1.0)));
        return;
    }
}

// --- repeat forever ---

CRepeatForever* CRepeatForever::create(CActionInterval* action)
{
    return vcCreate<CRepeatForever>(action);
}

CRepeatForever::~CRepeatForever()
{
    if (m_Inner) {
        m_Inner->setParentAction(nullptr);
        m_Inner->release();
    }
}

bool CRepeatForever::init(CActionInterval* action)
{
    if (!action) {
        return false;
    }
    action->retain();
    action->setParentAction(this);
    m_Inner = action;
    return true;
}

void CRepeatForever::startWithTarget(CNode* target)
{
    // Starts the inner action as well, since step drives it directly and relies on its elapsed
    // time.
    CAction::startWithTarget(target);
    m_Inner->startWithTarget(target);
}

void CRepeatForever::stop()
{
    m_Inner->stop();
    CAction::stop();
}

void CRepeatForever::step(float dt)
{
    m_Inner->step(dt);
    // Cancellation is tested after the step because the inner action may hold a call-back that
    // stops this one; restarting it then would bring a stopped action back to life.
    if (isCancelled() || !m_Inner->isDone()) {
        return;
    }
    // Read before the restart. If a round of 1 s has reached 1.02 s, the remaining 0.02 s is
    // stepped into the new round, so the loop keeps time whatever the frame length.
    const double over = m_Inner->getElapsed() - m_Inner->getDuration();
    m_Inner->stop();
    m_Inner->startWithTarget(m_Target);
    // One carry per frame: a zero-length round runs once a frame.
    if (over > kTimeEpsilon && m_Inner->getDuration() > 0) {
        m_Inner->step(static_cast<float>(over));
    }
}
