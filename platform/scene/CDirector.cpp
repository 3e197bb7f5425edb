/*
 * Runs the frame loop's single step and owns the scenes shown in it. replaceScene() only records a
 * request; swapScenes() carries it out at the start of the next stepFrame(), so a scene is never
 * exchanged in the middle of its own call-backs. During a fade the old scene lives on as
 * m_OutgoingScene beside the running one until finishTransition() exits it. Each of the three
 * scene pointers holds one reference, which moves along with the scene and is given up in
 * exitScene(), or directly for a scene that was never shown.
 */
#include "platform/scene/CDirector.h"

#include "platform/base/CAutoreleasePool.h"
#include "platform/base/CClock.h"
#include "platform/base/CMainThreadQueue.h"
#include "platform/scene/CActionManager.h"
#include "platform/scene/CLayer.h"
#include "platform/scene/CNotificationCenter.h"
#include "platform/scene/CScene.h"
#include "platform/scene/CScheduler.h"
#include "platform/scene/CTouchDispatcher.h"

#include <algorithm>

CDirector* CDirector::getInstance()
{
    // Never destroyed: scenes still running at exit stay reachable.
    static CDirector* director = new CDirector();
    return director;
}

void CDirector::setWindowSizeInPixels(float width, float height)
{
    if (width > 0 && height > 0) {
        m_WindowSize = CSize(width, height);
    }
}

void CDirector::setDesignResolutionSize(float width, float height, CResolutionPolicy /*policy*/)
{
    if (width > 0 && height > 0) {
        m_DesignSize = CSize(width, height);
    }
}

CPoint CDirector::convertWindowToDesign(float x, float y) const
{
    if (m_WindowSize.width <= 0 || m_WindowSize.height <= 0) {
        return CPoint();
    }
    // Window y runs down from the top and design y up from the bottom. With a 640 x 960 window and
    // a 320 x 480 design, (160, 960) becomes (80, 0).
    return CPoint(x * m_DesignSize.width / m_WindowSize.width,
                  (m_WindowSize.height - y) * m_DesignSize.height / m_WindowSize.height);
}

void CDirector::setAnimationInterval(double seconds)
{
    if (seconds > 0) {
        m_AnimationInterval = seconds;
    }
}

// --- scenes ---

void CDirector::runWithScene(CScene* scene)
{
    replaceScene(scene);
}

void CDirector::replaceScene(CScene* scene)
{
    // A repeated request keeps the waiting scene but drops its fade; replaceSceneWithFade() sets
    // the fade again after this returns.
    if (!scene || scene == m_NextScene) {
        m_isNextFade = false;
        return;
    }
    if (scene == m_RunningScene && !m_NextScene) {
        return; // already showing
    }
    // Taken before the old request is released. The reference passes to m_RunningScene in
    // swapScenes().
    scene->retain();
    if (m_NextScene) {
        m_NextScene->release();
    }
    m_NextScene = scene;
    m_isNextFade = false;
}

void CDirector::replaceSceneWithFade(CScene* scene, float duration, const CColor3B& color)
{
    replaceScene(scene);
    if (scene && duration > 0) {
        m_isNextFade = true;
        m_NextFadeDuration = duration;
        m_NextFadeColor = color;
    }
}

float CDirector::getTransitionProgress() const
{
    if (!m_OutgoingScene || m_FadeDuration <= 0) {
        return 1;
    }
    // 0.25 s into a 0.5 s fade gives 0.5; without a fade the result is 1, as for a finished one.
    return static_cast<float>(std::min(1.0, m_FadeElapsed / m_FadeDuration));
}

void CDirector::exitScene(CScene* scene)
{
    if (!scene) {
        return;
    }
    // onExit() is for scenes on stage only, while cleanup() runs either way. The release comes
    // last because it may destroy the scene.
    if (scene->isRunning()) {
        scene->onExit();
    }
    scene->cleanup();
    scene->release();
}

void CDirector::finishTransition()
{
    CScene* old = m_OutgoingScene;
    // Cleared before the scene exits, so code run by its onExit() already finds the fade over.
    m_OutgoingScene = nullptr;
    m_FadeElapsed = 0;
    m_FadeDuration = 0;
    exitScene(old);
    CTouchDispatcher::getInstance()->setDispatchEnabled(true);
}

void CDirector::swapScenes()
{
    if (!m_NextScene) {
        return;
    }
    // A new scene ends a fade still in progress.
    if (m_OutgoingScene) {
        finishTransition();
    }
    CScene* next = m_NextScene;
    // The first scene has nothing to fade from and appears at once.
    const bool fade = m_isNextFade && m_RunningScene;
    // The request is cleared before any scene hook runs, so a replaceScene() made in onEnter() is
    // kept for the next frame.
    m_NextScene = nullptr;
    m_isNextFade = false;
    CScene* old = m_RunningScene;
    m_RunningScene = next;
    if (fade) {
        m_OutgoingScene = old;
        m_FadeDuration = m_NextFadeDuration;
        m_FadeElapsed = 0;
        m_FadeColor = m_NextFadeColor;
        // Touches stay off until finishTransition(), as both scenes are on stage meanwhile.
        CTouchDispatcher::getInstance()->setDispatchEnabled(false);
        next->onEnter();
    } else {
        // Without a fade the old scene leaves completely before the new one enters.
        exitScene(old);
        next->onEnter();
    }
}

