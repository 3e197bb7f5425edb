/*
 * Plays a monster's animations from a loaded file, drawing one step per tick as child sprites.
 * SetAnimationIndex records the wanted animation and either switches at once or first runs a slide
 * between the idle and attack places; callbackSetAnimationIndex makes the actual switch.
 * DrawAnimation draws the step, posts the attack and sound notifications, moves on and, when a
 * pass ends, chooses what follows. Observers may remove the player during a notification, and
 * onExit unloads the file, so isLoaded is tested again after such calls.
 */
#include "kit/CMonsterAnimation.h"

#include "platform/scene/CInstantActions.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/scene/CNotificationCenter.h"
#include "platform/scene/CSprite.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The player's address in the name keeps the notifications of players that exist at the same time
// apart.
std::string notificationName(const char* prefix, const void* player)
{
    char name[64];
    std::snprintf(name, sizeof name, "%s%p", prefix, player);
    return name;
}

bool isAttack(int animation)
{
    return animation == CMonsterAnimation::kAnimationAttack || animation == CMonsterAnimation::kAnimationSkill;
}

bool isHit(int animation)
{
    return animation == CMonsterAnimation::kAnimationHit || animation == CMonsterAnimation::kAnimationHitOther;
}

} // namespace

CMonsterAnimation* CMonsterAnimation::create()
{
    return vcCreate<CMonsterAnimation>();
}

CMonsterAnimation::CMonsterAnimation() = default;

CMonsterAnimation::~CMonsterAnimation()
{
    // The names contain this address, which a later player may be given, so no registration may
    // outlive the player. After onExit the targets are already null and these calls change
    // nothing.
    removeObserver(m_SoundTarget, m_SoundSelector, getSoundNotificationName());
    removeObserver(m_AttackTarget, m_AttackSelector, getAttackNotificationName());
    removeObserver(m_FinishTarget, m_FinishSelector, getFinishNotificationName());
}

bool CMonsterAnimation::init()
{
    if (!CFadeLayer::init()) {
        return false;
    }
    m_isPlaying = false;
    m_isAttackReverse = true;
    m_AnimationIndex = 0;
    m_NextAnimationIndex = 0;
    return true;
}

std::string CMonsterAnimation::getAttackNotificationName() const
{
    return notificationName("_cb_ma_", this);
}

std::string CMonsterAnimation::getSoundNotificationName() const
{
    return notificationName("_cb_ms_", this);
}

std::string CMonsterAnimation::getFinishNotificationName() const
{
    return notificationName("_cb_mb_", this);
}

// For a number outside the table x and y are left alone, so callers fill them beforehand with the
// base point to fall back on.
bool CMonsterAnimation::getTableBasePoint(int animation, int32_t& x, int32_t& y)
{
    switch (animation) {
    case kAnimationIdle:
    case kAnimationHit:
    case kAnimationHitOther:
        x = 724;
        y = 254;
        return true;
    case kAnimationAttack:
    case kAnimationSkill:
        x = 300;
        y = 414;
        return true;
    case kAnimationAction:
        x = 724;
        y = 414;
        return true;
    default:
        return false;
    }
}

void CMonsterAnimation::LoadAnimation(const char* file, int index, bool start, bool randomIdle)
{
    // When loading fails, the animation number, the random switch and the kept attack frames are
    // not touched here.
    if (!LoadFile(file, CAnimationPathRule::MONSTER)) {
        return;
    }
    SetAnimationIndex(index);
    if (start) {
        StartAnimation();
    }
    m_isRandomIdle = randomIdle;
    for (int k = 0; k < 2; ++k) {
        // The slots are indexed by the distance from kAnimationAttack here and in DrawAnimation,
        // so kAnimationSkill has to be the number right after it.
        m_AttackFrames[k] = getAttackFrame(kAnimationAttack + k, &m_AttackFrameCount[k]);
    }
}

int CMonsterAnimation::GetSDtCountAndPosition() const
{
    return GetSDtCount(m_AnimationIndex);
}

std::unique_ptr<CAnimationCell[]> CMonsterAnimation::GetElementCDt(int* count) const
{
    return CAnimationFile::GetElementCDt(m_AnimationIndex, m_StepIndex, count);
}

