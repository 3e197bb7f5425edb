// The loading scene: the login and the player status with the progress bar,
// the login failures in its own error box, its back key, the return from the
// background, and replies that arrive for a loading scene already replaced.
#include "CTitleLoadingFixture.h"

#include "kit/CUtility.h"
#include "platform/net/CHttpClient.h"
#include "net/CUserInfo.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/scene/CScene.h"
#include "platform/scene/CSprite.h"

namespace titletest {
namespace {

// Drives the loading scene from the tap on the title to the main scene or to an error box. A test
// scripts the loopback server's replies first, since the title asks for its notices as soon as
// frames run, then calls toLoading() and steps frames until a condition holds. The notices and the
// login share one path, so the notices get a filtered reply and the login the standing one.
// toLoading() also retains the layer, which keeps its progress, box and pointers readable after
// the scene has been replaced. Tests that loop over cases boot the driver again for a fresh start.
class CLoadingSceneTest : public CTitleLoadingTest {
protected:
    // The width the white bar shows, as a fraction of the bar's length.
    static float shownProgress(CGameLoading* loading)
    {
        auto* bar = dynamic_cast<CSprite*>(loading->getChildByTag(CGameLoading::kProgressBarTag));
        auto* logo = dynamic_cast<CSprite*>(loading->getChildByTag(CGameLoading::kLogoTag));
        if (!bar || !logo) {
            // Lies outside the range of a progress, so a missing sprite fails the comparison in
            // the caller instead of passing as an empty bar.
            return -1;
        }
        // The full length is the logo's width less 2. With a logo 402 wide, a bar that measures 80
        // after scaling gives 80 / 400 = 0.2.
        return bar->getContentSize().width * bar->getScaleX() / (logo->getContentSize().width - 2);
    }
    // Stops at the first frame that reaches the fraction or has passed it, and gives up after 300
    // steps. The slack of 1e-4 absorbs float rounding, so callers check the exact value
    // themselves.
    bool untilProgress(CGameLoading* loading, float fraction)
    {
        return m_Driver.stepUntil([loading, fraction] { return loading->getProgress() >= fraction - 1e-4f; }, 300);
    }
    // Waits for the application's scene id, not for the director's running scene; a test that
    // compares the running scene steps one more frame first.
    bool untilMainScene()
    {
        return m_Driver.stepUntil([this] { return m_App->m_GameScene == CGameApp::kSceneMain; }, 300);
    }
    // Counts what the server received, so a test can also show that no status request was sent.
    size_t statusRequests() const { return m_Driver.queries(kStatusPath).size(); }
};

// The device values and the language must be set before toLoading(): the notices query already
// carries lang=2, and the login query carries the rest.
TEST_F(CLoadingSceneTest, FirstStartSendsTheGateAndGameQueriesInOrder)
{
    CActivityStandIn* activity = CActivityStandIn::getInstance();
    activity->configure(CActivityStandIn::kDeviceID, "A1B2-C3");
    activity->configure(CActivityStandIn::kDeviceModel, "Pixel 7");
    activity->configure(CActivityStandIn::kDeviceVersion, "14");
    // The characters show which ones the query escapes: the plus becomes %2b, because a bare one
    // would be read as a space in a form, while the colon and the slash pass unchanged.
    activity->configure(CActivityStandIn::kNotificationID, "tok:en/1+2");
    m_App->m_Option.language = 2;
    scriptNoNotices();
    scriptLogin("0");
    scriptStatus();

    CGameLoading* loading = toLoading();
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(untilMainScene());
    CActivityStandIn::getInstance()->clearCalls();

    std::vector<CLoopbackRequest> requests = server().getRequests();
    // Guards the indexing below. Later requests are allowed; the first three are compared.
    ASSERT_GE(requests.size(), 3u);
    // Path and query in sending order: notices, login, status. The uid=1001 of the last one comes
    // from the idx of the userinfo in the scripted login reply, so it also shows that the login
    // was read before the status was asked for.
    const std::string expected[3][2] = {
        {kGatePath, "lang=2&mode=10&dos=Android&ver_major=1&ver_minor=0&ver_build=3&market=google&dummy=0"},
        {kGatePath, "lang=2&did=A1B2-C3&dos=Android&dmo=Pixel%207&dve=14&ver_major=1&ver_minor=0&ver_build=3"
                    "&notification_id=tok:en/1%2b2&latitude=0.0&longitude=0.0&market=google"},
        {kStatusPath, "lang=2&uid=1001"},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(requests[i].m_Method, "POST") << i;
        EXPECT_EQ(requests[i].m_Path, expected[i][0]) << i;
        EXPECT_EQ(requests[i].m_Query, expected[i][1]) << i;
    }
    // The main scene holds the record; the loading scene kept nothing.
    CGameMain* main = CGameMain::getInstance();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->m_UserInfo, nullptr);
    EXPECT_STREQ(main->m_UserInfo->name, "Ilse");
    // The record now hangs on the main scene alone, so the layer that toLoading() still holds must
    // not point at it as well.
    EXPECT_EQ(loading->m_UserInfo, nullptr);
    EXPECT_NE(loading->m_MainScene, nullptr);
    // At once, without a cross-fade.
    m_Driver.step();
    EXPECT_EQ(m_Driver.runningScene(), loading->m_MainScene);
    EXPECT_FALSE(CDirector::getInstance()->isTransitioning());
    // The instance is cleared although the layer itself still exists through the fixture's retain.
    EXPECT_EQ(CGameLoading::getInstance(), nullptr) << "the loading scene is gone";
}

TEST_F(CLoadingSceneTest, ProgressBarStandsAtEachStep)
{
    scriptNoNotices();
    scriptLogin("0");
    scriptStatus();
    CGameLoading* loading = toLoading();
    ASSERT_NE(loading, nullptr);
    // No frame has run since the tap, so this is the value the scene starts with while its login
    // is under way.
    EXPECT_FLOAT_EQ(loading->getProgress(), 0.2f);
    EXPECT_NEAR(shownProgress(loading), 0.2f, 1e-4);
    EXPECT_EQ(loading->getRunPosition(), CGameLoading::kRunPositionLoading);

    // The login answered: 0.4, and the status request 0.5 s later at 0.6.
    ASSERT_TRUE(untilProgress(loading, 0.4f));
    EXPECT_FLOAT_EQ(loading->getProgress(), 0.4f);
    EXPECT_NEAR(shownProgress(loading), 0.4f, 1e-4);
    EXPECT_EQ(statusRequests(), 0u);
    const uint64_t answered = CDirector::getInstance()->getTotalFrames();
    ASSERT_TRUE(untilProgress(loading, 0.6f));
    // Counted in frames of the virtual clock: 15 frames for 0.5 s, which is 30 frames a second. A
    // change of the delay or of the frame rate changes this number.
    EXPECT_EQ(CDirector::getInstance()->getTotalFrames() - answered, 15u);
    EXPECT_NEAR(shownProgress(loading), 0.6f, 1e-4);

    // The status answered: 0.8, and the main scene takes over.
    ASSERT_TRUE(untilProgress(loading, 0.8f));
    EXPECT_NEAR(shownProgress(loading), 0.8f, 1e-4);
    // No step lies between reaching 0.8 and this check, so the scene id has changed by the end of
    // the same frame.
    EXPECT_EQ(m_App->m_GameScene, CGameApp::kSceneMain);
    EXPECT_EQ(statusRequests(), 1u);
}

TEST_F(CLoadingSceneTest, TheTipIsDrawnForTheSplashToo)
{
    scriptNoNotices();
    CGameLoading* loading = toLoading();
    ASSERT_NE(loading, nullptr);
    // The tip is drawn at run time, so the test checks the range of the index and then looks up
    // the expected text with it instead of naming one tip.
    EXPECT_GE(m_App->m_TipIndex, 0);
    EXPECT_LT(m_App->m_TipIndex, CUtility::kTipCount);
    auto* tip = dynamic_cast<CLabelTTF*>(loading->getChildByTag(CGameLoading::kTipTag));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getString(), CUtility::getTip(0, m_App->m_TipIndex));
    EXPECT_EQ(tip->getDimensions().width, 600);
}