// --- frame ---

void CDirector::stepFrame(float dt)
{
    // Once the director is ending, time, timers and drawing stand still and only the pool is
    // emptied.
    if (m_isEnding) {
        CAutoreleasePool::getInstance()->drain();
        return;
    }
    const double frameTime = dt > 0 ? static_cast<double>(dt) : 0.0;
    CMainThreadQueue::getInstance()->beginFrame();
    ++m_TotalFrames;
    m_ElapsedTime += frameTime;
    CClock::advance(frameTime);
    CScheduler* scheduler = CScheduler::getInstance();
    CActionManager* actions = CActionManager::getInstance();
    // From here to endFrame(), newly started actions wait for the next frame, even those started
    // while drawing.
    scheduler->beginFrame();
    actions->beginFrame();

    // Fade time is added before the swap, so a fade that begins in this frame is first drawn at
    // progress 0.
    if (m_OutgoingScene) {
        m_FadeElapsed += frameTime;
        if (m_FadeElapsed + kTimeEpsilon >= m_FadeDuration) {
            finishTransition();
        }
    }
    swapScenes();

    scheduler->update(static_cast<float>(frameTime));
    actions->update(static_cast<float>(frameTime));

    // Replies that arrived before this frame began; one that comes in while
    // the frame runs is delivered at the next.
    CMainThreadQueue::getInstance()->runPostedBeforeFrame();

    if (m_isAnimating) {
        // Held for the visit: a draw hook may replace the scene.
        CScene* outgoing = m_OutgoingScene;
        CScene* running = m_RunningScene;
        if (outgoing) {
            outgoing->retain();
        }
        if (running) {
            running->retain();
        }
        // The outgoing scene is visited first, so the running one comes after it in drawing order.
        if (outgoing) {
            outgoing->visit();
        }
        if (running) {
            running->visit();
        }
        if (running) {
            running->release();
        }
        if (outgoing) {
            outgoing->release();
        }
    }

    scheduler->endFrame();
    actions->endFrame();
    // Drained after the visit, so objects autoreleased earlier in the frame can still be used for
    // drawing.
    CAutoreleasePool::getInstance()->drain();
}

// --- back key ---

void CDirector::addKeypadLayer(CLayer* layer)
{
    // A layer is listed once, so one key press cannot reach it twice.
    if (layer && std::find(m_KeypadLayers.begin(), m_KeypadLayers.end(), layer) == m_KeypadLayers.end()) {
        m_KeypadLayers.push_back(layer);
    }
}

void CDirector::removeKeypadLayer(CLayer* layer)
{
    auto it = std::find(m_KeypadLayers.begin(), m_KeypadLayers.end(), layer);
    if (it != m_KeypadLayers.end()) {
        m_KeypadLayers.erase(it);
    }
}

void CDirector::dispatchBackKey()
{
    // As with touches, the back key is ignored while a fade is running.
    if (m_isEnding || m_OutgoingScene) {
        return;
    }
    // Handlers may change the list, so the loop walks a copy; a layer added by a handler does not
    // get this key press.
    const std::vector<CLayer*> layers = m_KeypadLayers;
    for (CLayer* layer : layers) {
        // Still registered? An earlier handler may have removed it.
        if (std::find(m_KeypadLayers.begin(), m_KeypadLayers.end(), layer) == m_KeypadLayers.end()) {
            continue;
        }
        // The handler may remove the layer from its parent, which could otherwise destroy it
        // during its own call.
        layer->retain();
        layer->keyBackClicked();
        layer->release();
    }
}

// --- tests ---

void CDirector::reset()
{
    CScene* next = m_NextScene;
    CScene* outgoing = m_OutgoingScene;
    CScene* running = m_RunningScene;
    // The pointers are cleared first, so that hooks run by exitScene() find no scene in the
    // director.
    m_NextScene = nullptr;
    m_OutgoingScene = nullptr;
    m_RunningScene = nullptr;
    if (next) {
        // The waiting scene never entered, so it is released without onExit() or cleanup().
        next->release();
    }
    exitScene(outgoing);
    exitScene(running);

    // Done after the scenes have left, to catch what their exit hooks started. Each endFrame()
    // also closes a frame that was still open.
    CActionManager::getInstance()->removeAllActions();
    CActionManager::getInstance()->endFrame();
    CScheduler::getInstance()->unscheduleAll();
    CScheduler::getInstance()->endFrame();
    CTouchDispatcher::getInstance()->reset();
    CNotificationCenter::getInstance()->removeEverything();
    m_KeypadLayers.clear();
    CAutoreleasePool::getInstance()->drain();

    m_WindowSize = CSize(640, 960);
    m_DesignSize = CSize(640, 960);
    m_AnimationInterval = 1.0 / 30;
    m_isDisplayStats = false;
    m_isAnimating = true;
    m_isRenderingEnabled = false;
    m_isEnding = false;
    m_TotalFrames = 0;
    m_ElapsedTime = 0;
    m_isNextFade = false;
    m_FadeDuration = 0;
    m_FadeElapsed = 0;
}
