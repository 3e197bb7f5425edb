/*
 * Drives the director frame by frame and checks scene swaps, cross-fades, back-key delivery, the
 * order of work inside a frame and a full reset. Logged scenes write their enter and exit with the
 * frame number, and the tests compare those lines with expected ones. A scene change is only
 * requested by the call and happens at the start of the next frame, so a test steps once before it
 * reads the new running scene. Two tests do without the scene fixture: the one for the application
 * instance and the one for the main thread queue, which resets the director itself before and
 * after.
 */
#include "CSceneTestSupport.h"

#include "platform/app/CApplication.h"
#include "platform/base/CMainThreadQueue.h"
#include "platform/scene/CActionManager.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/scene/CNotificationCenter.h"
#include "platform/scene/CScheduler.h"
#include "platform/scene/CTouchDispatcher.h"

namespace {

// A scene that logs its enter and exit and counts its lives.
class CLoggedScene : public CScene {
public:
    static int s_alive;
    static CLoggedScene* create(const std::string& name, std::vector<std::string>* log)
    {
        CLoggedScene* scene = vcCreate<CLoggedScene>();
        scene->setName(name);
        // Set only after construction, so the scene must not enter the stage before this function
        // returns. The log belongs to the caller and must outlive the scene, because leaving the
        // stage writes to it as well.
        scene->m_Log = log;
        return scene;
    }
    CLoggedScene() { ++s_alive; }
    ~CLoggedScene() override { --s_alive; }
    void onEnter() override
    {
        CScene::onEnter();
        m_Log->push_back("enter " + getName() + "@" + std::to_string(CDirector::getInstance()->getTotalFrames()));
    }
    void onExit() override
    {
        // Written before the base call takes the scene off stage, the mirror image of onEnter,
        // which logs after the base call.
        m_Log->push_back("exit " + getName() + "@" + std::to_string(CDirector::getInstance()->getTotalFrames()));
        CScene::onExit();
    }
    std::vector<std::string>* m_Log = nullptr;
};
int CLoggedScene::s_alive = 0;

// Counts back-key presses in an int owned by the caller, which must outlive the layer.
class CKeyLayer : public CLayer {
public:
    static CKeyLayer* create(int* presses)
    {
        CKeyLayer* layer = vcCreate<CKeyLayer>();
        layer->m_Presses = presses;
        // Switched on while the layer has no parent yet, so being enabled alone is not enough to
        // receive keys; the layer must also be on stage.
        layer->setKeypadEnabled(true);
        return layer;
    }
    void keyBackClicked() override { ++*m_Presses; }
    int* m_Presses = nullptr;
};

class CDirectorTest : public CSceneTest {
protected:
    std::vector<std::string> m_Log;
    // Builds the same text that CLoggedScene writes, so at("enter a", 5) gives "enter a@5".
    std::string at(const char* what, int frameNumber) { return std::string(what) + "@" + std::to_string(frameNumber); }
};

TEST_F(CDirectorTest, ReplaceSceneSwapsAtTheStartOfTheNextFrame)
{
    const int aliveBefore = CLoggedScene::s_alive;
    CDirector* director = CDirector::getInstance();
    director->replaceScene(CLoggedScene::create("a", &m_Log));
    step(1);
    const int swapA = frame();
    // The request alone changes nothing, so "a" is still running until the next step. In that one
    // frame "a" exits first, then "b" enters, and the last reference to "a" is dropped.
    director->replaceScene(CLoggedScene::create("b", &m_Log));
    EXPECT_EQ(director->getRunningScene()->getName(), "a");
    step(1);
    EXPECT_EQ(director->getRunningScene()->getName(), "b");
    EXPECT_EQ(m_Log, (std::vector<std::string>{at("enter a", swapA), at("exit a", swapA + 1),
                                               at("enter b", swapA + 1)}));
    EXPECT_EQ(CLoggedScene::s_alive, aliveBefore + 1); // a is gone
}

TEST_F(CDirectorTest, CrossFadeKeepsBothScenesForItsDuration)
{
    CDirector* director = CDirector::getInstance();
    director->replaceScene(CLoggedScene::create("old", &m_Log));
    step(1);
    CScene* old = director->getRunningScene();
    // A timer of the old scene keeps running during the fade.
    CProbeNode* ticker = CProbeNode::create();
    // The probe is read after the old scene, its parent, has been let go.
    ticker->retain();
    old->addChild(ticker);
    ticker->schedule(&CProbeNode::tick, 0);
    // Drops the "enter old" line, so that only events of the fade are compared.
    m_Log.clear();

    director->replaceSceneWithFade(CLoggedScene::create("new", &m_Log), 0.3f);
    step(1);
    const int swap = frame();
    EXPECT_TRUE(director->isTransitioning());
    EXPECT_EQ(director->getRunningScene()->getName(), "new");
    EXPECT_EQ(director->getOutgoingScene(), old);
    EXPECT_TRUE(old->isRunning());

    // Touches and the back key are ignored during the fade.
    int backPresses = 0;
    // The layer sits in the incoming scene, which is already running, so only the fade can hold
    // back the key. The same press after the fade counts, which proves that the layer was wired
    // up.
    director->getRunningScene()->addChild(CKeyLayer::create(&backPresses));
    director->dispatchBackKey();
    CTouchDispatcher::getInstance()->touchBegan(1, 1);
    EXPECT_FALSE(CTouchDispatcher::getInstance()->isTouchActive());
    EXPECT_EQ(backPresses, 0);

    // 0.3 s is nine frames, and the swap frame counts as progress 0. Eight more frames give 8/9,
    // and the ninth ends the fade and makes the old scene exit at swap + 9.
    step(8);
    EXPECT_TRUE(director->isTransitioning());
    EXPECT_NEAR(director->getTransitionProgress(), 8.0f / 9, 1e-4);
    step(1);
    EXPECT_FALSE(director->isTransitioning());
    EXPECT_EQ(m_Log, (std::vector<std::string>{at("enter new", swap), at("exit old", swap + 9)}));
    // The ticker ran through frame swap + 8 and stopped with its scene.
    ASSERT_FALSE(ticker->m_Ticks.empty());
    // The old scene leaves before the timers of frame swap + 9 run, so that frame adds no tick.
    EXPECT_EQ(ticker->m_Ticks.back(), swap + 8);
    EXPECT_FALSE(ticker->isRunning());
    ticker->release();
    director->dispatchBackKey();
    EXPECT_EQ(backPresses, 1);
}

TEST_F(CDirectorTest, BackKeyReachesKeypadLayersOnStageOnly)
{
    int onStage = 0;
    int offStage = 0;
    int disabled = 0;
    m_Scene->addChild(CKeyLayer::create(&onStage));
    CKeyLayer* off = CKeyLayer::create(&offStage);
    // This layer has its keypad on but no parent, so it differs from the first only in being off
    // stage. It needs a reference of its own until the end.
    off->retain();
    CKeyLayer* noKeys = CKeyLayer::create(&disabled);
    noKeys->setKeypadEnabled(false);
    m_Scene->addChild(noKeys);
    CDirector::getInstance()->dispatchBackKey();
    EXPECT_EQ(onStage, 1);
    EXPECT_EQ(offStage, 0);
    EXPECT_EQ(disabled, 0);
    off->release();
}

TEST_F(CDirectorTest, FrameRunsTimersThenRepliesThenDrawsThenDrains)
{
    struct CFrameLogger : CNode {
        std::vector<std::string>* log = nullptr;
        void timer(float)
        {
            log->push_back("timer");
            // Work posted during a frame waits for the next frame's queue run.
            CMainThreadQueue::getInstance()->post([l = log] { l->push_back("reply"); });
        }
        void draw() override
        {
            // Draws are logged only straight after a reply. The first frame's draw therefore
            // leaves no entry, and "draw" in the second frame shows that the reply ran before
            // drawing in that same frame.
            if (!log->empty() && log->back() == "reply") {
                log->push_back("draw");
            }
        }
    };
    CFrameLogger* node = new CFrameLogger();
    node->log = &m_Log;
    m_Scene->addChild(node);
    // Gives up the reference from new, leaving the scene as the owner.
    node->release();
    node->scheduleOnce(&CFrameLogger::timer, 0);
    step(1);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"timer"}));
    step(1);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"timer", "reply", "draw"}));
}

