// The application object and the activity together, in a real JVM: the
// results come in through the activity's native entry points and the
// module's calls are read back from the stand-in activity.
#include "CAppTestFixture.h"

#include "app/CGateBridge.h"
#include "activity/CActivityStandIn.h"
#include "activity/CJavaVMHost.h"
#include "kit/CUtility.h"

using namespace apptest;

namespace {

bool startActivity()
{
    // The static local runs start() once per process. Later callers get the first result back, so
    // a failed start is not tried again.
    static const bool s_isStarted = CJavaVMHost::getInstance()->start();
    return s_isStarted;
}

std::vector<std::string> callsStartingWith(const std::vector<std::string>& calls, const std::string& prefix)
{
    std::vector<std::string> matching;
    for (const std::string& call : calls) {
        // rfind with position 0 can match only at the very start, so a prefix found later in a
        // call does not count. Order and duplicates are kept.
        if (call.rfind(prefix, 0) == 0)
            matching.push_back(call);
    }
    return matching;
}

class CGateActivityTest : public CAppFixture {
protected:
    // Before the fixture is built, so that its documents folder is given to
    // the activity too.
    static void SetUpTestSuite() { startActivity(); }

    void SetUp() override
    {
        // A fatal failure here leaves SetUp, and gtest then skips the test body, so no test runs
        // with a null m_StandIn.
        ASSERT_TRUE(startActivity()) << "the JVM or the stand-in activity did not start";
        m_StandIn = CActivityStandIn::getInstance();
        // The activity must know the folder before the base SetUp runs, so that anything which
        // asks for the path during start-up gets this one.
        ASSERT_TRUE(m_StandIn->setDocumentsPath(m_Folder.path()));
        CAppFixture::SetUp();
        // Start-up may have called the activity too; the tests count only what follows.
        m_StandIn->clearCalls();
    }

    CActivityStandIn* m_StandIn = nullptr;
};

} // namespace

TEST_F(CGateActivityTest, ReturnRemovesTheSixLocalNotificationsOnEveryScene)
{
    for (int scene : {CGameApp::kSceneTitle, CGameApp::kSceneLoading}) {
        SCOPED_TRACE(scene);
        m_App->m_GameScene = scene;
        awayFor(5);
        // The whole list is compared on each pass, so calls left from the title scene would show
        // up as twelve instead of six on the loading scene.
        EXPECT_EQ(callsStartingWith(m_StandIn->takeCalls(), "removeLocalNotification"),
                  std::vector<std::string>({"removeLocalNotification 256", "removeLocalNotification 257",
                                            "removeLocalNotification 258", "removeLocalNotification 272",
                                            "removeLocalNotification 273", "removeLocalNotification 274"}));
    }
}

TEST_F(CGateActivityTest, OptionsLiveInTheFolderTheActivityNames)
{
    CDocumentsFolder engineFolder;
    // The engine's own folder is a different one now; the activity's wins.
    ASSERT_TRUE(m_StandIn->setDocumentsPath(m_Folder.path() + "/"));
    m_App->m_Option.auto_play = 1;
    ASSERT_TRUE(CUtility::saveOption(&m_App->m_Option));
    // 27 option words of 4 bytes each make 108 bytes.
    EXPECT_EQ(m_Folder.read("option.sav").size(), 108u);
    EXPECT_FALSE(engineFolder.exists("option.sav"));
    EXPECT_FALSE(callsStartingWith(m_StandIn->takeCalls(), "GetPathDocument").empty());

    // Starts zeroed, so an auto_play of 1 can come only from the saved file.
    _OPTION reloaded = {};
    CUtility::loadOption(&reloaded);
    EXPECT_EQ(reloaded.auto_play, 1);
}

TEST_F(CGateActivityTest, PurchaseFailureFromTheActivityWaitsForTheReturn)
{
    CGameMain* main = enterMainScene();
    m_App->m_isPurchasing = true;
    main->setLoading(true);
    m_App->applicationDidEnterBackground();
    ASSERT_TRUE(m_StandIn->fireIAB(40, nullptr, nullptr));
    EXPECT_EQ(m_App->m_AndroidIABStatus, 40);
    // Twenty steps in the background change nothing: the stored failure waits for the return, not
    // for time to pass.
    step(20);
    EXPECT_FALSE(main->isErrorMessageOpen());

    // The clock moves on an hour before the return, long enough for the missing login checked
    // below to mean something only because m_isPurchasing is set.
    CClock::setFixed(CClock::now() + 3600);
    m_App->applicationWillEnterForeground();
    step(9);
    EXPECT_TRUE(main->isErrorMessageOpen());
    EXPECT_EQ(main->getErrorMessageCode(), 0x6000);
    EXPECT_FALSE(main->isLoading());
    EXPECT_EQ(CDirector::getInstance()->getPendingScene(), nullptr) << "no new login during a purchase";
}

TEST_F(CGateActivityTest, ForegroundResultsFromTheActivityActAtOnce)
{
    CGameMain* main = enterMainScene();
    main->setLoading(true);
    // No step() follows, so the box has to open inside the callback itself.
    ASSERT_TRUE(m_StandIn->fireIAB(20, "signed", "signature"));
    EXPECT_TRUE(main->isErrorMessageOpen());
    EXPECT_FALSE(main->isLoading());

    // The purchase result took the loading layer off; it goes back on so that the advertisement
    // result has something to hide.
    main->setLoading(true);
    CAudioEngine::getInstance()->clearCalls();
    ASSERT_TRUE(m_StandIn->fireAD(102));
    EXPECT_FALSE(main->isLoading());
    ASSERT_EQ(main->getOneTimeMessageCount(), 1);
    EXPECT_STREQ(main->getOneTimeMessage(0), "Reward power");
    EXPECT_EQ(CAudioEngine::getInstance()->getCalls(), std::vector<std::string>({"resumeBackgroundMusic"}));
    // -1 stands for no stored result. The reward was acted on directly and never waited there.
    EXPECT_EQ(m_App->m_AndroidADStatus, -1);
}

TEST_F(CGateActivityTest, AdvertisementResultFromTheActivityIsReplayedAfterTheReturn)
{
    CGameMain* main = enterMainScene();
    main->setLoading(true);
    m_App->applicationDidEnterBackground();
    ASSERT_TRUE(m_StandIn->fireAD(1000));
    EXPECT_EQ(m_App->m_AndroidADStatus, 1000);
    // While in the background the result is only stored, so the loading layer stays up.
    EXPECT_TRUE(main->isLoading());

    CClock::setFixed(CClock::now() + 120);
    m_App->applicationWillEnterForeground();
    step(15);
    EXPECT_FALSE(main->isLoading());
    // Back at -1: the replay uses the stored result up.
    EXPECT_EQ(m_App->m_AndroidADStatus, -1);
}
