/*
 * Takes the application through launching, leaving, returning and destruction. A return to the
 * main scene has three outcomes: within 300 seconds the values catch up and the status is
 * requested again, after longer a new loading scene starts, and with a purchase pending the values
 * catch up and the purchase is reported. m_isForegroundHandled marks a return as dealt with until
 * the next time in the background. Purchase and advertisement results wait in status fields and
 * are shown by timers, so tests step frames, 30 to the second, up to and past each delay.
 */
#include "CAppTestFixture.h"

#include "app/CGateBridge.h"

using namespace apptest;
using CGameAppTest = CAppFixture;

TEST_F(CGameAppTest, StartSetsUpTheDisplayTheOptionsAndTheFirstScene)
{
    CDirector* director = CDirector::getInstance();
    EXPECT_EQ(director->getWinSize().width, 640.0f);
    // The width is fixed at 640 and the height follows the window's shape: 640 x 1280 / 720 is
    // about 1137.8.
    EXPECT_FLOAT_EQ(director->getWinSize().height, 640.0f * 1280.0f / 720.0f);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);
    EXPECT_STREQ(m_App->m_Latitude, "0.0");
    EXPECT_STREQ(m_App->m_Longitude, "0.0");
    EXPECT_NE(director->getRunningScene(), nullptr);
    EXPECT_EQ(CGameApp::getInstance(), m_App.get());
    // The title layer writes its scene id when it is set up in the first frame.
    EXPECT_EQ(m_App->m_GameScene, CGameApp::kSceneTitle);
    EXPECT_EQ(m_App->m_NetworkManager->getReferenceCount(), 1) << "kept by the application object alone";
    EXPECT_FALSE(m_App->m_isPurchasing);
    EXPECT_FALSE(m_App->m_isBackground);
    EXPECT_EQ(m_App->m_AndroidIABStatus, 0);
    EXPECT_EQ(m_App->m_AndroidADStatus, -1);
    EXPECT_EQ(m_App->m_BackgroundTime, 0);
    // No "option.sav": the defaults, with every switch on.
    EXPECT_EQ(m_App->m_Option.music, 1);
    EXPECT_EQ(m_App->m_Option.auto_play, 0);
}

TEST_F(CGameAppTest, StartLoadsTheSavedOptions)
{
    // Options are read during launching, so the fixture's application is dropped and a new one
    // started once the file exists.
    m_App.reset();
    // One byte is enough to set each of these small values, as the bytes around it stay zero.
    std::vector<unsigned char> bytes(108, 0);
    bytes[0] = 5;  // Spanish
    bytes[4] = 0;  // music off
    bytes[8] = 1;  // effects on
    bytes[76] = 1; // auto play
    m_Folder.write("option.sav", bytes);
    m_App = std::make_unique<CGameApp>();
    ASSERT_TRUE(m_App->applicationDidFinishLaunching());
    EXPECT_EQ(m_App->m_Option.language, 5);
    EXPECT_EQ(m_App->m_Option.music, 0);
    EXPECT_EQ(m_App->m_Option.sfx, 1);
    EXPECT_EQ(m_App->m_Option.auto_play, 1);
}

TEST_F(CGameAppTest, BackgroundRecordsTheTimeAndPausesDrawingAndMusic)
{
    m_App->applicationDidEnterBackground();
    EXPECT_TRUE(m_App->m_isBackground);
    EXPECT_FALSE(m_App->m_isForegroundHandled);
    EXPECT_EQ(m_App->m_BackgroundTime, static_cast<int32_t>(kStartTime));
    EXPECT_FALSE(CDirector::getInstance()->isAnimating());
    // The whole list is compared, so a repeated pause or any other audio call would fail as well.
    EXPECT_EQ(CAudioEngine::getInstance()->getCalls(), std::vector<std::string>({"pauseBackgroundMusic"}));

    m_App->applicationWillEnterForeground();
    EXPECT_FALSE(m_App->m_isBackground);
    EXPECT_TRUE(CDirector::getInstance()->isAnimating());
    EXPECT_EQ(CAudioEngine::getInstance()->getCalls(),
              std::vector<std::string>({"pauseBackgroundMusic", "resumeBackgroundMusic"}));
}

