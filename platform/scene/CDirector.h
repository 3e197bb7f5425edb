#pragma once

#include "platform/base/CGeometry.h"

#include <cstdint>
#include <vector>

class CLayer;
class CNode;
class CScene;

// The frame loop and the scenes. Everything runs on the main thread.
//
// One frame, `stepFrame(dt)`, in this order:
//   1. the virtual time advances by dt (CClock::advance, a fixed clock only);
//   2. scenes: a finished cross-fade drops the old scene; a pending scene
//      (runWithScene / replaceScene / replaceSceneWithFade) is swapped in;
//   3. the scheduler: timers, per-frame updates, then actions;
//   4. CMainThreadQueue::runPending (HTTP replies are delivered here);
//   5. the visit of the scenes (the outgoing one first during a cross-fade)
//      calling every visible node's `draw` hook; skipped while the animation
//      is stopped;
//   6. the autorelease pool is drained.
// Touches, the back key and life-cycle calls come between frames.
//
// Cross-fade of d seconds swapped in at frame N: the new scene enters
// (onEnter) at step 2 of frame N and the old one keeps running; at step 2
// of the first frame where the fade's time (counted from frame N + 1)
// reaches d, the old scene exits (onExit, clean-up, release). A 0.3 s fade
// at 1/30 s per frame: frames N to N + 8 have both scenes, N + 9 only the
// new one. Touches and the back key are ignored during the fade.
class CDirector {
public:
    enum class CResolutionPolicy { EXACT_FIT };

    static CDirector* getInstance();

    // --- window and design resolution ---
    void setWindowSizeInPixels(float width, float height);
    const CSize& getWindowSizeInPixels() const { return m_WindowSize; }
    void setDesignResolutionSize(float width, float height,
                                 CResolutionPolicy policy = CResolutionPolicy::EXACT_FIT);
    // The design size.
    const CSize& getWinSize() const { return m_DesignSize; }
    CSize getVisibleSize() const { return m_DesignSize; }
    CPoint getVisibleOrigin() const { return CPoint(); }
    // Window pixels (origin top left, y down) to design points (y up).
    CPoint convertWindowToDesign(float x, float y) const;

    // --- frame loop ---
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_AnimationInterval; }
    void setDisplayStats(bool display) { m_isDisplayStats = display; }
    bool isDisplayStats() const { return m_isDisplayStats; }
    // Stopped: frames still run timers, actions and replies but no visits.
    void stopAnimation() { m_isAnimating = false; }
    void startAnimation() { m_isAnimating = true; }
    bool isAnimating() const { return m_isAnimating; }
    // A renderer (a later addition) draws during visits when this is on;
    // without it a visit only calls the draw hooks.
    void setRenderingEnabled(bool enabled) { m_isRenderingEnabled = enabled; }
    bool isRenderingEnabled() const { return m_isRenderingEnabled; }
    void stepFrame(float dt);
    uint64_t getTotalFrames() const { return m_TotalFrames; }
    // Sum of the frame times stepped.
    double getElapsedTime() const { return m_ElapsedTime; }

    // --- scenes (all take effect at the next frame's step 2) ---
    void runWithScene(CScene* scene);
    void replaceScene(CScene* scene);
    void replaceSceneWithFade(CScene* scene, float duration, const CColor3B& color = CColor3B(0, 0, 0));
    // The current scene (during a cross-fade the incoming one); null before
    // the first frame.
    CScene* getRunningScene() const { return m_RunningScene; }
    // The scene fading out, during a cross-fade.
    CScene* getOutgoingScene() const { return m_OutgoingScene; }
    CScene* getPendingScene() const { return m_NextScene; }
    bool isTransitioning() const { return m_OutgoingScene != nullptr; }
    // 0..1 through the cross-fade (the renderer's blend), 1 when none.
    float getTransitionProgress() const;
    const CColor3B& getTransitionColor() const { return m_FadeColor; }

    // --- application ---
    // The host's loop exits; frames do nothing more.
    void end() { m_isEnding = true; }
    bool isEnding() const { return m_isEnding; }
    // The device back key: every keypad-enabled layer on stage, in the order
    // they were registered.
    void dispatchBackKey();
    void addKeypadLayer(CLayer* layer);
    void removeKeypadLayer(CLayer* layer);

    // Tests: drops scenes, timers, actions, touches, keypad layers and
    // observers, drains the pool, and restores the defaults (window and
    // design 640 x 960, 1/30 s, animating, counters 0).
    void reset();

private:
    CDirector() = default;
    void swapScenes();
    void finishTransition();
    void exitScene(CScene* scene);

    CSize m_WindowSize = CSize(640, 960);
    CSize m_DesignSize = CSize(640, 960);
    double m_AnimationInterval = 1.0 / 30;
    bool m_isDisplayStats = false;
    bool m_isAnimating = true;
    bool m_isRenderingEnabled = false;
    bool m_isEnding = false;
    uint64_t m_TotalFrames = 0;
    double m_ElapsedTime = 0;

    CScene* m_RunningScene = nullptr;
    CScene* m_NextScene = nullptr;
    CScene* m_OutgoingScene = nullptr;
    bool m_isNextFade = false;
    float m_NextFadeDuration = 0;
    CColor3B m_FadeColor = CColor3B(0, 0, 0);
    CColor3B m_NextFadeColor = CColor3B(0, 0, 0);
    double m_FadeDuration = 0;
    double m_FadeElapsed = 0;

    std::vector<CLayer*> m_KeypadLayers;
};