// Copies the step numbers into an array the caller owns. Without any steps the result is null and
// `count`, written before that return, is 0.
std::unique_ptr<int32_t[]> CMonsterAnimation::getAttackFrame(int animation, int* count) const
{
    const std::vector<int> steps = GetFixViewSteps(animation);
    if (count != nullptr) {
        *count = static_cast<int>(steps.size());
    }
    if (steps.empty()) {
        return nullptr;
    }
    std::unique_ptr<int32_t[]> frames(new int32_t[steps.size()]);
    for (size_t i = 0; i < steps.size(); ++i) {
        frames[i] = steps[i];
    }
    return frames;
}

void CMonsterAnimation::StartAnimation()
{
    // A player without a file has nothing to step through.
    if (!isLoaded()) {
        return;
    }
    // The flag outlasts a slide, which unschedules the ticks; callbackSetAnimationIndex looks at
    // it to decide whether to schedule them again.
    m_isPlaying = true;
    schedule(&CMonsterAnimation::DrawAnimation, kStepInterval);
}

void CMonsterAnimation::StopAnimation()
{
    m_isPlaying = false;
    unschedule(&CMonsterAnimation::DrawAnimation);
}

void CMonsterAnimation::post(const std::string& name)
{
    CNotificationCenter::getInstance()->postNotification(name, this);
}

void CMonsterAnimation::DrawAnimation(float /*dt*/)
{
    // The owner may remove (and so release) the player inside any of the
    // notifications of this step; it lives until the step is over, and a
    // player that has left the stage meanwhile draws nothing more.
    CRefHolder<CMonsterAnimation> self(this);
    // An observer may switch the animation during a notification. The offset, the tint and the
    // choice at the end of the pass still go by the animation whose cells were fetched here.
    const int animation = m_AnimationIndex;

    int count = 0;
    std::unique_ptr<CAnimationCell[]> cells = GetElementCDt(&count);
    // Children that were there before the first drawn sprite are not ours.
    if (m_isDrawn) {
        removeAllChildren();
    }
    // The step's first cell carries the mark for the attack moment. The notification goes out
    // after the old sprites are removed and before the new ones are drawn.
    if (count > 0 && m_AttackTarget != nullptr && m_AttackSelector && cells[0].fixView == 1) {
        post(getAttackNotificationName());
        if (!isLoaded()) {
            return;
        }
    }
    if (isAttack(animation) && m_SoundTarget != nullptr && m_SoundSelector) {
        const int k = animation - kAnimationAttack;
        const int32_t* frames = m_AttackFrames[k].get();
        for (int i = 0; frames != nullptr && i < m_AttackFrameCount[k]; ++i) {
            // The sound is announced two steps ahead of the attack frame: frame 7 posts at step 5.
            // Frames 0 and 1 have no step two before them and post nothing.
            if (frames[i] - 2 == m_StepIndex) {
                // Counted before posting, so that an observer asking getSoundFrameIndex gets 0 for
                // the first sound of the pass. The break below limits a step to one sound.
                ++m_SoundCount[k];
                post(getSoundNotificationName());
                if (!isLoaded()) {
                    return;
                }
                break;
            }
        }
    }

    CAnimationDrawRule rule;
    rule.baseX = m_BaseX;
    rule.baseY = m_BaseY;
    rule.isFlipX = m_isFlipX;
    rule.isFlipY = m_isFlipY;
    rule.offset = isAttack(animation) ? m_AttackOffset : CPoint();
    rule.opacity = 255;
    rule.isRotationMirrored = true;
    rule.isFlipOnPositiveOnly = true;
    rule.isTinted = isHit(animation);
    if (rule.isTinted) {
        // The tint grows with each pass of the hit animation: pass count 0 gives 0, 4 gives 255,
        // and the clamp below holds higher counts at 255 so the value fits a byte.
        const int level = CAnimationFile::ToInt(m_PassCount * 0.25 * 255);
        rule.tintLevel = static_cast<uint8_t>(level < 0 ? 0 : (level > 255 ? 255 : level));
    }
    for (int i = 0; i < count; ++i) {
        if (DrawCell(this, cells[static_cast<size_t>(i)], rule) != nullptr) {
            m_isDrawn = true;
        }
    }
    cells.reset();

    // A direct call while stopped draws without moving on.
    if (!m_isPlaying) {
        return;
    }
    ++m_StepIndex;
    // Wrapping to 0 is what marks the end of a pass, so with a step count of 0 or 1 each playing
    // draw ends one.
    if (m_StepIndex >= m_StepCount) {
        m_StepIndex = 0;
    }
    if (m_StepIndex != 0) {
        return;
    }
    // A pass has ended.
    m_SoundCount[0] = 0;
    m_SoundCount[1] = 0;
    if (isHit(animation)) {
        // The count starts at 0 and is compared before it is raised, so the hit animation runs
        // kHitPasses + 1 times before idle returns.
        if (m_PassCount >= kHitPasses) {
            SetAnimationIndex(kAnimationIdle);
        } else {
            ++m_PassCount;
        }
    } else if (isAttack(animation) || animation == kAnimationAction) {
        SetAnimationIndex(kAnimationIdle);
    } else if (m_isRandomIdle) {
        if (animation > kAnimationIdle) {
            SetAnimationIndex(kAnimationIdle);
        } else if (animation == kAnimationIdle) {
            // Attack, skill and action each have one chance in six after an idle pass; in the
            // other three cases idle simply runs again from step 0.
            switch (lrand48() % 6) {
            case 0:
                SetAnimationIndex(kAnimationAttack);
                break;
            case 1:
                SetAnimationIndex(kAnimationSkill);
                break;
            case 2:
                SetAnimationIndex(kAnimationAction);
                break;
            default:
                break;
            }
        }
    }
}

