// The bank as the player meets it: the town's bank building, the figures,
// the deposit with its fee and refusals, the withdrawal, the typed amount,
// the back key, and the gold that only the server's reply changes.

#include "game/main_scene/CMainSceneFixture.h"

#include "bank/CGameBank.h"
#include "kit/CInputLabelTTF.h"
#include "platform/scene/CTouchDispatcher.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CLayout.h"
#include "platform/ui/CLayoutReader.h"
#include "platform/ui/CSlider.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CTouchGroup.h"

#include <string>
#include <vector>

namespace {

using maintest::CMainSceneTest;

const char* const kBankPath = "/bank.php";

// Text item i is sent as "t" and its number, so a label or message reading "t17" tells which item
// the bank picked. The amounts are passed as strings and go into the reply digit for digit.
std::string bankReply(const std::string& bankGold, const std::string& limit, const std::string& userGold)
{
    std::string text = "<text";
    for (int i = 0; i < CGameBank::kTextCount; ++i) {
        text += " item" + std::to_string(i) + "=\"t" + std::to_string(i) + "\"";
    }
    return text + "/><bank bank_gold=\"" + bankGold + "\" bank_limit=\"" + limit + "\" item_bank=\"0\" user_gold=\"" +
           userGold + "\"/>";
}

class CBankTest : public CMainSceneTest {
protected:
    void SetUp() override
    {
        CMainSceneTest::SetUp();
        enterPastSplash();
        m_Driver.settle();
    }

    // Opens the bank through its building, as a player does. A later call goes home first, because
    // the building is tapped from the town. The reply has to be in place before the tap, and the
    // settle lets it be handled before m_GameBank is read. The caller still checks the result for
    // null.
    CGameBank* openBank(const std::string& payload)
    {
        if (m_Main->m_GameBank) {
            EXPECT_TRUE(m_Driver.tap("home_button"));
            m_Driver.settle();
        }
        m_Driver.server().setReply(kBankPath, "mode=0", CLoopbackReply::ok(payload));
        EXPECT_TRUE(m_Driver.tap("bank"));
        EXPECT_EQ(m_Driver.awaitRequest(kBankPath), "lang=0&uid=1001&mode=0");
        m_Driver.settle();
        return m_Main->m_GameBank;
    }

    std::string label(CTouchGroup* group, const char* name) const
    {
        auto* widget = group ? group->getWidgetByName<CTextLabel>(name) : nullptr;
        return widget ? widget->getStringValue() : "<none>";
    }

    std::string lastMessage() const
    {
        const int count = m_Main->getOneTimeMessageCount();
        return count > 0 ? m_Main->getOneTimeMessage(count - 1) : "";
    }

    // Presses and releases at the widget's centre and lets one frame pass without settling, so
    // callers can read the message or the count straight after the press. A missing widget ends
    // only this helper, not the calling test.
    void tapOnce(const char* name)
    {
        CWidget* widget = m_Driver.findWidget(name);
        ASSERT_NE(widget, nullptr) << name;
        const CPoint at = widget->getWorldCenter();
        CTouchDispatcher::getInstance()->touchBegan(at.x, at.y);
        CTouchDispatcher::getInstance()->touchEnded(at.x, at.y);
        m_Driver.step();
    }

    // Fills the deposit window's field, the node tagged 10 under empty_button, and then calls the
    // end-of-typing callback itself. The withdrawal has a callback of its own, so this helper does
    // not serve that window.
    void typeAmount(CTouchGroup* window, const char* text)
    {
        CWidget* holder = window->getWidgetByName("empty_button");
        auto* field = holder ? dynamic_cast<CInputLabelTTF*>(holder->getNodeByTag(10)) : nullptr;
        ASSERT_NE(field, nullptr);
        field->setString(text);
        m_Main->m_GameBank->cbInputTextEndedSave(field, nullptr);
    }
};

TEST_F(CBankTest, TheBankBuildingOpensTheBankWithTheServersFigures)
{
    CGameBank* bank = openBank(bankReply("250000", "1000000", "480000"));
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameBank::kRunPosition);
    auto* page = dynamic_cast<CTouchGroup*>(bank->m_ListContainer->getChildByTag(CGameBank::kBankTag));
    EXPECT_EQ(label(page, "kkmoney_num"), "250,000");
    EXPECT_EQ(label(page, "limit_num"), "1,000,000");
    EXPECT_EQ(label(page, "save_limit"), "t2");
    EXPECT_EQ(m_Main->m_UserInfo->gold, 480000);
}

