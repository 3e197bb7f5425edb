#pragma once

#include "platform/anim/CScissorClip.h"
#include "kit/CAnimationFile.h"
#include "kit/CFadeLayer.h"

#include <cstdint>
#include <functional>
#include <string>

// Plays one animation of an animation file exactly once and then tells its
// owner through the notification "_cb_ea_%p" (the player's address; the
// player is the notification's object), so that the owner can remove it. The
// battle, boss and hunting fights play the impacts of "monster/critical.ans.lz"
// with it: animation 0 for a normal attack, 1 for a skill.
//
// Every 0.1 s the step timer removes the player's children and draws the
// next step: an animation of N steps shows step k at (k + 1) x 0.1 s after
// `StartAnimation` and posts the end right after step N - 1 is drawn; the
// last step stays on screen. After each step the player stands at the
// z-order of the last cell it drew.
//
// A file that cannot be read or parsed leaves the player empty: nothing is
// drawn, no timer runs and the end is never posted.
class CEffectAnimation : public CFadeLayer, public CAnimationFile, public CScissorSource {
public:
    static constexpr float kStepInterval = 0.1f;
    // Where the file's origin lands for the two impacts.
    static constexpr int32_t kImpactBaseX = 710;
    static constexpr int32_t kImpactBaseY = 200;

    static CEffectAnimation* create();
    CEffectAnimation();
    ~CEffectAnimation() override;
    bool init() override;

    // Loads the file, chooses animation `index` and, when `start`, starts
    // the steps. With a target and a selector, the target is registered for
    // "_cb_ea_%p" and told when the animation has played.
    template <typename T>
    void LoadAnimation(const char* file, int index, bool start, T* target, void (T::*selector)(CRef*))
    {
        std::function<void(CRef*)> call;
        if (target != nullptr && selector != nullptr) {
            call = [target, selector](CRef* object) { (target->*selector)(object); };
        }
        LoadAnimation(file, index, start, static_cast<CRef*>(target), std::move(call));
    }
    void LoadAnimation(const char* file, int index, bool start, CRef* target = nullptr,
                       std::function<void(CRef*)> selector = nullptr);

    // Chooses an animation from its first step; animations 0 and 1 (the
    // impacts) move the base point to (710, 200).
    void SetAnimationIndex(int index);
    // The step timer: every 0.1 s, the first 0.1 s from now.
    void StartAnimation();
    void StopAnimation();
    // One step (the timer's call-back).
    void DrawAnimation(float dt);

    // Mirrored horizontally / flipped vertically, from the next step on.
    void setFlipX(bool flip) { m_isFlipX = flip; }
    void setFlipY(bool flip) { m_isFlipY = flip; }
    // Limits the drawing of the player to a rectangle in screen points; one
    // without a width or a height clips nothing.
    void setClipping(const CRect& rect) { m_ClipRect = rect; }
    // The fading layer's opacity, handed to the sprites on screen at once
    // and multiplied into every later step's.
    void setOpacity(uint8_t opacity) override;

    // The notification the end is posted under.
    std::string getFinishNotificationName() const;
    bool isAnimationRunning() const;

    void onExit() override;
    void visit() override;
    bool getScissorRect(CRect& rect) const override;

    // Steps of the current animation.
    int GetSDtCountAndPosition() const;
    // The current step's cells.
    std::unique_ptr<CAnimationCell[]> GetElementCDt(int* count) const;

    int32_t m_AnimationIndex = 0;
    int32_t m_StepIndex = 0;
    int32_t m_StepCount = 0;
    int32_t m_BaseX = 0;
    int32_t m_BaseY = 0;
    bool m_isFlipX = false;
    bool m_isFlipY = false;
    // The player's own opacity is the fading layer's `m_Opacity`: it is what
    // `setOpacity` stores and what every step multiplies in.
    CRect m_ClipRect;
    CRef* m_FinishTarget = nullptr;
    std::function<void(CRef*)> m_FinishSelector;

private:
    void removeFinishObserver();
};