// The offset is measured in the player's own space, but the move happens in its parent's: 100
// points at scale 0.5 become a move of 50.
CPoint CMonsterAnimation::getScaledOffset(const CPoint& offset) const
{
    CPoint scaled = offset;
    if (getScaleX() != 1) {
        scaled.x *= getScaleX();
    }
    if (getScaleY() != 1) {
        scaled.y *= getScaleY();
    }
    return scaled;
}

void CMonsterAnimation::SetAnimationIndex(int index)
{
    m_NextAnimationIndex = index;
    // Without a file there is nothing to move or draw: only the number is
    // remembered.
    if (!isLoaded()) {
        return;
    }
    // Remembered before any slide, because callbackSetAnimationIndex puts the player back here.
    // The base point of the new animation then takes over the distance the slide covered.
    m_SavedPosition = getPosition();
    const int current = m_AnimationIndex;
    if (current == kAnimationIdle && isAttack(index)) {
        // The slide toward the attack point, the idle step frozen.
        m_MoveOffset = getScaledOffset(GetPositionOffset(kAnimationIdle, index));
        unschedule(&CMonsterAnimation::DrawAnimation);
        runAction(CSequence::create(CMoveBy::create(kMoveDuration, m_MoveOffset),
                                    CCallFunc::create(this, &CMonsterAnimation::callbackSetAnimationIndex)));
        return;
    }
    if (isAttack(current) && index == kAnimationIdle) {
        if (m_isAttackReverse) {
            // A pause on the attack's last step, then the way back.
            m_MoveOffset = getScaledOffset(GetPositionOffset(current, kAnimationIdle));
            unschedule(&CMonsterAnimation::DrawAnimation);
            // The animation number stays the attack's during the pause and the slide back; the
            // switch to idle comes at the end of the second sequence.
            runAction(CSequence::create(CDelayTime::create(kMoveDuration),
                                        CCallFunc::create(this, &CMonsterAnimation::callbackSetOriginalPosition)));
            return;
        }
        // Without the way back, the position itself takes on the offset from idle to attack, and
        // the switch follows at once.
        m_SavedPosition = getPosition() + GetPositionOffset(kAnimationIdle, current);
    }
    callbackSetAnimationIndex();
}