TEST_F(CBankTest, ADepositPaysItsFeeAndRefusesWhatItMust)
{
    // 100 gold: at most 83 with a fee of 16, 99 in all.
    CGameBank* bank = openBank(bankReply("0", "1000", "100"));
    ASSERT_NE(bank, nullptr);
    ASSERT_TRUE(m_Driver.tap("button_save"));
    m_Driver.stepSeconds(0.3);
    CTouchGroup* window = this->window(257);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameBank::kSaveRunPosition);
    // The bank has room for 1000, so the player's gold sets the maximum: 100 less a sixth of it is
    // 83.33, cut to 83.
    EXPECT_EQ(label(window, "kkmoney_num"), "83");
    window->getWidgetByName<CSlider>("slider")->setPercent(100);
    // The handler is called directly once the slider is placed, so no drag is needed. At 100
    // percent the count equals the maximum, 83.
    bank->sliderEventSave(window->getWidgetByName<CSlider>("slider"), CSliderEventType::PERCENT_CHANGED);
    EXPECT_EQ(bank->m_CountSelector.m_Count, 83);
    EXPECT_EQ(label(window, "susu_num"), "16");
    EXPECT_EQ(label(window, "total_num"), "99");

    // A typed 4 is refused however much room there is; 5 goes.
    typeAmount(window, "4");
    tapOnce("button_save");
    EXPECT_EQ(lastMessage(), "t17");
    EXPECT_NE(this->window(257), nullptr);
    typeAmount(window, "1234567890123456789");
    // Nineteen typed digits end as eighteen nines, which still fit an int64_t. This cap is not the
    // deposit's maximum: the count stays far above 83, and only the press refuses it, with t18.
    EXPECT_EQ(bank->m_CountSelector.m_Count, 999999999999999999LL);
    tapOnce("button_save");
    EXPECT_EQ(lastMessage(), "t18");

    typeAmount(window, "5");
    m_Driver.server().setReply(kBankPath, "mode=1", CLoopbackReply::ok());
    // A deposit is followed by a fresh mode=0 request, so both replies are set before the press.
    // The figures fit a deposit of 5 with a fee of 1: 100 - 5 - 1 = 94.
    m_Driver.server().setReply(kBankPath, "mode=0", CLoopbackReply::ok(bankReply("5", "1000", "94")));
    tapOnce("button_save");
    EXPECT_EQ(m_Driver.awaitRequest(kBankPath), "lang=0&uid=1001&mode=1&gold=5");
    EXPECT_EQ(m_Driver.awaitRequest(kBankPath), "lang=0&uid=1001&mode=0");
    m_Driver.settle();
    EXPECT_EQ(m_Main->m_UserInfo->gold, 94);
    EXPECT_EQ(m_Main->m_GameBank->m_BankGold, 5);
}

TEST_F(CBankTest, AFullOrOverfullBankOffersNoDeposit)
{
    struct CCase {
        const char* bank;
        const char* limit;
        int64_t maximum;
        const char* refusal;
    };
    // 100000 gold alone would allow 83333, so here the bank's room decides: 1000 - 1000 = 0 and
    // 1000 - 1500 = -500.
    for (const CCase& c : {CCase{"1000", "1000", 0, "t17"}, CCase{"1500", "1000", -500, "t19"}}) {
        SCOPED_TRACE(c.bank);
        CGameBank* bank = openBank(bankReply(c.bank, c.limit, "100000"));
        ASSERT_NE(bank, nullptr);
        ASSERT_TRUE(m_Driver.tap("button_save"));
        m_Driver.stepSeconds(0.3);
        CTouchGroup* window = this->window(257);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(bank->m_CountSelector.m_CountMax, c.maximum);
        window->getWidgetByName<CSlider>("slider")->setPercent(60);
        bank->sliderEventSave(window->getWidgetByName<CSlider>("slider"), CSliderEventType::PERCENT_CHANGED);
        EXPECT_EQ(bank->m_CountSelector.m_Count, 0);
        tapOnce("sbutton_pl");
        // "At most zero" rather than "zero", which leaves room for a count below zero when the
        // maximum itself is negative.
        EXPECT_LE(bank->m_CountSelector.m_Count, 0);
        tapOnce("button_save");
        EXPECT_EQ(lastMessage(), c.refusal);
        m_Driver.back();
        m_Driver.stepSeconds(0.5);
        EXPECT_EQ(this->window(257), nullptr);
        EXPECT_EQ(m_Main->getRunPosition(), CGameBank::kRunPosition);
    }
    // The limit's sum never wraps.
    const int64_t most = CGameBank::getMaxDeposit(INT64_MIN, INT64_MAX, INT64_MAX);
    // In 64 bits INT64_MAX - INT64_MIN would wrap to -1 and, as the smaller figure, win over the
    // gold's share. The expected value takes its steps in double, because a double cannot hold
    // every int64_t and whole-number arithmetic could differ in the last digits.
    EXPECT_EQ(most, static_cast<int64_t>(static_cast<double>(INT64_MAX) - static_cast<double>(INT64_MAX) / 6.0));
    EXPECT_EQ(CGameBank::getMaxDeposit(0, 1000, 100), 83);
}

