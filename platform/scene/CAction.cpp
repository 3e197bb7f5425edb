/*
 * Keeps the time of single actions: step() turns elapsed seconds into progress and hands it to the
 * virtual update(). startWithTarget() has to come first, since it resets the state that isDone()
 * reads.
 */
#include "platform/scene/CAction.h"

#include "platform/scene/CScheduler.h"

CAction::~CAction() = default;

void CAction::startWithTarget(CNode* target)
{
    m_Target = target;
}

void CAction::stop()
{
}

bool CAction::isCancelled() const
{
    // A cancel mark on a composite counts for every action nested in it.
    for (const CAction* a = this; a; a = a->m_ParentAction) {
        if (a->m_isCancelled) {
            return true;
        }
    }
    return false;
}

bool CActionInterval::initWithDuration(float duration)
{
    m_Duration = duration > 0 ? duration : 0;
    return true;
}

void CActionInterval::startWithTarget(CNode* target)
{
    CFiniteTimeAction::startWithTarget(target);
    m_Elapsed = 0;
}

bool CActionInterval::isDone() const
{
    return m_Elapsed + kTimeEpsilon >= m_Duration;
}

void CActionInterval::step(float dt)
{
    m_Elapsed += dt > 0 ? static_cast<double>(dt) : 0.0;
    // With duration 2 and 0.5 elapsed, t is 0.25; a zero duration gives 1 at once.
    double t = 1;
    if (m_Duration > 0 && m_Elapsed + kTimeEpsilon < m_Duration) {
        t = m_Elapsed / m_Duration;
    }
    update(static_cast<float>(t));
}

void CActionInstant::startWithTarget(CNode* target)
{
    CFiniteTimeAction::startWithTarget(target);
    m_isDone = false;
}

void CActionInstant::step(float /*dt*/)
{
    m_isDone = true;
    update(1);
}