// One login reply and the box it must open. An empty stats leaves the tag out of the reply, and
// stats is ignored when answered is false. The code is also the tag of the box's OK item, which is
// how tapErrorOk() finds it.
struct CLoginCase {
    const char* what;
    std::string stats;
    bool answered;   // the gate answers at all
    bool ownMessage; // the box shows the login's message (else the login-failed text)
    int code;
};

TEST_F(CLoadingSceneTest, LoginOutcomesOpenTheBoxWithTheirTextAndCode)
{
    // The code decides what OK does, as the tests below show: 0x6000 goes on to the status
    // request, 0x7000 ends the application and 0x9000 opens the update address. An unknown or
    // missing value falls to 0x7000 with the login-failed text, not the server's message.
    const CLoginCase cases[] = {
        {"stats 1", "1", true, true, 0x6000},   {"stats 10", "10", true, true, 0x7000},
        {"stats 20", "20", true, true, 0x7000}, {"stats 30", "30", true, true, 0x7000},
        {"stats 100", "100", true, true, 0x9000}, {"no answer", "", false, false, 0x7000},
        // No listed value: a failed login rather than a scene stuck at 0.4.
        {"stats 7", "7", true, false, 0x7000},  {"no stats", "", true, false, 0x7000},
    };
    for (const CLoginCase& c : cases) {
        ASSERT_TRUE(m_Driver.boot());
        // The pointer from SetUp() belongs to the earlier boot, so it is fetched again before the
        // helpers use it.
        m_App = m_Driver.app();
        scriptNoNotices();
        if (c.answered) {
            scriptLogin(c.stats, "Server says: maintenance", "<update_url>http://127.0.0.1/new</update_url>");
        } else {
            // Replaces the standing gate answer alone. The filtered notices reply still works, so
            // the title gets ready and the failure meets the login.
            server().setReply(kGatePath, CLoopbackReply::failure(ELoopbackFailure::NoAnswer));
        }
        CGameLoading* loading = toLoading();
        ASSERT_NE(loading, nullptr) << c.what;
        ASSERT_TRUE(m_Driver.stepUntil([loading] { return loading->isErrorMessageOpen(); }, 300)) << c.what;
        // The bar moves to 0.4 when the login ends, whatever its outcome, and stays there while
        // the box is open.
        EXPECT_FLOAT_EQ(loading->getProgress(), 0.4f) << c.what;
        EXPECT_EQ(loading->getErrorMessageText(),
                  c.ownMessage ? "Server says: maintenance" : CGameLoading::getLoginFailedText(0))
            << c.what;
        EXPECT_EQ(loading->getErrorMessageCode(), c.code) << c.what;
        EXPECT_EQ(loading->getRunPosition(), CGameLoading::kRunPositionErrorBox) << c.what;
        // One second is twice the 0.5 s delay before the status request, so a timer that ran on
        // behind the box would show up here.
        m_Driver.stepSeconds(1);
        EXPECT_EQ(statusRequests(), 0u) << c.what << ": the box waits for its OK";
    }
}