TEST_F(CBankTest, AWithdrawalTakesUpToWhatTheBankHolds)
{
    CGameBank* bank = openBank(bankReply("300", "1000", "10"));
    ASSERT_NE(bank, nullptr);
    ASSERT_TRUE(m_Driver.tap("button_out"));
    m_Driver.stepSeconds(0.3);
    CTouchGroup* window = this->window(513);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameBank::kDebitRunPosition);
    tapOnce("button_out");
    EXPECT_EQ(lastMessage(), "t16");

    CWidget* holder = window->getWidgetByName("empty_button");
    auto* field = dynamic_cast<CInputLabelTTF*>(holder->getNodeByTag(10));
    ASSERT_NE(field, nullptr);
    // One more than the 300 in the bank. The field accepts it, and the press refuses it with t31.
    field->setString("301");
    bank->cbInputTextEndedDebit(field, nullptr);
    tapOnce("button_out");
    EXPECT_EQ(lastMessage(), "t31");
    // The steps write the amount back into the field.
    tapOnce("sbutton_mi");
    EXPECT_STREQ(field->getString(), "300");

    m_Driver.server().setReply(kBankPath, "mode=2", CLoopbackReply::ok());
    tapOnce("button_out");
    EXPECT_EQ(m_Driver.awaitRequest(kBankPath), "lang=0&uid=1001&mode=2&gold=300");
    m_Driver.settle();
    // No new mode=0 reply was set, so the server's figure is still the 10 sent when the bank
    // opened. The 300 withdrawn must not be added on the client's side.
    EXPECT_EQ(m_Main->m_UserInfo->gold, 10) << "only the bank reply's user_gold changes the gold";
}

TEST(CBankLayoutTest, EachLayoutHasTheWidgetsTheBankUses)
{
    struct CCase {
        const char* layout;
        std::vector<const char*> names;
    };
    const std::vector<CCase> cases = {
        {CGameBank::kBankLayout, {"title_img", "expl_txt", "kkmoney", "kkmoney_num", "save_limit", "limit_num", "button_save",
                                  "button_out", "save_txt", "out_txt"}},
        {CGameBank::kSaveLayout, {"Panel_20", "name1", "name2", "max_txt", "kkmoney_num", "susu_txt", "susu_num", "total_txt",
                                  "total_num", "slider", "sbutton_pl", "sbutton_mi", "close_button", "button_save",
                                  "button_cancel", "bsave_txt", "bcancel_txt", "empty_button"}},
        {CGameBank::kDebitLayout, {"Panel_20", "name1", "name2", "max_txt", "kkmoney_num", "slider", "sbutton_pl",
                                   "sbutton_mi", "close_button", "button_out", "button_cancel", "bsave_txt", "bcancel_txt",
                                   "empty_button"}},
    };
    for (const CCase& c : cases) {
        CWidget* root = CLayoutReader::getInstance()->widgetFromJsonFile(c.layout);
        ASSERT_NE(root, nullptr) << c.layout;
        for (const char* name : c.names) {
            EXPECT_NE(root->findWidget<CWidget>(name), nullptr) << c.layout << " " << name;
        }
        // Both windows need a slider that really is a CSlider, which the name check on CWidget
        // does not prove; the bank page passes without one. Layouts are compared by pointer, so
        // the table has to hold kBankLayout itself.
        EXPECT_NE(root->findWidget<CSlider>("slider") != nullptr || c.layout == CGameBank::kBankLayout, false);
    }
}

} // namespace