TEST_F(CDirectorTest, VirtualClockAdvancesWithFrames)
{
    const int64_t before = CClock::now();
    const double elapsedBefore = CDirector::getInstance()->getElapsedTime();
    // Thirty frames of 1/30 s move the clock by one whole second. The second argument of step
    // further down is the clock time one frame takes, so a single frame adds 300 s: 1 + 300 = 301.
    step(30);
    EXPECT_EQ(CClock::now(), before + 1);
    EXPECT_NEAR(CDirector::getInstance()->getElapsedTime() - elapsedBefore, 1.0, 1e-5);
    step(1, 300);
    EXPECT_EQ(CClock::now(), before + 301);
}

TEST_F(CDirectorTest, EndStopsTheFrames)
{
    CProbeNode* node = CProbeNode::create();
    m_Scene->addChild(node);
    node->schedule(&CProbeNode::tick, 0);
    // Called before any frame is stepped, so a node on stage with a timer for every frame must
    // still get no tick at all.
    CDirector::getInstance()->end();
    EXPECT_TRUE(CDirector::getInstance()->isEnding());
    step(3);
    EXPECT_TRUE(node->m_Ticks.empty());
}

TEST_F(CDirectorTest, DesignResolutionAndInterval)
{
    CDirector* director = CDirector::getInstance();
    director->setWindowSizeInPixels(720, 1280);
    // The height is 640 * 1280 / 720 = 1137.78, which keeps the window's proportions. Nothing is
    // cropped then, and the visible size equals the design size.
    director->setDesignResolutionSize(640, 640.0f * 1280 / 720);
    director->setAnimationInterval(1.0 / 30);
    director->setDisplayStats(false);
    EXPECT_FLOAT_EQ(director->getWinSize().width, 640);
    EXPECT_NEAR(director->getWinSize().height, 1137.78, 0.01);
    EXPECT_EQ(director->getVisibleSize(), director->getWinSize());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);
    // New layers and scenes take the design size.
    EXPECT_EQ(CLayer::create()->getContentSize(), director->getWinSize());
}