TEST_F(CLoadingSceneTest, StatsOneContinuesWithTheStatusRequestNotANewLogin)
{
    scriptNoNotices();
    scriptLogin("1", "Event today!");
    scriptStatus();
    CGameLoading* loading = toLoading();
    ASSERT_TRUE(m_Driver.stepUntil([loading] { return loading->isErrorMessageOpen(); }, 300));
    // A second message while the box is up is dropped.
    loading->setErrorMessage("second", 0x7000);
    EXPECT_EQ(loading->getErrorMessageText(), "Event today!");

    ASSERT_TRUE(tapErrorOk(loading, 0x6000));
    // Closing must clear both pointers, since a box that is still set makes setErrorMessage() drop
    // the next message.
    EXPECT_EQ(loading->m_ErrorBox, nullptr);
    EXPECT_EQ(loading->m_ErrorBoxDim, nullptr);
    EXPECT_EQ(loading->getRunPosition(), CGameLoading::kRunPositionLoading);
    ASSERT_TRUE(untilMainScene());
    // One login in total: OK resumes the sequence after the login instead of restarting it.
    EXPECT_EQ(loginQueries().size(), 1u);
    EXPECT_EQ(statusRequests(), 1u);
}

TEST_F(CLoadingSceneTest, QuitCodesEndTheApplication)
{
    for (const char* stats : {"10", "30"}) {
        ASSERT_TRUE(m_Driver.boot());
        m_App = m_Driver.app();
        scriptNoNotices();
        scriptLogin(stats, "Banned");
        CGameLoading* loading = toLoading();
        ASSERT_TRUE(m_Driver.stepUntil([loading] { return loading->isErrorMessageOpen(); }, 300)) << stats;
        // Checked before the tap, so that the ending below is the work of OK and not of the
        // reply's arrival.
        EXPECT_FALSE(CDirector::getInstance()->isEnding());
        ASSERT_TRUE(tapErrorOk(loading, 0x7000)) << stats;
        EXPECT_TRUE(CDirector::getInstance()->isEnding()) << stats;
        EXPECT_EQ(statusRequests(), 0u);
    }
}

