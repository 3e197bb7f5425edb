// The go-to-shop question: what it shows, where a confirmation sends the
// player, what a cancellation gives back, and the random-ball tutorial's
// refusal.
#include "CPopupFixture.h"

#include "main/CRunPosition.h"

namespace popuptest {
namespace {

const int kWindow = CGameMain::kGotoShopWindowTag;
const int kDim = CGameMain::kGotoShopDimTag;
const int kPosition = 11;

class CGotoShopQuestionTest : public CPopupTest {
protected:
    void SetUp() override
    {
        CPopupTest::SetUp();
        ASSERT_NE(enterHome(), nullptr);
        m_Caller = vcCreate<CQuestionCaller>();
        m_Main->addChild(m_Caller, 0x1000);
        m_Driver.server().setReply(kShopPath, CLoopbackReply::ok());
    }

    // Opens the question as a screen at run position 23 would, and lets the
    // opening run out.
    void open(int shopKind, int shopParam, CNode* node)
    {
        m_Main->setRunPosition(23, 0);
        m_Main->setWindowGotoShopQuestion("No power", "Buy some?", shopKind, shopParam, node, m_Caller,
                                          &CQuestionCaller::cbAnswered);
        m_Driver.stepSeconds(0.2);
    }

    CQuestionCaller* m_Caller = nullptr;
};

TEST_F(CGotoShopQuestionTest, ShowsItsTextsOverADimAtItsRunPosition)
{
    open(0, 51, nullptr);
    ASSERT_NE(window(kWindow), nullptr);
    EXPECT_EQ(window(kWindow)->getLocalZOrder(), kWindow);
    ASSERT_NE(m_Main->getChildByTag(kDim), nullptr);
    EXPECT_EQ(labelText("title_1"), "No power");
    EXPECT_EQ(labelText("title_2"), "No power");
    EXPECT_EQ(labelText("monbuy_txt"), "Buy some?");
    EXPECT_EQ(labelText("cfm_txt"), globalText(88));
    EXPECT_EQ(labelText("cancle_txt"), globalText(89));
    EXPECT_EQ(m_Main->getRunPosition(), kPosition);
    EXPECT_FALSE(m_Main->m_ContentHost->isTouchEnabled()) << "the scene under it is locked";
}

// Each confirmed kind: the request it sends (none for an unknown kind), and
// the caller's member function right after it, with the loading layer up.
TEST_F(CGotoShopQuestionTest, ConfirmedOpensTheShopOfItsKindThenCallsTheCaller)
{
    struct Case {
        int kind;
        int param;
        const char* query; // null: nothing is sent
    };
    const Case cases[] = {
        {0, 51, "lang=0&uid=1001&toptab=0&page=0&mode=0&os=2"},
        {1, 133, "lang=0&uid=1001&toptab=0&page=1&mode=0&os=2"},
        {2, 7, "lang=0&uid=1001&toptab=1&mode=0&currency=1"},
        {5, 7, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        m_Caller->m_Calls = 0;
        m_Manager->m_ShopFocusItem = -1;
        const size_t before = m_Driver.queries(kShopPath).size();
        open(c.kind, c.param, nullptr);
        ASSERT_TRUE(m_Driver.tap("button_cfm"));
        EXPECT_EQ(audioCalls(kButtonSound), 1u);
        EXPECT_FALSE(window(kWindow)->isTouchEnabled()) << "locked while it closes";
        m_Driver.stepSeconds(0.2);
        EXPECT_EQ(window(kWindow), nullptr);
        EXPECT_EQ(m_Main->getChildByTag(kDim), nullptr);
        EXPECT_EQ(m_Caller->m_Calls, 1);
        if (c.query) {
            EXPECT_TRUE(m_Caller->m_wasLoading) << "called after the request was sent";
            EXPECT_EQ(await(kShopPath), c.query);
            if (c.kind != 2) {
                EXPECT_EQ(m_Manager->m_ShopFocusItem, c.param);
            }
        } else {
            m_Driver.settle();
            EXPECT_EQ(m_Driver.queries(kShopPath).size(), before);
            EXPECT_FALSE(m_Main->m_ContentHost->isTouchEnabled()) << "touches stay with the caller";
            m_Main->setTouch(true);
        }
        // Back to what lay under it, or on to the shop that opened (the item
        // shop's run position 52, the gem shop's 59).
        m_Driver.settle();
        EXPECT_EQ(m_Main->getRunPosition(), !c.query ? 23 : c.kind == 2 ? 59 : 52);
        CAudioEngine::getInstance()->clearCalls();
    }
}

TEST_F(CGotoShopQuestionTest, CancelledGivesTheTouchesBackToItsNodeOnly)
{
    // The caller's own popup lies under the question.
    CLayer* underlying = CLayer::create();
    m_Main->addChild(underlying, 0x2000);
    open(1, 111, underlying);
    EXPECT_FALSE(underlying->isTouchEnabled());
    ASSERT_TRUE(m_Driver.tap("button_cancle"));
    m_Driver.stepSeconds(0.2);
    EXPECT_EQ(window(kWindow), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 23);
    EXPECT_TRUE(underlying->isTouchEnabled());
    EXPECT_FALSE(m_Main->m_ContentHost->isTouchEnabled()) << "the rest stays locked";
    EXPECT_EQ(m_Caller->m_Calls, 0);
    m_Driver.settle();
    EXPECT_TRUE(m_Driver.queries(kShopPath).empty());
}

TEST_F(CGotoShopQuestionTest, CancelledWithoutANodeGivesEveryTouchBack)
{
    open(2, 0, nullptr);
    ASSERT_TRUE(m_Driver.tap("button_cancle"));
    m_Driver.stepSeconds(0.2);
    EXPECT_TRUE(m_Main->m_ContentHost->isTouchEnabled());
    EXPECT_TRUE(m_Main->isTouchEnabled());
    EXPECT_EQ(m_Caller->m_Calls, 0);
}

TEST_F(CGotoShopQuestionTest, BackKeyCancels)
{
    open(0, 51, nullptr);
    m_Driver.back();
    m_Driver.back(); // locked while closing: no second press
    m_Driver.stepSeconds(0.3);
    EXPECT_EQ(window(kWindow), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 23);
    EXPECT_EQ(audioCalls(kButtonSound), 1u);
    EXPECT_EQ(m_Caller->m_Calls, 0);
    EXPECT_TRUE(m_Main->isTouchEnabled());
}

TEST_F(CGotoShopQuestionTest, RefusedDuringTheRandomBallTutorial)
{
    m_Main->m_UserInfo->mission_randomball_idx = 2;
    open(0, 51, nullptr);
    ASSERT_TRUE(m_Driver.tap("button_cfm"));
    EXPECT_EQ(audioCalls(kErrorSound), 1u);
    EXPECT_TRUE(hasMessage(globalText(111)));
    m_Driver.stepSeconds(0.3);
    ASSERT_NE(window(kWindow), nullptr) << "the popup stays";
    EXPECT_TRUE(window(kWindow)->isTouchEnabled());
    EXPECT_EQ(m_Caller->m_Calls, 0);

    // The tutorial over, the same press goes through.
    m_Main->m_UserInfo->mission_randomball_idx = 0;
    ASSERT_TRUE(m_Driver.tap("button_cfm"));
    m_Driver.stepSeconds(0.2);
    EXPECT_EQ(await(kShopPath), "lang=0&uid=1001&toptab=0&page=0&mode=0&os=2");
    EXPECT_EQ(m_Caller->m_Calls, 1);
}

TEST_F(CGotoShopQuestionTest, TheCallerIsKeptAliveUntilItsCall)
{
    open(0, 51, nullptr);
    // The caller leaves the stage meanwhile; the question still reaches it.
    m_Caller->retain();
    m_Caller->removeFromParent();
    const int references = m_Caller->getReferenceCount();
    m_Caller->release();
    EXPECT_GE(references, 2) << "the question holds it";
    ASSERT_TRUE(m_Driver.tap("button_cfm"));
    m_Driver.stepSeconds(0.2);
    m_Driver.settle();
    EXPECT_EQ(m_Driver.queries(kShopPath).size(), 1u);
}

} // namespace
} // namespace popuptest