void CMonsterAnimation::callbackSetOriginalPosition()
{
    CRefHolder<CMonsterAnimation> self(this);
    // Draws the attack once more from the current step, which is 0 after a full pass, before the
    // slide back begins. This can post notifications, hence the check that follows.
    DrawAnimation(0);
    if (!isLoaded()) {
        return;
    }
    runAction(CSequence::create(CMoveBy::create(kMoveDuration, m_MoveOffset),
                                CCallFunc::create(this, &CMonsterAnimation::callbackSetAnimationIndex)));
}

void CMonsterAnimation::callbackSetAnimationIndex()
{
    CRefHolder<CMonsterAnimation> self(this);
    if (!isLoaded()) {
        return;
    }
    const int previous = m_AnimationIndex;
    // The number must be set before the step count, since GetSDtCountAndPosition reads it. Base
    // point and position follow, so that the draw below already uses the new placement.
    m_StepIndex = 0;
    m_AnimationIndex = m_NextAnimationIndex;
    m_StepCount = GetSDtCountAndPosition();
    m_PassCount = 0;
    // A player placed by its eye point keeps its base point while idle.
    if (!(m_isEyeBase && m_AnimationIndex <= kAnimationIdle)) {
        // Starting from the present base point means an animation outside the table keeps it.
        int32_t x = m_BaseX;
        int32_t y = m_BaseY;
        if (getTableBasePoint(m_AnimationIndex, x, y)) {
            m_BaseX = x;
            m_BaseY = y;
        }
    }
    // An attack's slide ends back where it started.
    setPosition(m_SavedPosition);
    // Kept apart from the member because the draw can itself end a pass, or reach an observer, and
    // so switch the animation again.
    const int animation = m_AnimationIndex;
    DrawAnimation(0);
    if (!isLoaded()) {
        return;
    }
    // Removing and adding the tick restarts its interval after the step just drawn, and brings it
    // back when a slide had unscheduled it. A stopped player stays without one.
    unschedule(&CMonsterAnimation::DrawAnimation);
    if (m_isPlaying) {
        schedule(&CMonsterAnimation::DrawAnimation, kStepInterval);
    }
    // Posted last, when the switch is complete, so the observer may start another animation or
    // remove the player. Leaving an attack for anything but idle posts nothing.
    if (isAttack(previous) && animation == kAnimationIdle && m_FinishTarget != nullptr && m_FinishSelector) {
        post(getFinishNotificationName());
    }
}

// Each animation gets an anchor, its base point less its first cell's place, and the offset is the
// difference of the two anchors. From idle to attack, with cells at 0, no attack offset and no
// flip, that is (724 - 300, 254 - 414) = (424, -160). A horizontal flip mirrors the base point and
// the cell's x, so the x becomes -424.
CPoint CMonsterAnimation::GetPositionOffset(int from, int to) const
{
    if (from == to) {
        return CPoint();
    }
    auto anchor = [this](int animation) {
        CAnimationCell cell;
        double px = 0;
        double py = 0;
        if (GetFirstCell(animation, cell)) {
            px = cell.px;
            py = cell.py;
        }
        int32_t baseX = m_BaseX;
        int32_t baseY = m_BaseY;
        getTableBasePoint(animation, baseX, baseY);
        const double bx = m_isFlipX ? -static_cast<double>(baseX) : static_cast<double>(baseX);
        const double by = baseY;
        if (isAttack(animation)) {
            const double ax = m_isFlipX ? bx - m_AttackOffset.x + px : bx - m_AttackOffset.x - px;
            const double ay = by - m_AttackOffset.y - py;
            return CPoint(static_cast<float>(CAnimationFile::ToInt(ax)), static_cast<float>(CAnimationFile::ToInt(ay)));
        }
        const double ax = m_isFlipX ? bx + px : bx - px;
        return CPoint(static_cast<float>(ax), static_cast<float>(by - py));
    };
    return anchor(from) - anchor(to);
}

void CMonsterAnimation::setFlipX(bool flip)
{
    m_isFlipX = flip;
    // The redraw is a normal step: while the player is playing it also moves on to the next step
    // and may post notifications.
    if (isLoaded()) {
        DrawAnimation(0);
    }
}

void CMonsterAnimation::setFlipY(bool flip)
{
    m_isFlipY = flip;
    if (isLoaded()) {
        DrawAnimation(0);
    }
}