TEST_F(CLoadingSceneTest, NewVersionBoxOpensTheAddressAndWaits)
{
    scriptNoNotices();
    scriptLogin("100", "Please update", "<update_url>http://127.0.0.1/store/vellumcrest</update_url>");
    CGameLoading* loading = toLoading();
    ASSERT_TRUE(m_Driver.stepUntil([loading] { return loading->isErrorMessageOpen(); }, 300));

    // The back key does not press this box.
    m_Driver.back();
    EXPECT_TRUE(activityCalls("OpenBrowser").empty());

    ASSERT_TRUE(tapErrorOk(loading, 0x9000));
    // The address is the update_url of the login reply, passed on unchanged.
    EXPECT_EQ(activityCalls("OpenBrowser"), std::vector<std::string>({"OpenBrowser http://127.0.0.1/store/vellumcrest"}));
    // The faded box stays: no other box, no status request; the scene waits.
    EXPECT_NE(loading->m_ErrorBox, nullptr);
    // Dropped like any message during an open box, because here OK leaves m_ErrorBox set, unlike
    // with 0x6000.
    loading->setErrorMessage("another", 0x6000);
    EXPECT_EQ(loading->getErrorMessageText(), "Please update");
    m_Driver.stepSeconds(1);
    EXPECT_EQ(statusRequests(), 0u);
    EXPECT_FALSE(CDirector::getInstance()->isEnding());

    // Back from the browser: a new loading scene logs in again.
    scriptLogin("0");
    m_Driver.background();
    m_Driver.foreground(30);
    // The comparison of addresses is meaningful because the old layer is retained: its memory
    // cannot have been reused for the new one.
    ASSERT_NE(CGameLoading::getInstance(), loading);
    ASSERT_TRUE(m_Driver.settle());
    EXPECT_EQ(loginQueries().size(), 2u);
}

TEST_F(CLoadingSceneTest, BackKeyPressesOnlyTheBoxThatMayClose)
{
    scriptNoNotices();
    scriptLogin("0");
    // No status answer yet: the scene stays at run position 3, where the
    // back key does nothing.
    server().setReply(kStatusPath, CLoopbackReply::failure(ELoopbackFailure::Http500));
    CGameLoading* loading = toLoading();
    ASSERT_TRUE(untilProgress(loading, 0.4f));
    m_Driver.back();
    EXPECT_TRUE(activityCalls("BackKeyPressedExit").empty());
    EXPECT_FALSE(CDirector::getInstance()->isEnding());

    // The failed status: the login-failed box, whose OK the back key presses.
    ASSERT_TRUE(m_Driver.stepUntil([loading] { return loading->isErrorMessageOpen(); }, 300));
    // The bar marks that the status request has ended, not that it succeeded.
    EXPECT_FLOAT_EQ(loading->getProgress(), 0.8f);
    EXPECT_EQ(loading->getErrorMessageText(), CGameLoading::getLoginFailedText(0));
    EXPECT_EQ(loading->getErrorMessageCode(), 0x7000);
    // Lets the opening of the box finish before the key is pressed; the six steps after the key
    // let the closing run, which is when the ending takes effect.
    m_Driver.step(6);
    m_Driver.back();
    m_Driver.step(6);
    EXPECT_TRUE(CDirector::getInstance()->isEnding());
}

