// The recovery window of the town's recharge building: the price asked of
// the server, the window it opens, the recovery on confirmation, and the
// server's refusals.
#include "CPopupFixture.h"

#include "main/CRunPosition.h"

namespace popuptest {
namespace {

// Drives the recovery window through its two requests to one path: mode=0 asks the price and opens
// the window, mode=1 recovers once the player confirms. openWindow() plays the first half for the
// tests, with a good, empty, refused or broken reply, and the tests then check the window, run
// position, HP and messages. Refusals take different ways: one of the price floats in as a message
// unless its code is 0x8000, while one of the recovery opens the error box.
const int kWindow = CGameMain::kRecoverWindowTag;
const int kDim = CGameMain::kRecoverDimTag;
const int kPosition = 13;

CLoopbackReply priceReply(const std::string& bankGold, const std::string& price)
{
    // The texts are matched by index: item0 fills both title labels, item1 the explanation, item2
    // and item3 the captions of the bank gold and the price, and item4 the button.
    return CLoopbackReply::ok("<text item0=\"Recovery\" item1=\"Restore HP\" item2=\"Bank\" item3=\"Price\""
                              " item4=\"Recover\"/><recover bank_gold=\"" +
                              bankGold + "\" price_recover=\"" + price + "\"/>");
}

class CRecoveryTest : public CPopupTest {
protected:
    void SetUp() override
    {
        CPopupTest::SetUp();
        // The run position stays at home, so that is where closing the window has to lead.
        ASSERT_NE(enterHome(), nullptr);
    }

