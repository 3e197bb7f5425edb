// The sample world (tests/fixtures/world, what scripts/run serves) answers
// every request of the settings tabs: a walk by taps through the four tabs,
// a switch, the language window, a help page and a coupon.
#include "CSettingsFixture.h"

#include "kit/CInputLabelTTF.h"
#include "settings/CGameSettingCoupon.h"
#include "settings/CGameSettingHelp.h"
#include "settings/CGameSettingOption.h"
#include "settings/CGameSettingUserInfo.h"
#include "support/CFixtureWorld.h"

namespace {

using settingstest::CSettingsTest;
using settingstest::labelText;

// One world object answers the whole walk, so the steps build on each other: a tab is opened by
// its request before its screen pointer is used.
class CSettingsWorldTest : public CSettingsTest {
  protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so a world that does not
        // load is reported here and not as a row of missing answers.
        ASSERT_TRUE(m_World.init(std::string(VC_TEST_FIXTURES) + "/world"));
        CSettingsTest::SetUp();
        // Attached after the base set-up, by address: the world works on the driver's own server.
        m_World.attach(&m_Driver.server());
    }
    CFixtureWorld m_World;
};

TEST_F(CSettingsWorldTest, TheWorldAnswersEverySettingsTab)
{
    ASSERT_NE(tapAndAwait("button_setting", "toptab=0&mode=0"), "<none>");
    ASSERT_NE(m_Main->m_GameSettingOption, nullptr);
    EXPECT_EQ(labelText(m_Main->m_GameSettingOption->getPanel(), "music_txt"), "Music");
    EXPECT_NE(tapAndAwait("btn_boss_chk_on", "mode=10"), "<none>");
    EXPECT_FALSE(m_Main->isErrorMessageOpen());
    ASSERT_TRUE(m_Driver.tap("button_eng"));
    m_Driver.stepSeconds(0.3);
    EXPECT_NE(window(CGameSettingOption::kLanguageWindowTag), nullptr);
    m_Driver.back();
    m_Driver.stepSeconds(0.5);

    ASSERT_NE(tapAndAwait("button_2_off", "toptab=1&mode=0"), "<none>");
    ASSERT_NE(m_Main->m_GameSettingHelp, nullptr);
    // Calls recorded earlier in the walk are dropped, so the count of one below belongs to the
    // help button.
    CActivityStandIn::getInstance()->clearCalls();
    ASSERT_TRUE(m_Driver.tap("help_button"));
    EXPECT_EQ(CActivityStandIn::getInstance()->takeCalls().size(), 1u);

    ASSERT_NE(tapAndAwait("button_3_off", "toptab=2&mode=0"), "<none>");
    ASSERT_NE(m_Main->m_GameSettingCoupon, nullptr);
    m_Main->m_GameSettingCoupon->getInput()->setString("SPRING");
    ASSERT_NE(tapAndAwait("cf_button", "toptab=2&mode=1"), "<none>");
    EXPECT_EQ(m_Main->getErrorMessageText(), "You can try another coupon in 1h 1m.");
    EXPECT_EQ(m_Main->getErrorMessageCode(), CGameMain::MessageCodeOk);
    // Left open, this message would fail the last isErrorMessageOpen check.
    m_Main->closeErrorMessage();

    ASSERT_NE(tapAndAwait("button_4_off", "toptab=3&mode=0"), "<none>");
    ASSERT_NE(m_Main->m_GameSettingUserInfo, nullptr);
    EXPECT_EQ(labelText(m_Main->m_GameSettingUserInfo->getPanel(), "kaid_txt"), "Your account");
    EXPECT_FALSE(m_Main->isErrorMessageOpen());
}

} // namespace
