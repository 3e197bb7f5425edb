/*
 * Steps through one animation of a loaded file on a repeating timer, redrawing its children from
 * the file's cells at each tick, then stops and notifies a target. Loading comes first, since
 * choosing an index takes the step count from the file and starting does nothing without one. Each
 * tick reads the step index, base point, flips and opacity from the members. Leaving the stage
 * stops the timer, unloads the file and unregisters the target.
 */
#include "kit/CEffectAnimation.h"

#include "platform/scene/CNotificationCenter.h"
#include "platform/scene/CSprite.h"

#include <cstdio>

CEffectAnimation* CEffectAnimation::create()
{
    return vcCreate<CEffectAnimation>();
}

CEffectAnimation::CEffectAnimation() = default;

CEffectAnimation::~CEffectAnimation()
{
    removeFinishObserver();
}

bool CEffectAnimation::init()
{
    if (!CFadeLayer::init()) {
        return false;
    }
    m_AnimationIndex = 0;
    m_StepIndex = 0;
    m_StepCount = 0;
    m_BaseX = 0;
    m_BaseY = 0;
    m_isFlipX = false;
    m_isFlipY = false;
    m_Opacity = 255;
    m_ClipRect = CRect();
    m_FinishTarget = nullptr;
    m_FinishSelector = nullptr;
    return true;
}

std::string CEffectAnimation::getFinishNotificationName() const
{
    char name[64];
    std::snprintf(name, sizeof name, "_cb_ea_%p", static_cast<const void*>(this));
    return name;
}

void CEffectAnimation::LoadAnimation(const char* file, int index, bool start, CRef* target,
                                     std::function<void(CRef*)> selector)
{
    if (!LoadFile(file, CAnimationPathRule::EFFECT)) {
        return;
    }
    SetAnimationIndex(index);
    if (start) {
        StartAnimation();
    }
    if (target != nullptr && selector) {
        // An earlier target has to be unregistered before its pointer is overwritten, or no record
        // of it would be left to remove it by.
        removeFinishObserver();
        m_FinishTarget = target;
        // This copy has to precede the std::move below; otherwise the member could end up empty
        // and DrawAnimation would post no end.
        m_FinishSelector = selector;
        CNotificationCenter::getInstance()->addObserver(target, std::move(selector), getFinishNotificationName());
    }
}

void CEffectAnimation::SetAnimationIndex(int index)
{
    m_AnimationIndex = index;
    m_StepIndex = 0;
    m_StepCount = GetSDtCountAndPosition();
    // Other indices leave the base point as it was, even if an impact set it before.
    if (index == 0 || index == 1) {
        m_BaseX = kImpactBaseX;
        m_BaseY = kImpactBaseY;
    }
}

int CEffectAnimation::GetSDtCountAndPosition() const
{
    return GetSDtCount(m_AnimationIndex);
}

std::unique_ptr<CAnimationCell[]> CEffectAnimation::GetElementCDt(int* count) const
{
    return CAnimationFile::GetElementCDt(m_AnimationIndex, m_StepIndex, count);
}

void CEffectAnimation::StartAnimation()
{
    // A player without a file has nothing to step through.
    if (!isLoaded()) {
        return;
    }
    schedule(&CEffectAnimation::DrawAnimation, kStepInterval);
}

// The step index is kept, so starting again after a stop midway carries on with the next step not
// yet drawn.
void CEffectAnimation::StopAnimation()
{
    unschedule(&CEffectAnimation::DrawAnimation);
}

bool CEffectAnimation::isAnimationRunning() const
{
    return isScheduled(&CEffectAnimation::DrawAnimation);
}

void CEffectAnimation::DrawAnimation(float /*dt*/)
{
    // The owner may remove (and so release) the player inside the end
    // notification; it lives until this step is over.
    CRefHolder<CEffectAnimation> self(this);

    removeAllChildren();
    int count = 0;
    std::unique_ptr<CAnimationCell[]> cells = GetElementCDt(&count);
    CAnimationDrawRule rule;
    rule.baseX = m_BaseX;
    rule.baseY = m_BaseY;
    rule.isFlipX = m_isFlipX;
    rule.isFlipY = m_isFlipY;
    rule.opacity = m_Opacity;
    for (int i = 0; i < count; ++i) {
        CSprite* sprite = DrawCell(this, cells[static_cast<size_t>(i)], rule);
        if (sprite != nullptr) {
            // The player stands where its last cell does among its siblings.
            setLocalZOrder(sprite->getLocalZOrder());
        }
    }
    cells.reset();

    ++m_StepIndex;
    // With 3 steps the index becomes 1, 2, then 3, which wraps to 0 and marks the end. A count of
    // 0 ends on the first tick.
    if (m_StepIndex >= m_StepCount) {
        m_StepIndex = 0;
    }
    if (m_StepIndex == 0) {
        // Stopping before posting lets the notified owner start the player again from its handler
        // without that being cancelled afterwards.
        StopAnimation();
        if (m_FinishTarget != nullptr && m_FinishSelector) {
            CNotificationCenter::getInstance()->postNotification(getFinishNotificationName(), this);
        }
    }
}

void CEffectAnimation::setOpacity(uint8_t opacity)
{
    CFadeLayer::setOpacity(opacity);
}

// Clearing the target makes a repeated call do nothing, as when the destructor runs after onExit.
void CEffectAnimation::removeFinishObserver()
{
    if (m_FinishTarget != nullptr) {
        CNotificationCenter::getInstance()->removeObserver(m_FinishTarget, getFinishNotificationName());
        m_FinishTarget = nullptr;
        m_FinishSelector = nullptr;
    }
}

void CEffectAnimation::onExit()
{
    unscheduleAllSelectors();
    StopAnimation();
    UnloadFile();
    removeFinishObserver();
    CFadeLayer::onExit();
}

void CEffectAnimation::visit()
{
    CScissorScope scissor(m_ClipRect);
    CFadeLayer::visit();
}

bool CEffectAnimation::getScissorRect(CRect& rect) const
{
    rect = m_ClipRect;
    return CScissorClip::isClipRect(m_ClipRect);
}
