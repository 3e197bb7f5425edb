/*
 * Calls GateIABCallback and GateADCallback directly and checks what each status does to the main
 * scene. A test builds a scene with freshMainScene, fires one or more callbacks and takes a
 * snapshot with outcome, which is compared with the expected effect. The deciding state is the
 * application object's background flag and current scene: in the foreground a known result acts at
 * once, in the background it is only stored, and off the main scene it leaves the scene alone.
 */
#include "CAppTestFixture.h"

#include "app/CGateBridge.h"
#include "platform/net/CHttpClient.h"

using namespace apptest;

namespace {

class CGateCallbackTest : public CAppFixture {
protected:
    // What a result left behind on the main scene.
    struct COutcome {
        bool errorBox = false;
        int errorCode = 0;
        int messages = 0;
        std::string message;
        // The defaults for loading, storedIAB and storedAD match the untouched state that
        // freshMainScene sets up; outcome overwrites every field.
        bool loading = true;
        bool musicResumed = false;
        int storedIAB = 0;
        int storedAD = -1;
    };

    COutcome outcome(CGameMain* main) const
    {
        COutcome result;
        result.errorBox = main->isErrorMessageOpen();
        result.errorCode = main->getErrorMessageCode();
        result.messages = main->getOneTimeMessageCount();
        // The first message is asked for only when there is one; otherwise the text stays empty,
        // which the tests compare against.
        result.message = result.messages > 0 ? main->getOneTimeMessage(0) : "";
        result.loading = main->isLoading();
        const std::vector<std::string>& calls = CAudioEngine::getInstance()->getCalls();
        // Looks anywhere in the recorded calls, so other audio calls before or after do not
        // matter.
        result.musicResumed = std::find(calls.begin(), calls.end(), "resumeBackgroundMusic") != calls.end();
        result.storedIAB = m_App->m_AndroidIABStatus;
        result.storedAD = m_App->m_AndroidADStatus;
        return result;
    }

    // A fresh main scene, loading layer on (a flow is under way), in the
    // background or not.
    CGameMain* freshMainScene(bool background)
    {
        // Cases loop within one test, so the old scene has to go first, or its error box and
        // messages could be read as the next case's result.
        CDirector::getInstance()->reset();
        // The two idle values differ: 0 for purchases, but -1 for advertisements, where 0 is a
        // status that gets stored.
        m_App->m_AndroidIABStatus = 0;
        m_App->m_AndroidADStatus = -1;
        CGameMain* main = enterMainScene();
        main->setLoading(true);
        // Sets the flag alone, without going through applicationDidEnterBackground, so nothing
        // else that a real switch does can affect the outcome.
        m_App->m_isBackground = background;
        // Comes last, so that audio calls made while entering the scene are not taken for the
        // callback's.
        CAudioEngine::getInstance()->clearCalls();
        return main;
    }
};

} // namespace

TEST_F(CGateCallbackTest, PurchaseFailuresInTheForegroundOpenTheErrorBoxAtOnce)
{
    for (int status : {10, 20, 30, 40}) {
        SCOPED_TRACE(status);
        CGameMain* main = freshMainScene(false);
        GateIABCallback(status, "", "");
        const COutcome result = outcome(main);
        EXPECT_TRUE(result.errorBox);
        EXPECT_EQ(result.errorCode, 0x6000);
        EXPECT_FALSE(result.loading);
        EXPECT_EQ(result.storedIAB, 0);
    }
}

TEST_F(CGateCallbackTest, PurchaseFailuresInTheBackgroundAreOnlyStored)
{
    for (int status : {10, 20, 30, 40}) {
        SCOPED_TRACE(status);
        CGameMain* main = freshMainScene(true);
        GateIABCallback(status, "", "");
        const COutcome result = outcome(main);
        EXPECT_FALSE(result.errorBox);
        EXPECT_TRUE(result.loading);
        // The status is kept unchanged, for example 30 is stored as 30, and nothing on the scene
        // moves.
        EXPECT_EQ(result.storedIAB, status);
    }
}

