#include "platform/scene/CInstantActions.h"

#include "platform/scene/CNode.h"

CCallFunc* CCallFunc::create(std::function<void()> function)
{
    return make<CCallFunc>(nullptr, [f = std::move(function)](CNode*, void*) {
        if (f) {
            f();
        }
    }, nullptr);
}

void CCallFunc::startWithTarget(CNode* target)
{
    CActionInstant::startWithTarget(target);
    m_hasRun = false;
}

void CCallFunc::update(float /*t*/)
{
    if (m_hasRun || isCancelled()) {
        return;
    }
    m_hasRun = true;
    // Copies: the call may release this action (and its node); the locals
    // keep the target and the function alive until the call returns.
    CRefHolder<CRef> target = m_TargetHolder;
    std::function<void(CNode*, void*)> function = m_Function;
    if (function) {
        function(m_Target, m_Data);
    }
}

CShow* CShow::create()
{
    return vcCreate<CShow>();
}

void CShow::update(float /*t*/)
{
    if (m_Target && !isCancelled()) {
        m_Target->setVisible(true);
    }
}

CHide* CHide::create()
{
    return vcCreate<CHide>();
}

void CHide::update(float /*t*/)
{
    if (m_Target && !isCancelled()) {
        m_Target->setVisible(false);
    }
}

CRemoveSelf* CRemoveSelf::create()
{
    return vcCreate<CRemoveSelf>();
}

void CRemoveSelf::update(float /*t*/)
{
    if (m_Target && !isCancelled()) {
        m_Target->removeFromParentAndCleanup(true);
    }
}