TEST_F(CGameAppTest, ReturnAfterExactly300SecondsResumesTheMainSceneAndReReadsTheStatus)
{
    CGameMain* main = enterMainScene();
    // The longest absence that still counts as short; the next test goes one second further.
    awayFor(300);
    EXPECT_TRUE(m_App->m_isForegroundHandled);
    EXPECT_EQ(main->m_UserInfo->hp, 300) << "the status bar's values caught up by the time away";
    EXPECT_EQ(statusRequestsSent(), 1u);
    // The journal notes the request on the sending side. The server receives it in its own time,
    // so the test waits before looking at its list.
    EXPECT_TRUE(m_Server.waitForRequests(1, 5000));
    EXPECT_EQ(m_Server.getRequests().at(0).m_Path, kStatusPath);
    EXPECT_EQ(CDirector::getInstance()->getPendingScene(), nullptr);
    EXPECT_FALSE(main->m_isLeaving);
    // A few more frames, so that a scene change put off until later would show up.
    step(3);
    EXPECT_EQ(CDirector::getInstance()->getRunningScene(), m_MainScene);
    EXPECT_EQ(CGameMain::getInstance(), main);
}

TEST_F(CGameAppTest, ReturnAfter301SecondsStartsANewLoadingScene)
{
    CGameMain* main = enterMainScene();
    // One second of frames lets the bar's timer fire, which proves it was running before the test
    // expects it to be stopped.
    step(30);
    const int ticks = m_StatusBar->m_Ticks;
    EXPECT_GT(ticks, 0);

    awayFor(301);
    EXPECT_TRUE(m_App->m_isForegroundHandled);
    EXPECT_TRUE(main->m_isLeaving);
    EXPECT_EQ(statusRequestsSent(), 0u);
    EXPECT_EQ(main->m_UserInfo->hp, 0) << "no catch-up on the way out";
    // The timer has to go at once, because the old scene lives on through the fade and would keep
    // ticking.
    EXPECT_FALSE(CScheduler::getInstance()->isScheduled(CSelectorKey::make(m_StatusBar, &CFakeStatusBar::tick)));
    // The new scene waits here until the next frame makes it the running one.
    EXPECT_NE(CDirector::getInstance()->getPendingScene(), nullptr);

    // A 0.3 s cross-fade: the main scene fades out under the new one and goes.
    step();
    EXPECT_TRUE(CDirector::getInstance()->isTransitioning());
    EXPECT_EQ(CDirector::getInstance()->getOutgoingScene(), m_MainScene);
    EXPECT_NE(CDirector::getInstance()->getRunningScene(), m_MainScene);
    // 40 frames are about 1.33 s, well past the end of the fade.
    step(40);
    EXPECT_FALSE(CDirector::getInstance()->isTransitioning());
    EXPECT_EQ(CGameMain::getInstance(), nullptr) << "the old main scene is gone";
}