    // The town's recharge building pressed: the price request and its
    // window, opening run out.
    void openWindow(const CLoopbackReply& reply)
    {
        m_Driver.server().setReply(kRecoverPath, "mode=0", reply);
        m_Manager->RequestRecover();
        // The loading layer must be up before the reply is handled, so this check has to stand
        // ahead of the await. Whether a window opened is left to the caller, since some replies
        // must not open one.
        EXPECT_TRUE(m_Main->isLoading());
        EXPECT_EQ(await(kRecoverPath), "lang=0&uid=1001&mode=0");
        m_Driver.stepSeconds(0.2);
    }
};

TEST_F(CRecoveryTest, PriceAndBankGoldShowAndConfirmingRestoresHP)
{
    // The bank holds less than the price, yet the button has to work; the price also shows the
    // grouping by thousands.
    openWindow(priceReply("0", "1234567"));
    ASSERT_NE(window(kWindow), nullptr);
    ASSERT_NE(m_Main->getChildByTag(kDim), nullptr);
    EXPECT_FALSE(m_Main->isLoading());
    EXPECT_EQ(m_Main->getRunPosition(), kPosition);
    EXPECT_EQ(labelText("title_1"), "Recovery");
    EXPECT_EQ(labelText("title_2"), "Recovery");
    EXPECT_EQ(labelText("expl_txt"), "Restore HP");
    EXPECT_EQ(labelText("bgold_txt"), "Bank");
    EXPECT_EQ(labelText("recv_txt"), "Price");
    EXPECT_EQ(labelText("rcv_txt"), "Recover");
    EXPECT_EQ(labelText("bgold_num"), "0");
    EXPECT_EQ(labelText("recv_num"), "1,234,567");

    // No gold in the bank: the client asks anyway, the server decides.
    m_Driver.server().setReply(kRecoverPath, "mode=1", CLoopbackReply::ok("<result message=\"HP restored\"/>"));
    ASSERT_TRUE(m_Driver.tap("button_recover"));
    EXPECT_EQ(audioCalls(kButtonSound), 1u);
    m_Driver.stepSeconds(0.2);
    EXPECT_EQ(window(kWindow), nullptr);
    EXPECT_EQ(m_Main->getChildByTag(kDim), nullptr);
    // The window is gone and the town restored before the reply is awaited; the recovery's outcome
    // is not shown in the window.
    EXPECT_EQ(m_Main->getRunPosition(), CRunPosition::kHome);
    EXPECT_EQ(await(kRecoverPath), "lang=0&uid=1001&mode=1");
    // The reply carries a message but no HP figure, so the client raises HP from 10 to the
    // record's maximum of 100 by itself.
    EXPECT_EQ(m_Main->m_UserInfo->hp, 100);
    EXPECT_TRUE(hasMessage("HP restored"));
    EXPECT_FALSE(m_Main->isLoading());
    EXPECT_TRUE(m_Main->isTouchEnabled());
}

TEST_F(CRecoveryTest, CancelGoesHomeWithoutARequest)
{
    openWindow(priceReply("50000", "100"));
    EXPECT_EQ(labelText("bgold_num"), "50,000");
    ASSERT_TRUE(m_Driver.tap("close_button"));
    m_Driver.stepSeconds(0.2);
    EXPECT_EQ(window(kWindow), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CRunPosition::kHome);
    EXPECT_TRUE(m_Main->isTouchEnabled());
    m_Driver.settle();
    // The one request is the price; HP stays at the 10 the record started with.
    EXPECT_EQ(m_Driver.queries(kRecoverPath).size(), 1u);
    EXPECT_EQ(m_Main->m_UserInfo->hp, 10);
}

TEST_F(CRecoveryTest, BackKeyClosesLikeTheCloseButton)
{
    openWindow(priceReply("1", "2"));
    m_Driver.back();
    // A second press while the window closes is ignored, which is why one button sound is counted
    // below.
    m_Driver.back();
    m_Driver.stepSeconds(0.3);
    EXPECT_EQ(window(kWindow), nullptr);
    EXPECT_EQ(audioCalls(kButtonSound), 1u);
    EXPECT_EQ(m_Main->getRunPosition(), CRunPosition::kHome);
    m_Driver.settle();
    EXPECT_EQ(m_Driver.queries(kRecoverPath).size(), 1u);
}

TEST_F(CRecoveryTest, AReplyWithoutTextsOrPriceStillOpens)
{
    // A successful reply without any elements is not an error: both amounts fall back to 0.
    openWindow(CLoopbackReply::ok());
    ASSERT_NE(window(kWindow), nullptr);
    EXPECT_EQ(labelText("bgold_num"), "0");
    EXPECT_EQ(labelText("recv_num"), "0");
}

// A refusal (HP already full) floats in and leaves the town usable; only the
// re-login code takes the error box.
TEST_F(CRecoveryTest, RefusalsOfThePriceRequest)
{
    openWindow(CLoopbackReply::error(0x1005, "Your HP is full"));
    EXPECT_EQ(window(kWindow), nullptr);
    EXPECT_TRUE(hasMessage("Your HP is full"));
    EXPECT_FALSE(m_Main->isErrorMessageOpen());
    EXPECT_FALSE(m_Main->isLoading());
    EXPECT_TRUE(m_Main->isTouchEnabled());

    // The first refusal left no lock or box behind, so the same scene can ask again.
    openWindow(CLoopbackReply::error(0x8000, "Please log in again"));
    EXPECT_EQ(window(kWindow), nullptr);
    EXPECT_TRUE(m_Main->isErrorMessageOpen());
    EXPECT_EQ(m_Main->getErrorMessageText(), "Please log in again");
    EXPECT_EQ(m_Main->getErrorMessageCode(), 0x8000);
}

TEST_F(CRecoveryTest, BrokenPriceRepliesOpenTheNetworkErrorBox)
{
    // The price is there but the result code is not, so the reply counts as broken and the client
    // supplies both the text and the code 0x8000.
    openWindow(CLoopbackReply::xml("<result><recover price_recover=\"1\"/></result>"));
    EXPECT_EQ(window(kWindow), nullptr);
    EXPECT_TRUE(m_Main->isErrorMessageOpen());
    EXPECT_EQ(m_Main->getErrorMessageText(), "can't find XML result code.");
    EXPECT_EQ(m_Main->getErrorMessageCode(), 0x8000);
    // The box has to be closed here, or the check after the next reply would find the old one
    // still open.
    m_Main->closeErrorMessage();

    openWindow(CLoopbackReply::failure(ELoopbackFailure::Http500));
    EXPECT_EQ(window(kWindow), nullptr);
    EXPECT_TRUE(m_Main->isErrorMessageOpen());
    EXPECT_EQ(m_Main->getErrorMessageCode(), 0x8000);
}

TEST_F(CRecoveryTest, RecoveryRefusedByTheServerLeavesHP)
{
    openWindow(priceReply("0", "10"));
    m_Driver.server().setReply(kRecoverPath, "mode=1", CLoopbackReply::error(0x1006, "Not enough gold"));
    ASSERT_TRUE(m_Driver.tap("button_recover"));
    m_Driver.stepSeconds(0.2);
    EXPECT_EQ(await(kRecoverPath), "lang=0&uid=1001&mode=1");
    // HP is raised on a successful reply, not on the tap, so a refusal leaves the 10 untouched.
    EXPECT_EQ(m_Main->m_UserInfo->hp, 10);
    EXPECT_TRUE(m_Main->isErrorMessageOpen());
    EXPECT_EQ(m_Main->getErrorMessageText(), "Not enough gold");
}

} // namespace
} // namespace popuptest
