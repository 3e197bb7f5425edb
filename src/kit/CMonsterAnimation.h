#pragma once

#include "platform/anim/CScissorClip.h"
#include "kit/CAnimationFile.h"
#include "kit/CFadeLayer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Shows one monster from its animation file "monster/battle/n_%d_%02d.ans.lz"
// and runs the small state machine over the file's animations:
//
//   0 idle (loops; with random idle it may turn into 3, 4 or 5),
//   1, 2 a hit: five passes with a red flash fading out, then idle,
//   3 attack and 4 skill, drawn around the attack point: a 0.1 s slide
//     toward it with the idle step frozen, the attack pass, a 0.1 s pause on
//     its last step, its step 0 again, a 0.1 s slide back, then idle,
//   5 a one-pass action (reached through random idle), then idle,
//   above 5 played like idle.
//
// Its owner hears, through notifications whose object is the player:
//   "_cb_ma_%p" when a step with cells that is an attack moment (`fixView` 1)
//     is drawn, in any animation;
//   "_cb_ms_%p" when an attack or skill draws the sound moment of one of its
//     attack moments (two steps before it; `getSoundFrameIndex` tells which);
//   "_cb_mb_%p" when the monster is back at rest after an attack or skill.
//
// A file that cannot be read or parsed leaves the player empty: nothing is
// drawn, no timer runs, no attack moments are known and changes of animation
// do nothing but remember the number.
class CMonsterAnimation : public CFadeLayer, public CAnimationFile, public CScissorSource {
public:
    static constexpr float kStepInterval = 0.1f;
    // The slide toward the attack point and back, and the pause between.
    static constexpr float kMoveDuration = 0.1f;
    static constexpr int kAnimationIdle = 0;
    static constexpr int kAnimationHit = 1;
    static constexpr int kAnimationHitOther = 2;
    static constexpr int kAnimationAttack = 3;
    static constexpr int kAnimationSkill = 4;
    static constexpr int kAnimationAction = 5;
    // Passes of a hit after the first one.
    static constexpr int kHitPasses = 4;

    using CSelector = std::function<void(CRef*)>;

    static CMonsterAnimation* create();
    CMonsterAnimation();
    ~CMonsterAnimation() override;
    bool init() override;

    // Loads the file (the monster path rule), chooses animation `index`
    // (drawn at once), starts the steps when `start`, and learns the attack
    // moments of animations 3 and 4.
    void LoadAnimation(const char* file, int index, bool start, bool randomIdle);

    // Asks for a change of animation (see the class comment).
    void SetAnimationIndex(int index);
    void StartAnimation();
    void StopAnimation();
    // One step; also called directly, with the same effects.
    void DrawAnimation(float dt);

    // Mirrored / flipped; the step is drawn again at once.
    void setFlipX(bool flip);
    void setFlipY(bool flip);
    // The point (in the parent's space) attacks are drawn around.
    void setPositionAttack(const CPoint& point);
    // Moves the player so that the file's eye point lands on `point`.
    void setEyePosition(const CPoint& point);
    // (px, py) of the first cell without a texture (`Ix` -1) of animation 0;
    // (0, 0) when there is none.
    CPoint getEyePosition() const;
    void setClipping(const CRect& rect) { m_ClipRect = rect; }
    // The step numbers of an animation's attack moments, ascending, and
    // their number; null and 0 when there are none.
    std::unique_ptr<int32_t[]> getAttackFrame(int animation, int* count) const;

    template <typename T>
    void setSoundSelector(T* target, void (T::*selector)(CRef*))
    {
        setSoundSelector(static_cast<CRef*>(target), bind(target, selector));
    }
    template <typename T>
    void setAttackSelector(T* target, void (T::*selector)(CRef*))
    {
        setAttackSelector(static_cast<CRef*>(target), bind(target, selector));
    }
    template <typename T>
    void setFinishSelector(T* target, void (T::*selector)(CRef*))
    {
        setFinishSelector(static_cast<CRef*>(target), bind(target, selector));
    }
    void setSoundSelector(CRef* target, CSelector selector);
    void setAttackSelector(CRef* target, CSelector selector);
    void setFinishSelector(CRef* target, CSelector selector);

    void setAttackReversePosition(bool reverse) { m_isAttackReverse = reverse; }
    // While an attack or skill plays: the 0-based number of the sound moment
    // just posted (the column of the kind's sound row); -1 otherwise.
    int getSoundFrameIndex() const;

    std::string getAttackNotificationName() const;
    std::string getSoundNotificationName() const;
    std::string getFinishNotificationName() const;

    void onExit() override;
    void visit() override;
    bool getScissorRect(CRect& rect) const override;

    // Steps of the current animation.
    int GetSDtCountAndPosition() const;
    // The current step's cells.
    std::unique_ptr<CAnimationCell[]> GetElementCDt(int* count) const;
    // How far the player moves when animation `from` gives way to `to`.
    CPoint GetPositionOffset(int from, int to) const;
    // Performs the change asked for last.
    void callbackSetAnimationIndex();
    // The return leg of an attack.
    void callbackSetOriginalPosition();
    // The base point an animation is drawn from; false for a number that
    // keeps the current one.
    static bool getTableBasePoint(int animation, int32_t& x, int32_t& y);

    CPoint m_EyePosition;
    bool m_isPlaying = false;
    int32_t m_AnimationIndex = 0;
    int32_t m_NextAnimationIndex = 0;
    int32_t m_StepIndex = 0;
    int32_t m_StepCount = 0;
    int32_t m_PassCount = 0;
    int32_t m_BaseX = 0;
    int32_t m_BaseY = 0;
    bool m_isRandomIdle = false;
    bool m_isFlipX = false;
    bool m_isFlipY = false;
    bool m_isEyeBase = false;
    bool m_isAttackReverse = true;
    int32_t m_SoundCount[2] = {0, 0};
    int32_t m_AttackFrameCount[2] = {0, 0};
    std::unique_ptr<int32_t[]> m_AttackFrames[2];
    CPoint m_MoveOffset;
    CPoint m_SavedPosition;
    CPoint m_AttackOffset;
    CRect m_ClipRect;
    CRef* m_SoundTarget = nullptr;
    CSelector m_SoundSelector;
    CRef* m_AttackTarget = nullptr;
    CSelector m_AttackSelector;
    CRef* m_FinishTarget = nullptr;
    CSelector m_FinishSelector;
    bool m_isDrawn = false;

private:
    template <typename T>
    static CSelector bind(T* target, void (T::*selector)(CRef*))
    {
        if (target == nullptr || selector == nullptr) {
            return nullptr;
        }
        return [target, selector](CRef* object) { (target->*selector)(object); };
    }
    void setObserver(CRef*& keptTarget, CSelector& keptSelector, CRef* target, CSelector selector,
                     const std::string& name);
    void removeObserver(CRef*& keptTarget, CSelector& keptSelector, const std::string& name);
    CPoint getScaledOffset(const CPoint& offset) const;
    void post(const std::string& name);
};