TEST_F(CGameAppTest, LongAbsenceCasesAllLogInAgain)
{
    // A clock set back by 50 s gives a negative gap, which must not pass for a short one. A stored
    // time of 0 means that no leaving was recorded, so even 10 s away logs in again.
    struct Case {
        const char* what;
        int64_t away;
        bool recordTime;
    } cases[] = {
        {"a day", 86400, true},
        {"clock set back", -50, true},
        {"no time of leaving", 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one application object, so the scenes and the handled mark of the case
        // before are cleared by hand.
        CDirector::getInstance()->reset();
        m_App->m_isForegroundHandled = false;
        CGameMain* main = enterMainScene();
        m_App->applicationDidEnterBackground();
        if (!c.recordTime)
            m_App->m_BackgroundTime = 0;
        CClock::setFixed(CClock::now() + c.away);
        m_App->applicationWillEnterForeground();
        EXPECT_TRUE(main->m_isLeaving);
        EXPECT_NE(CDirector::getInstance()->getPendingScene(), nullptr);
        // The journal runs on through the cases, so zero here covers the earlier ones too.
        EXPECT_EQ(statusRequestsSent(), 0u);
        // The advertisement replay belongs to a short return, so a long one must not schedule it.
        EXPECT_FALSE(isTimerSet(&CGameApp::setADErrorMessage));
    }
}

TEST_F(CGameAppTest, TwoForegroundCallsInARowReReadTheStatusOnce)
{
    enterMainScene();
    awayFor(20);
    m_App->applicationWillEnterForeground();
    // Measured from the stored time of leaving, this would be a long absence. The mark set by the
    // first return has to be checked before the time is.
    CClock::setFixed(CClock::now() + 1000);
    m_App->applicationWillEnterForeground();
    EXPECT_EQ(statusRequestsSent(), 1u);
    EXPECT_EQ(CDirector::getInstance()->getPendingScene(), nullptr) << "the handled return does not log in again";

    // A new absence is a new return.
    awayFor(20);
    EXPECT_EQ(statusRequestsSent(), 2u);
}

TEST_F(CGameAppTest, PendingPurchaseAlwaysReportsAndNeverLogsInAgain)
{
    CGameMain* main = enterMainScene();
    m_App->m_isPurchasing = true;
    m_App->applicationDidEnterBackground();
    // The result arrives while the game is away, so it is only stored, and the timer set by the
    // return shows it.
    GateIABCallback(30, "", "");
    EXPECT_EQ(m_App->m_AndroidIABStatus, 30);
    EXPECT_FALSE(main->isErrorMessageOpen()) << "nothing shows while in the background";
    // Far beyond the 300 s limit: without the pending purchase this return would start a new
    // loading scene.
    CClock::setFixed(CClock::now() + 5000);
    main->setLoading(true);
    m_App->applicationWillEnterForeground();

    EXPECT_FALSE(m_App->m_isForegroundHandled) << "the purchase case leaves the flag alone";
    EXPECT_EQ(main->m_UserInfo->hp, 5000) << "the status bar still catches up";
    EXPECT_EQ(CDirector::getInstance()->getPendingScene(), nullptr);
    EXPECT_FALSE(main->m_isLeaving);
    EXPECT_EQ(statusRequestsSent(), 0u);
    EXPECT_TRUE(isTimerSet(&CGameApp::setIABErrorMessage));

    // Eight frames are 0.267 s, just short of the delay, and the ninth reaches 0.3 s.
    step(8);
    EXPECT_FALSE(main->isErrorMessageOpen()) << "shown 0.3 s after the return, not before";
    step();
    EXPECT_TRUE(main->isErrorMessageOpen());
    EXPECT_EQ(main->getErrorMessageCode(), 0x6000);
    EXPECT_FALSE(main->isLoading());
    // Back to 0, so the same result is not reported a second time.
    EXPECT_EQ(m_App->m_AndroidIABStatus, 0);

    // Another return while the purchase is still pending schedules the
    // report again (which now has nothing to show).
    awayFor(2);
    EXPECT_TRUE(isTimerSet(&CGameApp::setIABErrorMessage));
}

TEST_F(CGameAppTest, PurchaseReportWithNothingReportedShowsNothing)
{
    CGameMain* main = enterMainScene();
    m_App->m_isPurchasing = true;
    main->setLoading(true);
    awayFor(10);
    // 15 frames are 0.5 s, past the report's 0.3 s. The timer must be gone by then, which shows
    // that it fires once and does not repeat.
    step(15);
    EXPECT_FALSE(isTimerSet(&CGameApp::setIABErrorMessage));
    EXPECT_FALSE(main->isErrorMessageOpen());
    EXPECT_TRUE(main->isLoading()) << "the loading layer stays as it was";
    EXPECT_EQ(m_App->m_AndroidIABStatus, 0);
}

TEST_F(CGameAppTest, PurchaseFailureStatusesMapToTheirReport)
{
    // The four tens from 10 to 40 are reported: the message opens, the loading layer goes and the
    // status returns to 0. The others change nothing, so a stored 5 stays 5.
    for (int status : {10, 20, 30, 40, 0, 5, 50}) {
        SCOPED_TRACE(status);
        CDirector::getInstance()->reset();
        CGameMain* main = enterMainScene();
        m_App->m_AndroidIABStatus = status;
        main->setLoading(true);
        // Called directly to test the mapping without waiting for the timer; the argument takes
        // the place of the elapsed time.
        m_App->setIABErrorMessage(0);
        const bool reported = status >= 10 && status <= 40;
        EXPECT_EQ(main->isErrorMessageOpen(), reported);
        EXPECT_EQ(main->isLoading(), !reported);
        EXPECT_EQ(m_App->m_AndroidIABStatus, reported ? 0 : status);
        if (reported) {
            EXPECT_EQ(main->getErrorMessageCode(), 0x6000);
        }
    }
}

TEST_F(CGameAppTest, ReturnToTheLoadingSceneAlwaysRestartsIt)
{
    CScene* loading = CScene::create();
    CDirector::getInstance()->replaceScene(loading);
    step();
    // Written after the frame, so that the title layer's own scene id cannot replace it.
    m_App->m_GameScene = CGameApp::kSceneLoading;

    // One second is enough, as the 300 s limit does not apply to the loading scene.
    awayFor(1);
    EXPECT_TRUE(m_App->m_isForegroundHandled);
    EXPECT_NE(CDirector::getInstance()->getPendingScene(), nullptr);
    step();
    EXPECT_TRUE(CDirector::getInstance()->isTransitioning()) << "through the 0.3 s cross-fade";
    EXPECT_EQ(CDirector::getInstance()->getOutgoingScene(), loading);
    // Remembered so that the last checks can show that the second call did not start yet another
    // scene.
    CScene* restarted = CDirector::getInstance()->getRunningScene();
    // Ten frames are 0.333 s, enough to finish the 0.3 s fade.
    step(10);
    EXPECT_FALSE(CDirector::getInstance()->isTransitioning());

    // A second foreground call without a new background does nothing more.
    m_App->applicationWillEnterForeground();
    EXPECT_EQ(CDirector::getInstance()->getPendingScene(), nullptr);
    step();
    EXPECT_EQ(CDirector::getInstance()->getRunningScene(), restarted);
    EXPECT_EQ(statusRequestsSent(), 0u);
}

TEST_F(CGameAppTest, TitleSceneSimplyResumes)
{
    CScene* title = CDirector::getInstance()->getRunningScene();
    for (int scene : {CGameApp::kSceneTitle, CGameApp::kSceneNone}) {
        m_App->m_GameScene = scene;
        // Far over the limit, yet on the title scene or with no scene set the time away plays no
        // part and the return is not marked as handled.
        awayFor(100000);
        EXPECT_FALSE(m_App->m_isForegroundHandled);
        EXPECT_EQ(CDirector::getInstance()->getPendingScene(), nullptr);
        step();
        EXPECT_EQ(CDirector::getInstance()->getRunningScene(), title);
    }
    EXPECT_EQ(statusRequestsSent(), 0u);
}

TEST_F(CGameAppTest, AdvertisementResultFromTheBackgroundIsReplayedAfterAShortReturn)
{
    CGameMain* main = enterMainScene();
    m_App->applicationDidEnterBackground();
    GateADCallback(1000);
    EXPECT_EQ(m_App->m_AndroidADStatus, 1000);
    main->setLoading(true);
    CClock::setFixed(CClock::now() + 60);
    m_App->applicationWillEnterForeground();
    // Drops the pause and resume of the trip itself, so the resume found at the end can come only
    // from the replay.
    CAudioEngine::getInstance()->clearCalls();

    // 14 frames are 0.467 s; the next one reaches the 0.5 s delay.
    step(14);
    EXPECT_TRUE(main->isLoading()) << "replayed 0.5 s after the return";
    EXPECT_EQ(logLines("setADErrorMessage"), 0u);
    step();
    EXPECT_EQ(logLines("setADErrorMessage status 1000 background false scene 30"), 1u);
    EXPECT_FALSE(main->isLoading());
    EXPECT_EQ(m_App->m_AndroidADStatus, -1);
    EXPECT_EQ(CAudioEngine::getInstance()->getCalls(), std::vector<std::string>({"resumeBackgroundMusic"}));
    EXPECT_FALSE(isTimerSet(&CGameApp::setADErrorMessage));
}

TEST_F(CGameAppTest, AdvertisementReplayRetriesEvery300msWhileBackInTheBackground)
{
    CGameMain* main = enterMainScene();
    m_App->applicationDidEnterBackground();
    GateADCallback(101);
    CClock::setFixed(CClock::now() + 30);
    m_App->applicationWillEnterForeground();
    // Leaves again before the 0.5 s are up. Frames stepped by hand still run timers in the
    // background, so the replay fires and finds the player away.
    m_App->applicationDidEnterBackground();

    step(15);
    EXPECT_EQ(logLines("setADErrorMessage status 101 background true scene 30"), 1u);
    EXPECT_TRUE(isTimerSet(&CGameApp::setADErrorMessage));
    // Nine frames are 0.3 s, which is one retry and one more log line.
    step(9);
    EXPECT_EQ(logLines("background true"), 2u);
    // Three more retries bring the count from 2 to 5.
    step(9 * 3);
    EXPECT_EQ(logLines("background true"), 5u);
    EXPECT_EQ(m_App->m_AndroidADStatus, 101) << "kept until the player is back";
    EXPECT_EQ(main->getOneTimeMessageCount(), 0);

    // Back for good: the new short return replays it 0.5 s later.
    CClock::setFixed(CClock::now() + 10);
    m_App->applicationWillEnterForeground();
    step(15);
    EXPECT_EQ(m_App->m_AndroidADStatus, -1);
    // Exactly one message, although the replay was tried five times in the background: those tries
    // only wrote their log line.
    ASSERT_EQ(main->getOneTimeMessageCount(), 1);
    EXPECT_STREQ(main->getOneTimeMessage(0), "Reward energy");
    EXPECT_FALSE(isTimerSet(&CGameApp::setADErrorMessage));
}

TEST_F(CGameAppTest, AdvertisementReplayTable)
{
    // A consumed status goes back to -1 and the music resumes, while -1, 3 and 99 are left as they
    // are. Being consumed does not always hide the loading layer: 0, 1 and 2 leave it up.
    struct Case {
        int status;
        bool consumed;
        const char* message;
        bool hidesLoading;
    } cases[] = {
        {0, true, nullptr, false},          {1, true, nullptr, false},     {2, true, nullptr, false},
        {100, true, "Reward HP", true},     {102, true, "Reward power", true},
        {1000, true, nullptr, true},        {-1, false, nullptr, false},   {3, false, nullptr, false},
        {99, false, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        CDirector::getInstance()->reset();
        CGameMain* main = enterMainScene();
        main->setLoading(true);
        // In the background the replay would only be put off, so the flag is cleared to reach the
        // table.
        m_App->m_isBackground = false;
        m_App->m_AndroidADStatus = c.status;
        // Cleared once the scene is up, so the audio calls and log lines checked below come from
        // the replay alone.
        CAudioEngine::getInstance()->clearCalls();
        CLog::clear();
        m_App->setADErrorMessage(0);
        EXPECT_EQ(logLines("setADErrorMessage"), 1u) << "the debug line is always written";
        EXPECT_EQ(m_App->m_AndroidADStatus, c.consumed ? -1 : c.status);
        EXPECT_EQ(main->isLoading(), !c.hidesLoading);
        EXPECT_EQ(main->getOneTimeMessageCount(), c.message ? 1 : 0);
        if (c.message) {
            EXPECT_STREQ(main->getOneTimeMessage(0), c.message);
        }
        EXPECT_EQ(CAudioEngine::getInstance()->getCalls(),
                  c.consumed ? std::vector<std::string>({"resumeBackgroundMusic"}) : std::vector<std::string>());
    }
}

TEST_F(CGameAppTest, AdvertisementResultStaysStoredAfterALongAbsence)
{
    enterMainScene();
    m_App->applicationDidEnterBackground();
    GateADCallback(0);
    CClock::setFixed(CClock::now() + 1000);
    m_App->applicationWillEnterForeground();
    // A full second, twice the replay's delay, so a timer set by mistake would have written its
    // line by now.
    step(30);
    EXPECT_EQ(m_App->m_AndroidADStatus, 0);
    EXPECT_EQ(logLines("setADErrorMessage"), 0u);

    // Off the main scene the replay only writes its line.
    m_App->m_GameScene = CGameApp::kSceneLoading;
    m_App->setADErrorMessage(0);
    EXPECT_EQ(logLines("setADErrorMessage status 0 background false scene 20"), 1u);
    EXPECT_EQ(m_App->m_AndroidADStatus, 0);
}

TEST_F(CGameAppTest, DestructionReleasesTheManagerAndShutsTheServicesDown)
{
    CNetworkManager* manager = m_App->m_NetworkManager;
    // A second reference keeps the manager alive after the application is gone, so its count can
    // still be read.
    manager->retain();
    EXPECT_EQ(manager->getReferenceCount(), 2);
    m_App.reset();
    EXPECT_EQ(manager->getReferenceCount(), 1);
    // Gives back the test's own reference, which is the last one; the pointer must not be used
    // after this.
    manager->release();
    EXPECT_EQ(CGameApp::getInstance(), nullptr);
    ASSERT_FALSE(CAudioEngine::getInstance()->getCalls().empty());
    // Only the last call is compared, because the audio engine has to be ended after anything else
    // asked of it.
    EXPECT_EQ(CAudioEngine::getInstance()->getCalls().back(), "end");
    // The HTTP client was destroyed: the next use makes a fresh one.
    EXPECT_EQ(CHttpClient::getInstance()->getPendingCount(), 0u);
}