TEST_F(CDirectorTest, ResetLeavesNothingBehindOverManyCycles)
{
    const int probesBefore = CProbeNode::s_alive;
    const int scenesBefore = CLoggedScene::s_alive;
    CDirector* director = CDirector::getInstance();
    // One cycle leaves a timer, an endless action, a touch and key layer and an observer in place,
    // all tied to the running scene. The test removes none of them itself, so reset has to bring
    // the counts back to where they began.
    for (int cycle = 0; cycle < 50; ++cycle) {
        director->runWithScene(CLoggedScene::create("s", &m_Log));
        step(1);
        CProbeNode* node = CProbeNode::create();
        director->getRunningScene()->addChild(node);
        node->schedule(&CProbeNode::tick, 0.1f);
        node->runAction(CRepeatForever::create(CRotateBy::create(1, 360)));
        CLayer* layer = CLayer::create();
        layer->setTouchEnabled(true);
        layer->setKeypadEnabled(true);
        node->addChild(layer);
        CNotificationCenter::getInstance()->addObserver(node, &CProbeNode::onNotified, "n");
        // Odd cycles reset in the middle of a fade: only 4 of its 9 frames are stepped, so two
        // scenes are alive at that point and both must be freed.
        if (cycle % 2) {
            director->replaceSceneWithFade(CLoggedScene::create("t", &m_Log), 0.3f);
        }
        step(4);
        // Outside a fade this touch can be open when reset is called, so reset must drop it too.
        CTouchDispatcher::getInstance()->touchBegan(1, 1);
        director->reset();
        EXPECT_EQ(director->getRunningScene(), nullptr);
        EXPECT_EQ(director->getTotalFrames(), 0u);
        EXPECT_EQ(CScheduler::getInstance()->getTimerCount(), 0u);
        EXPECT_EQ(CActionManager::getInstance()->getCount(), 0u);
        EXPECT_EQ(CTouchDispatcher::getInstance()->getDelegateCount(), 0u);
        EXPECT_FALSE(CTouchDispatcher::getInstance()->isTouchActive());
        EXPECT_EQ(CNotificationCenter::getInstance()->getObserverCount(), 0u);
        EXPECT_EQ(CProbeNode::s_alive, probesBefore);
        EXPECT_EQ(CLoggedScene::s_alive, scenesBefore);
    }
}

TEST(CApplicationTest, TheLastConstructedApplicationIsTheInstance)
{
    struct CApp : CApplication {
        bool applicationDidFinishLaunching() override { return true; }
    };
    // Needs a process in which no other application object is alive. The constructor registers the
    // instance and the destructor clears it, hence the inner block.
    EXPECT_EQ(CApplication::getInstance(), nullptr);
    {
        CApp app;
        EXPECT_EQ(CApplication::getInstance(), &app);
        EXPECT_TRUE(CApplication::getInstance()->applicationDidFinishLaunching());
    }
    EXPECT_EQ(CApplication::getInstance(), nullptr);
}

} // namespace

TEST(CDirectorQueueTest, WorkPostedDuringAFrameRunsAtTheNextFrame)
{
    // There is no scene fixture here, so state from earlier tests is cleared by hand.
    CDirector::getInstance()->reset();
    CMainThreadQueue* queue = CMainThreadQueue::getInstance();
    int runs = 0;
    // Posted between frames: the next frame runs it.
    queue->post([&runs] { ++runs; });
    CDirector::getInstance()->stepFrame(1.0f / 30);
    EXPECT_EQ(runs, 1);

    // Posted while a frame runs, as a reply that arrives at once: that frame
    // leaves it and the next one runs it.
    int posts = 0;
    // The address of posts serves as the key for unscheduling. Only the first update posts, so the
    // run count can grow by one at most.
    CScheduler::getInstance()->scheduleUpdate(nullptr, &posts, [&](float) {
        if (posts++ == 0) {
            queue->post([&runs] { ++runs; });
        }
    });
    CDirector::getInstance()->stepFrame(1.0f / 30);
    EXPECT_EQ(runs, 1);
    CDirector::getInstance()->stepFrame(1.0f / 30);
    EXPECT_EQ(runs, 2);
    // The callback refers to locals of this test, so it has to be taken out before they go.
    CScheduler::getInstance()->unscheduleUpdate(&posts);
    CDirector::getInstance()->reset();
}