TEST_F(CGateCallbackTest, OtherPurchaseStatusesDoNothing)
{
    for (bool background : {false, true}) {
        // 1 and 11 lie close to the known 10, and -1 and 50 lie outside the known 10 to 40; none
        // may be taken for a failure or be stored, in either state.
        for (int status : {-1, 1, 11, 50, 0}) {
            SCOPED_TRACE(status);
            CGameMain* main = freshMainScene(background);
            // Taken after the scene is built, so requests sent on entering it do not count.
            const size_t sent = m_Journal.size();
            GateIABCallback(status, "signed", "signature");
            const COutcome result = outcome(main);
            EXPECT_FALSE(result.errorBox);
            EXPECT_TRUE(result.loading);
            EXPECT_EQ(result.storedIAB, 0);
            // Status 0 credits the purchase of the gem shop's row; with no
            // gem shop on screen no purchase can be under way.
            EXPECT_EQ(m_Journal.size(), sent);
        }
    }
}

TEST_F(CGateCallbackTest, AdvertisementResultsInTheForeground)
{
    // A null message means that no message is shown. Status 102, for instance, must hide the
    // loading layer, leave the single message "Reward power" and resume the music, while its
    // neighbour 103 must do none of this.
    struct Case {
        int status;
        bool hidesLoading;
        const char* message;
        bool resumesMusic;
    } cases[] = {
        {0, false, nullptr, true},        {1, false, nullptr, true},         {2, false, nullptr, true},
        {100, true, "Reward HP", true},   {101, true, "Reward energy", true}, {102, true, "Reward power", true},
        {1000, true, nullptr, true},      {3, false, nullptr, false},        {103, false, nullptr, false},
        {-1, false, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        CGameMain* main = freshMainScene(false);
        GateADCallback(c.status);
        const COutcome result = outcome(main);
        EXPECT_EQ(result.loading, !c.hidesLoading);
        EXPECT_EQ(result.messages, c.message ? 1 : 0);
        EXPECT_EQ(result.message, c.message ? c.message : "");
        EXPECT_EQ(result.musicResumed, c.resumesMusic);
        EXPECT_EQ(result.storedAD, -1) << "acted on at once, nothing stored";
        EXPECT_FALSE(result.errorBox);
        // Statuses 0..2 sent a free charge; its reply must not reach the
        // next case's main scene.
        CHttpClient::destroyInstance();
    }
}

TEST_F(CGateCallbackTest, AdvertisementResultsInTheBackgroundAreOnlyStored)
{
    for (int status : {0, 1, 2, 100, 101, 102, 1000, 3, 555}) {
        SCOPED_TRACE(status);
        CGameMain* main = freshMainScene(true);
        GateADCallback(status);
        const COutcome result = outcome(main);
        // The list holds no negative status, so the first test needs no lower bound. 3 and 555
        // fail all three tests and must leave -1 behind.
        const bool listed = status <= 2 || (status >= 100 && status <= 102) || status == 1000;
        EXPECT_EQ(result.storedAD, listed ? status : -1);
        EXPECT_TRUE(result.loading);
        EXPECT_EQ(result.messages, 0);
        EXPECT_FALSE(result.musicResumed);
    }
}

TEST_F(CGateCallbackTest, ResultsOffTheMainSceneTouchNothingThere)
{
    for (int scene : {CGameApp::kSceneNone, CGameApp::kSceneTitle, CGameApp::kSceneLoading}) {
        SCOPED_TRACE(scene);
        CGameMain* main = freshMainScene(false);
        // Only the scene number changes; the main scene object still exists, so any effect on it
        // would be seen. Each status used here does act on the main scene: 30 opens the error box,
        // 100 shows a message, 1000 hides the loading layer.
        m_App->m_GameScene = scene;
        GateIABCallback(30, "", "");
        GateADCallback(100);
        GateADCallback(1000);
        const COutcome result = outcome(main);
        EXPECT_FALSE(result.errorBox);
        EXPECT_EQ(result.messages, 0);
        EXPECT_TRUE(result.loading);
        EXPECT_FALSE(result.musicResumed);
    }
}

TEST_F(CGateCallbackTest, ResultsWithoutAnApplicationObjectAreIgnored)
{
    // With the object gone there is no outcome to read; the test passes by getting through the
    // three calls, two of them with null strings.
    m_App.reset();
    GateIABCallback(10, nullptr, nullptr);
    GateIABCallback(0, nullptr, nullptr);
    GateADCallback(100);
    SUCCEED() << "no application object, nothing to reach";
}