TEST_F(CLoadingSceneTest, FailedStatusFreesTheRecord)
{
    // A well-formed reply can fail too: level 0 counts as no player, and a server error is refused
    // even though its payload holds a usable level 3.
    struct Case {
        const char* what;
        CLoopbackReply reply;
    } cases[] = {
        {"level 0", CLoopbackReply::ok(statusPayload(0))},
        {"server refusal", CLoopbackReply::error(5, "no", statusPayload(3))},
        {"no answer", CLoopbackReply::failure(ELoopbackFailure::NoAnswer)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(m_Driver.boot());
        m_App = m_Driver.app();
        scriptNoNotices();
        scriptLogin("0");
        server().setReply(kStatusPath, c.reply);
        CGameLoading* loading = toLoading();
        ASSERT_TRUE(m_Driver.stepUntil([loading] { return loading->isErrorMessageOpen(); }, 300)) << c.what;
        EXPECT_EQ(loading->getErrorMessageCode(), 0x7000) << c.what;
        EXPECT_EQ(loading->m_UserInfo, nullptr) << c.what;
        // Tells the failure from a success, where m_UserInfo is null as well because the main
        // scene took the record.
        EXPECT_EQ(loading->m_MainScene, nullptr) << c.what;
        EXPECT_EQ(m_App->m_GameScene, CGameApp::kSceneLoading) << c.what;
    }
}

TEST_F(CLoadingSceneTest, PortugueseLoginFailedText)
{
    m_App->m_Option.language = 10;
    scriptNoNotices();
    // An HTTP error on the gate ends in the same login-failed text as a missing answer.
    server().setReply(kGatePath, CLoopbackReply::failure(ELoopbackFailure::Http500));
    CGameLoading* loading = toLoading();
    ASSERT_TRUE(m_Driver.stepUntil([loading] { return loading->isErrorMessageOpen(); }, 300));
    // The two escaped bytes are the UTF-8 form of the accented a, which keeps the literal
    // independent of the source file's encoding.
    EXPECT_EQ(loading->getErrorMessageText(),
              "Falha no login.\nPor favor conecte-se \xC3\xA0 internet e tente novamente.");
}

TEST_F(CLoadingSceneTest, ErrorBoxWrapsLongTexts)
{
    scriptNoNotices();
    // One word without spaces, so the label cannot rely on word breaks to stay within its width.
    const std::string longText(120, 'w');
    scriptLogin("20", longText);
    CGameLoading* loading = toLoading();
    ASSERT_TRUE(m_Driver.stepUntil([loading] { return loading->isErrorMessageOpen(); }, 300));
    // The box is scaled while it opens; the six frames bring it to the full scale checked below.
    m_Driver.step(6);
    CNode* box = loading->m_ErrorBox;
    CLabelTTF* label = nullptr;
    for (CNode* child : box->getChildren()) {
        // Keeps the first label found and skips the other children.
        label = label ? label : dynamic_cast<CLabelTTF*>(child);
    }
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getDimensions().width, 419);
    // The box grows with its text: a label 100 high gives a box 265 high. The width is fixed at
    // 499, which is 80 more than the label's 419.
    EXPECT_FLOAT_EQ(box->getContentSize().height, label->getContentSize().height + 165);
    EXPECT_FLOAT_EQ(box->getContentSize().width, 499);
    EXPECT_FLOAT_EQ(box->getScale(), 1.0f);
    EXPECT_EQ(box->getLocalZOrder(), CGameLoading::kErrorBoxZ);
    EXPECT_EQ(loading->m_ErrorBoxDim->getLocalZOrder(), CGameLoading::kErrorBoxDimZ);
}

