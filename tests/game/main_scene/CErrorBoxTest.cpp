// The error box: the server's failures and codes reach the player through
// it, and its OK (or the back key) acts on the code it was opened with.
#include "CMainSceneFixture.h"

#include "main/CFrameUserInfo.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/scene/CScheduler.h"
#include "platform/text/CFontMetrics.h"

namespace maintest {
namespace {

// A status bar stand-in with one repeating timer, as the regeneration's.
class CTickingBar : public CFrameUserInfo {
public:
    void tick(float) { ++m_Ticks; }
    int m_Ticks = 0;
};

// Several tests call SetUp() again by hand inside a loop, so each code meets a fresh module;
// whatever is prepared here has to bear being prepared more than once in one test.
class CErrorBoxTest : public CMainSceneTest {
protected:
    void SetUp() override
    {
        CMainSceneTest::SetUp();
        // The nickname question's texts, for the box that asks it again.
        m_Driver.server().setReply("/mission.php", "mode=4", CLoopbackReply::ok("<text item0=\"Nickname\"/>"));
    }

    // The OK of the open box, tapped as a finger does, then the closing.
    CLabelTTF* boxLabel() const
    {
        // Null before a main scene exists and when no box is open, so a caller asserts on the
        // result before reading it.
        if (!m_Main || !m_Main->m_ErrorBox) {
            return nullptr;
        }
        // Only direct children are looked at and the first label wins; a caption nested deeper in
        // the box is not found.
        for (CNode* child : m_Main->m_ErrorBox->getChildren()) {
            if (auto* label = dynamic_cast<CLabelTTF*>(child)) {
                return label;
            }
        }
        return nullptr;
    }
};

TEST_F(CErrorBoxTest, ServerCodesReachTheBoxAndItsOkActsOnThem)
{
    // quits and nicknameRequests are what must follow the OK. 0x1234 is kept as received and its
    // OK only closes the box. 0x9000 also only closes here, while setErrorMessageSystemPopup
    // leaves the scene for the same code.
    struct Case {
        const char* what;
        int code;
        bool quits;
        int nicknameRequests;
    } cases[] = {
        {"close", 0x6000, false, 0},
        {"nickname again", 0x6001, false, 1},
        {"close too", 0x6002, false, 0},
        {"quit", 0x7000, true, 0},
        {"update only closes here", 0x9000, false, 0},
        {"any server code, passed through", 0x1234, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp(); // a fresh module for each code
        placePurchaseMark();
        // The text holds a percent sign and angle brackets, so passing it through a format call or
        // mishandling the XML escaping would change what the label shows.
        CGameMain* main = enterPastSplash(CLoopbackReply::error(c.code, "Refused: 100% <sure>"));
        ASSERT_TRUE(main->isErrorMessageOpen());
        EXPECT_EQ(main->getErrorMessageCode(), c.code);
        EXPECT_EQ(main->getErrorMessageText(), "Refused: 100% <sure>") << "the server's text, never a format";
        ASSERT_NE(boxLabel(), nullptr);
        EXPECT_EQ(boxLabel()->getString(), "Refused: 100% <sure>");
        EXPECT_EQ(main->getRunPosition(), CRunPosition::kErrorBox);
        EXPECT_FALSE(main->isLoading());
        EXPECT_FALSE(hasTutorialResumed());

        tapOk();
        EXPECT_FALSE(main->isErrorMessageOpen());
        EXPECT_EQ(main->m_ErrorBoxDim, nullptr);
        EXPECT_EQ(main->getChildByTag(CGameMain::kErrorBoxZ), nullptr);
        EXPECT_EQ(CDirector::getInstance()->isEnding(), c.quits);
        EXPECT_EQ(nicknameQuestions(), static_cast<size_t>(c.nicknameRequests));
        EXPECT_EQ(main->getRunPosition(), CRunPosition::kHome) << "the parent comes back";
        if (c.nicknameRequests > 0) {
            // The nickname question again (its reply opens the window).
            EXPECT_EQ(m_Driver.queries("/mission.php"), std::vector<std::string>({"lang=0&uid=1001&mode=4"}));
            continue;
        }
        EXPECT_TRUE(m_Driver.queries("/mission.php").empty());
        EXPECT_TRUE(main->isTouchEnabled());
        EXPECT_FALSE(main->m_isLeaving);
        EXPECT_EQ(CDirector::getInstance()->getPendingScene(), nullptr);
    }
}

TEST_F(CErrorBoxTest, NetworkFailureLogsInAgainThroughANewLoadingScene)
{
    CGameMain* main = enterMainScene(CLoopbackReply::failure(ELoopbackFailure::NoAnswer));
    CTickingBar* bar = vcCreate<CTickingBar>();
    main->addChild(bar);
    main->m_FrameUserInfo = bar;
    bar->schedule(&CTickingBar::tick, 1.0f);
    // Kept now, because after the OK the running scene is already the new one and this one is only
    // the outgoing scene of the fade.
    CScene* mainScene = CDirector::getInstance()->getRunningScene();
    m_Driver.awaitRequest(kUserInfoPath);
    ASSERT_TRUE(main->isErrorMessageOpen());
    EXPECT_EQ(main->getErrorMessageCode(), CGameMain::MessageCodeRelogin);
    EXPECT_EQ(main->getErrorMessageText(), CNetworkManager::getNetworkErrorText(0, "request response failed."));
    EXPECT_TRUE(CAudioEngine::getInstance()->isBackgroundMusicPlaying());

    tapOk();
    EXPECT_TRUE(main->m_isLeaving);
    EXPECT_FALSE(CAudioEngine::getInstance()->isBackgroundMusicPlaying());
    // The bar is still on the fading scene here; its timer must stop at once, not when the node is
    // destroyed.
    EXPECT_FALSE(CScheduler::getInstance()->isScheduled(CSelectorKey::make(bar, &CTickingBar::tick)));
    EXPECT_EQ(CDirector::getInstance()->getOutgoingScene(), mainScene) << "a 0.3 s cross-fade";
    EXPECT_NE(CDirector::getInstance()->getRunningScene(), mainScene);
    // 0.4 s runs past the 0.3 s fade, so the outgoing scene has been released and getInstance() is
    // null again.
    m_Driver.stepSeconds(0.4);
    EXPECT_FALSE(CDirector::getInstance()->isTransitioning());
    EXPECT_EQ(CGameMain::getInstance(), nullptr) << "the old main scene is gone";
    EXPECT_EQ(m_App->m_GameScene, CGameApp::kSceneLoading);
    EXPECT_FALSE(m_Driver.awaitRequest("/index_public.php").empty()) << "it logs in again";
}

TEST_F(CErrorBoxTest, BoxIsTheTextsHeightPlus165AndWrapsWideTexts)
{
    CGameMain* main = enterPastSplash();
    CFontMetrics* metrics = CFontMetrics::getInstance();
    // A text that fits one line, and one that does not.
    std::string narrow = "Short words";
    std::string wide = narrow;
    // The box is 499 wide, and a margin of 40 on either side leaves 419 for the text. The loop
    // adds words until the measured width passes 419, so wide is the first length that must wrap,
    // and its label is then held to a width of 419. The limit holds only if the label uses this
    // font name and size.
    while (metrics->measureWidth(wide, "unknown", 28) + 80 <= 499) {
        wide += " more words";
    }
    ASSERT_LE(metrics->measureWidth(narrow, "unknown", 28) + 80, 499);
    const CSize win = CDirector::getInstance()->getWinSize();

    struct Case {
        const std::string& text;
        bool wraps;
    } cases[] = {{narrow, false}, {wide, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        main->setErrorMessage(c.text.c_str(), 0x6000, nullptr);
        CLabelTTF* label = boxLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getDimensions().width, c.wraps ? 419 : 0);
        EXPECT_EQ(label->getPosition(), CPoint(40, 112));
        EXPECT_EQ(label->getColor(), CColor3B(0, 0, 0));
        const CSize box = main->m_ErrorBox->getContentSize();
        EXPECT_EQ(box.width, 499);
        // 165 is the fixed part of the height. A label 60 high gives a box of 225, and in a 640 x
        // 960 window its position is then (70.5, 367.5), which centres it.
        EXPECT_FLOAT_EQ(box.height, label->getContentSize().height + 165);
        EXPECT_EQ(main->m_ErrorBox->getPosition(), CPoint((win.width - 499) / 2, (win.height - box.height) / 2));
        EXPECT_EQ(main->m_ErrorBox->getLocalZOrder(), CGameMain::kErrorBoxZ);
        ASSERT_NE(main->m_ErrorBoxDim, nullptr);
        EXPECT_EQ(main->m_ErrorBoxDim->getLocalZOrder(), CGameMain::kErrorBoxDimZ);
        CNode* menu = main->m_ErrorBox->getChildByTag(CGameMain::kErrorBoxMenuTag);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->getLocalZOrder(), CGameMain::kErrorBoxMenuTag);
        // The float divisor matters: (499 - 176) / 2.0f is 161.5, while integer division would
        // give 161 and fail the comparison.
        EXPECT_EQ(menu->getPosition(), CPoint((499 - 176) / 2.0f, 21));
        EXPECT_EQ(errorBoxOk()->getTag(), 0x6000);
        // Needed before the next pass, since setErrorMessage is ignored while a box is open.
        main->closeErrorMessage();
    }
}

TEST_F(CErrorBoxTest, OpensAndClosesWithItsAnimation)
{
    CGameMain* main = enterPastSplash();
    main->setErrorMessage("Wait", 0x6000, nullptr);
    CNode* box = main->m_ErrorBox;
    // This is the state before a frame has run. Six frames make the 0.2 s of the closing, so a
    // frame is 1/30 s and each step(3) below covers 0.1 s: first up to the overshoot of 1.1, then
    // back to 1.
    EXPECT_EQ(box->getOpacity(), 0);
    EXPECT_FLOAT_EQ(box->getScale(), 0.5f);
    m_Driver.step(3);
    EXPECT_NEAR(box->getScale(), 1.1f, 1e-4);
    m_Driver.step(3);
    EXPECT_FLOAT_EQ(box->getScale(), 1.0f);
    EXPECT_EQ(box->getOpacity(), 255);
    EXPECT_EQ(main->m_ErrorBoxDim->getOpacity(), 255);

    // Every other layer is locked while the box waits; its own OK is not.
    EXPECT_FALSE(main->isTouchEnabled());
    // Called directly instead of tapped, so the six frames of the closing are counted from this
    // line. After five the box must still be there.
    main->menuCallbackErrorMessage(errorBoxOk());
    m_Driver.step(5);
    EXPECT_TRUE(main->isErrorMessageOpen()) << "closing takes 0.2 s";
    m_Driver.step();
    EXPECT_FALSE(main->isErrorMessageOpen());
    EXPECT_TRUE(main->isTouchEnabled());
}

TEST_F(CErrorBoxTest, OnlyOneBoxAtATimeAndItsNodeGetsTheTouchesBack)
{
    CGameMain* main = enterPastSplash();
    CLayer* popup = CLayer::create();
    popup->setTouchEnabled(true);
    main->addChild(popup);
    m_Driver.step();

    // The first box wins whole: text, code and node stay those of this call. Its code would ask
    // for the nickname if the node were null.
    main->setErrorMessage("first", CGameMain::MessageCodeNicknameRetry, popup);
    main->setErrorMessage("second", CGameMain::MessageCodeRelogin, nullptr);
    EXPECT_EQ(main->getErrorMessageText(), "first");
    EXPECT_EQ(main->getErrorMessageCode(), CGameMain::MessageCodeNicknameRetry);
    EXPECT_FALSE(popup->isTouchEnabled());

    // With a node, the touches go back to it alone and no nickname is asked.
    m_App->m_isPurchasing = true;
    tapOk();
    EXPECT_FALSE(m_App->m_isPurchasing) << "OK ends a pending purchase's wait";
    EXPECT_TRUE(popup->isTouchEnabled());
    EXPECT_FALSE(main->isTouchEnabled());
    EXPECT_EQ(nicknameQuestions(), 0u);
    EXPECT_FALSE(main->m_isLeaving) << "the dropped second box's code never acts";
}

TEST_F(CErrorBoxTest, BackKeyPressesOkOnlyForItsCodes)
{
    // The back key closes the box for the listed codes from 0x6000 to 0x8000. For 0x9000 and
    // 0x1234 it leaves the box open, although a tap on OK closes it for them too.
    struct Case {
        int code;
        bool pressed;
    } cases[] = {
        {0x6000, true}, {0x6001, true}, {0x6002, true}, {0x7000, true}, {0x8000, true}, {0x9000, false}, {0x1234, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SetUp(); // a fresh module for each code
        CGameMain* main = enterPastSplash();
        // Even with the loading layer on (the scene locked) the box's OK is
        // pressed.
        main->setLoading(true);
        main->setErrorMessage("box", c.code, nullptr);
        m_Driver.back();
        m_Driver.stepSeconds(0.2);
        EXPECT_EQ(main->isErrorMessageOpen(), !c.pressed);
        EXPECT_EQ(CDirector::getInstance()->isEnding(), c.pressed && c.code == 0x7000);
        EXPECT_EQ(main->m_isLeaving, c.pressed && c.code == 0x8000);
    }
}

TEST_F(CErrorBoxTest, SystemPopupActsAtOnceWithoutABox)
{
    // Unlike the box's OK, this path treats 0x9000 like 0x8000 and leaves the scene. 0x6000 and
    // 0x1234 neither leave nor quit.
    struct Case {
        int code;
        bool leaves;
        bool quits;
    } cases[] = {
        {0x8000, true, false}, {0x9000, true, false}, {0x7000, false, true}, {0x6000, false, false}, {0x1234, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SetUp(); // a fresh module for each code
        CGameMain* main = enterPastSplash();
        main->setErrorMessageSystemPopup("ignored", c.code);
        EXPECT_FALSE(main->isErrorMessageOpen());
        EXPECT_EQ(main->m_isLeaving, c.leaves);
        // No frame has run since the call, so the new scene is still pending rather than running.
        EXPECT_EQ(CDirector::getInstance()->getPendingScene() != nullptr, c.leaves);
        EXPECT_EQ(CDirector::getInstance()->isEnding(), c.quits);
    }
}

} // namespace
} // namespace maintest