void CMonsterAnimation::setPositionAttack(const CPoint& point)
{
    // Stored relative to where the player stands now, so place the player first; moving it later
    // shifts the attack point along with it.
    m_AttackOffset = point - getPosition();
}

CPoint CMonsterAnimation::getEyePosition() const
{
    CAnimationCell cell;
    if (FindCellWithTexture(kAnimationIdle, -1, cell)) {
        return CPoint(static_cast<float>(cell.px), static_cast<float>(cell.py));
    }
    // Also the answer when no matching cell is found, which a caller can't tell from a cell at (0,
    // 0).
    return CPoint();
}

void CMonsterAnimation::setEyePosition(const CPoint& point)
{
    // The base point is read from the idle animation, so a file has to be loaded first; without a
    // matching cell it becomes (0, 0).
    m_isEyeBase = true;
    m_EyePosition = getEyePosition();
    m_BaseX = CAnimationFile::ToInt(m_EyePosition.x);
    m_BaseY = CAnimationFile::ToInt(m_EyePosition.y);
    setPosition(point);
}

int CMonsterAnimation::getSoundFrameIndex() const
{
    if (isAttack(m_AnimationIndex)) {
        // The counter is raised before each sound is posted, so one sound gives 0 and two give 1.
        // Before the first sound of a pass this is -1, the same as outside an attack.
        return m_SoundCount[m_AnimationIndex - kAnimationAttack] - 1;
    }
    return -1;
}

void CMonsterAnimation::setObserver(CRef*& keptTarget, CSelector& keptSelector, CRef* target, CSelector selector,
                                    const std::string& name)
{
    // The old registration goes first, while the kept target still names it; after the assignments
    // below it could no longer be found.
    removeObserver(keptTarget, keptSelector, name);
    keptTarget = target;
    // The kept copy is made before the selector is moved into the notification center.
    // DrawAnimation tests this copy to skip posting when nobody listens.
    keptSelector = selector;
    if (target != nullptr && selector) {
        CNotificationCenter::getInstance()->addObserver(target, std::move(selector), name);
    }
}

void CMonsterAnimation::removeObserver(CRef*& keptTarget, CSelector& keptSelector, const std::string& name)
{
    if (keptTarget != nullptr && keptSelector) {
        CNotificationCenter::getInstance()->removeObserver(keptTarget, name);
    }
    keptTarget = nullptr;
    keptSelector = nullptr;
}

void CMonsterAnimation::setSoundSelector(CRef* target, CSelector selector)
{
    setObserver(m_SoundTarget, m_SoundSelector, target, std::move(selector), getSoundNotificationName());
}

void CMonsterAnimation::setAttackSelector(CRef* target, CSelector selector)
{
    setObserver(m_AttackTarget, m_AttackSelector, target, std::move(selector), getAttackNotificationName());
}

void CMonsterAnimation::setFinishSelector(CRef* target, CSelector selector)
{
    setObserver(m_FinishTarget, m_FinishSelector, target, std::move(selector), getFinishNotificationName());
}

void CMonsterAnimation::onExit()
{
    unscheduleAllSelectors();
    StopAnimation();
    // Unloading makes isLoaded false, which tells a step still running further up the call stack
    // to stop. A player put on stage again needs LoadAnimation and its observers set anew.
    UnloadFile();
    for (int k = 0; k < 2; ++k) {
        m_AttackFrames[k].reset();
        m_AttackFrameCount[k] = 0;
    }
    removeObserver(m_SoundTarget, m_SoundSelector, getSoundNotificationName());
    removeObserver(m_AttackTarget, m_AttackSelector, getAttackNotificationName());
    removeObserver(m_FinishTarget, m_FinishSelector, getFinishNotificationName());
    CFadeLayer::onExit();
}

void CMonsterAnimation::visit()
{
    CScissorScope scissor(m_ClipRect);
    CFadeLayer::visit();
}

bool CMonsterAnimation::getScissorRect(CRect& rect) const
{
    // The rectangle is handed over in either case; the result says whether it counts as a clip.
    rect = m_ClipRect;
    return CScissorClip::isClipRect(m_ClipRect);
}