TEST_F(CLoadingSceneTest, ReturnFromTheBackgroundAlwaysStartsANewLogin)
{
    scriptNoNotices();
    scriptLogin("0");
    scriptStatus();
    CGameLoading* first = toLoading();
    ASSERT_TRUE(m_Driver.settle());
    // Nine frames are 0.3 s, less than the 15 frames of the delay, so the first scene goes to the
    // background with its status timer still pending.
    m_Driver.step(9);

    m_Driver.background();
    m_Driver.foreground(1);
    EXPECT_TRUE(m_App->m_isForegroundHandled);
    CGameLoading* second = CGameLoading::getInstance();
    ASSERT_NE(second, first);
    EXPECT_TRUE(CDirector::getInstance()->isTransitioning());
    // Started over: at its first step, or past its login already when the
    // loopback answered within the frames the return took; never further.
    EXPECT_GE(second->getProgress(), 0.2f);
    EXPECT_LE(second->getProgress(), 0.4f);
    // A second foreground call without a background does nothing more.
    m_App->applicationWillEnterForeground();
    EXPECT_EQ(CGameLoading::getInstance(), second);
    ASSERT_TRUE(untilMainScene());
    // One login from each loading scene; the extra foreground call added none.
    EXPECT_EQ(loginQueries().size(), 2u);
    // The first scene, replaced while its 0.5 s timer ran, asked for nothing.
    EXPECT_EQ(statusRequests(), 1u);
}

TEST_F(CLoadingSceneTest, LoginReplyForAReplacedSceneIsDropped)
{
    scriptNoNotices();
    // The first login is slow and would refuse the player; the second one
    // lets them in.
    server().queueReply(kGatePath, "did=",
                        CLoopbackReply::xml(loginReply("10", "OLD", "<update_url>http://old.example/</update_url>"))
                            .withDelay(300));
    scriptLogin("0");
    scriptStatus();
    CGameLoading* first = toLoading();
    ASSERT_NE(first, nullptr);
    // keep(second) below gives up the fixture's hold on this layer, so the test needs its own,
    // returned at the end.
    first->retain();

    m_Driver.background();
    m_Driver.foreground(2);
    CGameLoading* second = CGameLoading::getInstance();
    ASSERT_NE(second, first);
    keep(second);

    // Both answers arrive, the old one first.
    ASSERT_TRUE(untilProgress(second, 0.4f));
    EXPECT_EQ(loginQueries().size(), 2u);
    EXPECT_FALSE(second->isErrorMessageOpen());
    EXPECT_FALSE(first->isErrorMessageOpen());
    // Still at the starting step: the late reply did not even move the bar of the scene it was
    // meant for.
    EXPECT_FLOAT_EQ(first->getProgress(), 0.2f);
    EXPECT_EQ(m_Network->m_Stats, 0);
    EXPECT_STREQ(m_Network->m_UpdateUrl, "") << "the old reply was not read";
    ASSERT_TRUE(untilMainScene());
    EXPECT_EQ(statusRequests(), 1u);
    first->release();
}

TEST_F(CLoadingSceneTest, StatusReplyForAReplacedSceneBuildsNothing)
{
    scriptNoNotices();
    scriptLogin("0");
    server().queueReply(kStatusPath, CLoopbackReply::ok(statusPayload(3)).withDelay(300));
    scriptStatus();
    CGameLoading* first = toLoading();
    ASSERT_NE(first, nullptr);
    first->retain();
    // At 0.6 the status request has been sent, so the scene is replaced with that reply
    // outstanding.
    ASSERT_TRUE(untilProgress(first, 0.6f));

    m_Driver.background();
    m_Driver.foreground(2);
    CGameLoading* second = CGameLoading::getInstance();
    ASSERT_NE(second, first);
    keep(second);

    // The old status arrives while the new login is still on its way.
    ASSERT_TRUE(untilProgress(second, 0.4f));
    EXPECT_EQ(first->m_MainScene, nullptr);
    EXPECT_EQ(first->m_UserInfo, nullptr);
    // A handled reply would have moved this to 0.8, so the late one was dropped before it touched
    // the old scene.
    EXPECT_FLOAT_EQ(first->getProgress(), 0.6f);
    EXPECT_EQ(m_App->m_GameScene, CGameApp::kSceneLoading);
    EXPECT_EQ(CGameMain::getInstance(), nullptr);

    // The new scene's own status builds the one main scene.
    ASSERT_TRUE(untilMainScene());
    // The dropped request counts too, since the server did receive it: one from each scene.
    EXPECT_EQ(statusRequests(), 2u);
    EXPECT_NE(second->m_MainScene, nullptr);
    first->release();
}

} // namespace
} // namespace titletest
