/*
 * Bends the progress of an inner interval action through a power curve: start and stop are
 * forwarded to it, and each update hands on the curved value in place of the plain one.
 */
#include "platform/scene/CEaseActions.h"

#include <cmath>

CEaseAction::~CEaseAction()
{
    if (m_Inner) {
        m_Inner->setParentAction(nullptr);
        m_Inner->release();
    }
}

bool CEaseAction::init(CActionInterval* action, float rate)
{
    if (!action) {
        return false;
    }
    action->retain();
    action->setParentAction(this);
    m_Inner = action;
    // A rate of zero or less becomes 1, a straight line, which also keeps 1 / m_Rate finite for
    // the ease-out.
    m_Rate = rate > 0 ? rate : 1;
    return initWithDuration(action->getDuration());
}

void CEaseAction::startWithTarget(CNode* target)
{
    CActionInterval::startWithTarget(target);
    m_Inner->startWithTarget(target);
}

void CEaseAction::stop()
{
    m_Inner->stop();
    CActionInterval::stop();
}

CEaseIn* CEaseIn::create(CActionInterval* action, float rate)
{
    return vcCreate<CEaseIn>(action, rate);
}

void CEaseIn::update(float t)
{
    // With rate 2, progress 0.5 becomes 0.25. The end goes on as exactly 1, the value on which
    // inner actions finish.
    m_Inner->update(t >= 1 ? 1.0f : std::pow(t, m_Rate));
}

CFiniteTimeAction* CEaseIn::reverse() const
{
    auto* inner = dynamic_cast<CActionInterval*>(m_Inner->reverse());
    return inner ? CEaseOut::create(inner, m_Rate) : nullptr;
}

CEaseOut* CEaseOut::create(CActionInterval* action, float rate)
{
    return vcCreate<CEaseOut>(action, rate);
}

void CEaseOut::update(float t)
{
    // With rate 2, progress 0.25 becomes 0.5.
    m_Inner->update(t >= 1 ? 1.0f : std::pow(t, 1 / m_Rate));
}

CFiniteTimeAction* CEaseOut::reverse() const
{
    auto* inner = dynamic_cast<CActionInterval*>(m_Inner->reverse());
    return inner ? CEaseIn::create(inner, m_Rate) : nullptr;
}
