// The help, coupon and account tabs: the web pages opened in the browser on
// the web host setting, the coupon code sent trimmed and percent-encoded
// with the server's answers, and the account's texts.
#include "CSettingsFixture.h"

#include "kit/CInputLabelTTF.h"
#include "platform/base/CSettings.h"
#include "settings/CGameSettingCoupon.h"
#include "settings/CGameSettingHelp.h"
#include "settings/CGameSettingOption.h"
#include "settings/CGameSettingUserInfo.h"

#include <string>
#include <vector>

namespace {

using settingstest::CSettingsTest;
using settingstest::isShownIn;
using settingstest::kSettingPath;
using settingstest::labelText;
using settingstest::tabReply;

// Drives the help, coupon and account tabs the way a player reaches them: a scripted reply is set,
// a button is tapped, and the request or browser call that results is compared whole. Each fixture
// test opens the options tab first and moves on from there through the tab bar, so two replies are
// needed before the tab under test exists. The query that opened the tab is kept for the test to
// compare. One plain test checks the address builder and the built-in captions without any scene.
class CSettingTabsTest : public CSettingsTest {
  protected:
    // The options first (as the settings button opens them), then `tab`.
    void openTab(int toptab, const std::string& payload)
    {
        answerTab(0, tabReply(0));
        // An ASSERT in a helper ends only the helper, not the test that called it. The tests
        // therefore check the screen pointer themselves before using it.
        ASSERT_NE(tapAndAwait("button_setting", "toptab=0&mode=0"), "<none>");
        answerTab(toptab, payload);
        // The tab buttons count from 1 and the tabs from 0: tab 2 is opened by "button_3_off" and
        // awaited as "toptab=2&mode=0". The "_off" button is the one tapped because the tab isn't
        // current yet.
        m_TabQuery = tapAndAwait("button_" + std::to_string(toptab + 1) + "_off",
                                 "toptab=" + std::to_string(toptab) + "&mode=0");
    }
    CGameSettingCoupon* openCoupon()
    {
        openTab(2, tabReply(2));
        return m_Main->m_GameSettingCoupon;
    }
    // Returns the plain query of the coupon request once its reply has been handled. "<no field>"
    // stands for a missing screen or input, so a comparison fails with a readable text instead of
    // a null pointer being used.
    std::string typeAndSend(const char* typed)
    {
        CGameSettingCoupon* coupon = m_Main->m_GameSettingCoupon;
        CInputLabelTTF* input = coupon ? coupon->getInput() : nullptr;
        if (!input) {
            return "<no field>";
        }
        input->setString(typed);
        return tapAndAwait("cf_button", "mode=1");
    }
    std::string m_TabQuery;
};

TEST_F(CSettingTabsTest, TheHelpPagesOpenInTheBrowserOnTheWebHost)
{
    // The count says 3 but the url element holds only item0 and item1, so the screen has to go by
    // the items present.
    openTab(1, tabReply(1, {}, "<url_count>3</url_count><url item0=\"a\" item1=\"b\"/>"));
    EXPECT_EQ(m_TabQuery, "lang=0&uid=1001&toptab=1&mode=0");
    CGameSettingHelp* help = m_Main->m_GameSettingHelp;
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameSettingHelp::kRunPosition);
    // Three said, two held.
    EXPECT_EQ(help->m_UrlCount, 2);
    EXPECT_EQ(help->m_Urls, (std::vector<std::string>{"a", "b"}));
    CTouchGroup* panel = help->getPanel();
    EXPECT_EQ(labelText(panel, "use_txt"), "t23");
    EXPECT_EQ(labelText(panel, "tivra_txt"), "t27");
    EXPECT_EQ(labelText(panel, "cafe_txt"), "Official forum");
    EXPECT_FALSE(isShownIn(panel, "tivra_button"));

    // Each button has its own page folder, while the host and the lang=0 at the end come from the
    // settings in force.
    struct Case {
        const char* button;
        const char* call;
    } cases[] = {
        {"use_button", "OpenBrowser http://127.0.0.1/vellumcrest/terms_global/index.php?lang=0"},
        {"psinfo_button", "OpenBrowser http://127.0.0.1/vellumcrest/privacy_policy_global/index.php?lang=0"},
        {"help_button", "OpenBrowser http://127.0.0.1/vellumcrest/help_global/index.php?lang=0"},
        {"cafe_button", "OpenBrowser http://127.0.0.1/vellumcrest/link1_global/index.php?lang=0"},
        {"facebook_button", "OpenBrowser http://127.0.0.1/vellumcrest/link2_global/index.php?lang=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Both recorders are emptied before each tap, so the one-element list below also proves
        // that a tap opens exactly one page.
        CActivityStandIn::getInstance()->clearCalls();
        CAudioEngine::getInstance()->clearCalls();
        ASSERT_TRUE(m_Driver.tap(c.button));
        EXPECT_EQ(CActivityStandIn::getInstance()->takeCalls(), std::vector<std::string>{c.call});
        // Effects are switched on by the fixture, so a count of 0 means these buttons themselves
        // make no press sound.
        EXPECT_EQ(audioCalls("playEffect sounds/EFF/button.mp3 once"), 0u);
    }
    m_Driver.back();
    m_Driver.settle();
    EXPECT_EQ(m_Main->getRunPosition(), CRunPosition::kHome);
}

TEST(CSettingHelpTexts, PageAddressesAndTheBuiltInCaptions)
{
    EXPECT_EQ(CGameSettingHelp::getPageAddress("help_button", "help.example.test", 8),
              "http://help.example.test/vellumcrest/help_global/index.php?lang=8");
    EXPECT_EQ(CGameSettingHelp::getPageAddress("use_button", "https://web.example.test", 2),
              "https://web.example.test/vellumcrest/terms_global/index.php?lang=2");
    EXPECT_EQ(CGameSettingHelp::getPageAddress("use_button", "", 0), "");
    EXPECT_EQ(CGameSettingHelp::getPageAddress("tivra_button", "x.test", 0), "");
    // Languages 0 and 13 share the English captions. Language 15 has no built-in caption and gives
    // null, which means the text of the layout stays.
    struct Case {
        int language;
        const char* forum;
        const char* social;
    } cases[] = {
        {0, "Official forum", "Facebook"}, {13, "Official forum", "Facebook"},
        {2, "Forum officiel", "Facebook"}, {4, "Offizielles Forum", "Facebook"},
        {5, "Foro Oficial", "Facebook"},   {6, "Официальный форум", "Facebook"},
        {7, "공식 카페", "페이스북"},      {8, "公式フォーラム", "フェイスブック"},
        {10, "Fórum oficial", "Facebook"}, {15, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const char* forum = CGameSettingHelp::getForumCaption(c.language);
        const char* social = CGameSettingHelp::getSocialCaption(c.language);
        // A std::string can't be built from null, so null is turned into "<layout>" on both sides
        // before they are compared.
        EXPECT_EQ(forum ? std::string(forum) : "<layout>", c.forum ? std::string(c.forum) : "<layout>");
        EXPECT_EQ(social ? std::string(social) : "<layout>", c.social ? std::string(c.social) : "<layout>");
    }
}

// Follows one code from the field to the query, then checks that input with nothing left after
// trimming never reaches the server.
TEST_F(CSettingTabsTest, TheCouponIsSentTrimmedAndPercentEncoded)
{
    CGameSettingCoupon* coupon = openCoupon();
    EXPECT_EQ(m_TabQuery, "lang=0&uid=1001&toptab=2&mode=0");
    ASSERT_NE(coupon, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameSettingCoupon::kRunPosition);
    EXPECT_EQ(labelText(coupon->getPanel(), "coupone_txt_0"), "t29");
    EXPECT_EQ(labelText(coupon->getPanel(), "cp_txt"), "t31");

    m_Driver.server().setReply(kSettingPath, "mode=1", CLoopbackReply::ok());
    // The outer spaces are dropped first, leaving "AB&C D". Then "&" becomes %26 and the inner
    // space %20; a raw "&" would end the coupon parameter early.
    EXPECT_EQ(typeAndSend("  AB&C D  "), "lang=0&uid=1001&toptab=2&mode=1&coupon=AB%26C%20D");
    // Accepted: nothing to see, the field as it was typed.
    EXPECT_FALSE(m_Main->isLoading());
    EXPECT_FALSE(m_Main->isErrorMessageOpen());
    // Trimming works on what is sent, not on the field, which still holds the outer spaces.
    EXPECT_STREQ(coupon->getInput()->getString(), "  AB&C D  ");
    EXPECT_EQ(m_Main->getRunPosition(), CGameSettingCoupon::kRunPosition);

    // Nothing typed: refused here.
    for (const char* typed : {"", "    "}) {
        // "mode=1" is matched as a part of the query and would also match "mode=10". The count is
        // good here because no switch is saved in this test.
        const size_t sent = queriesWith(kSettingPath, "mode=1").size();
        coupon->getInput()->setString(typed);
        ASSERT_TRUE(m_Driver.tap("cf_button"));
        m_Driver.settle();
        EXPECT_EQ(queriesWith(kSettingPath, "mode=1").size(), sent);
        // The newest message is the last one, at count - 1. Text 32 of the tab's reply is the
        // refusal shown for an empty code.
        EXPECT_EQ(std::string(m_Main->getOneTimeMessage(m_Main->getOneTimeMessageCount() - 1)), "t32");
    }
}

TEST_F(CSettingTabsTest, TheCouponsRefusalsComeBackInTheErrorBox)
{
    ASSERT_NE(openCoupon(), nullptr);
    // A null text means the wording isn't checked, only the code. The rows cover an empty body, an
    // error with a waiting time, a plain error and an HTTP failure. In the second, 3700 seconds is
    // 1 hour and 100 seconds, shown as "1h 1m" with the odd 40 seconds dropped; only %s is filled
    // and "%d" stays as text.
    struct Case {
        CLoopbackReply reply;
        const char* text;
        int code;
    } cases[] = {
        {CLoopbackReply::ok("").withStatus(200), nullptr, 0},
        {CLoopbackReply::xml(
             "<result><error code=\"90112\" message=\"Next try in %s (%d)\" time_inteval=\"3700\"/>"
             "</result>"),
         "Next try in 1h 1m (%d)", CGameMain::MessageCodeOk},
        {CLoopbackReply::error(0x6002, "Used already"), "Used already", 0x6002},
        {CLoopbackReply::failure(ELoopbackFailure::Http500), nullptr, CGameMain::MessageCodeRelogin},
    };
    for (const Case& c : cases) {
        m_Driver.server().setReply(kSettingPath, "mode=1", c.reply);
        // The same code is sent each time, so the differences between rows come from the reply
        // alone.
        ASSERT_NE(typeAndSend("CODE1"), "<none>");
        EXPECT_FALSE(m_Main->isLoading());
        EXPECT_EQ(m_Main->getErrorMessageCode(), c.code);
        if (c.text) {
            EXPECT_EQ(m_Main->getErrorMessageText(), c.text);
        }
        // An open box is closed before the next row, so that row's code and text can't be left
        // over from this one.
        if (m_Main->isErrorMessageOpen()) {
            m_Main->closeErrorMessage();
        }
    }
}

TEST_F(CSettingTabsTest, TheAccountTabShowsItsTextsAndKeepsTheRunPosition)
{
    // Text 35 is replaced by a template with %s, to show that the support address is put into the
    // server's text. The other texts stay "t" and their index.
    openTab(3, tabReply(3, {{35, "Write to %s"}}));
    EXPECT_EQ(m_TabQuery, "lang=0&uid=1001&toptab=3&mode=0");
    CGameSettingUserInfo* account = m_Main->m_GameSettingUserInfo;
    ASSERT_NE(account, nullptr);
    // This tab sets no run position of its own: the value is still the one left by the options
    // tab, which was opened first.
    EXPECT_EQ(m_Main->getRunPosition(), CGameSettingOption::kRunPosition);
    CTouchGroup* panel = account->getPanel();
    EXPECT_EQ(labelText(panel, "kaid_txt"), "t53");
    EXPECT_EQ(labelText(panel, "desk_txt_0"),
              std::string("Write to ") + CGameSettingUserInfo::kSupportAddress);
    // Both labels carry the same filled text, so a change to one must be made to the other.
    EXPECT_EQ(labelText(panel, "desk_txt_0_0"), labelText(panel, "desk_txt_0"));
    for (const char* hidden : {"allim", "button_logout", "button_gameout"}) {
        EXPECT_FALSE(isShownIn(panel, hidden)) << hidden;
    }
    // Back works from the kept position too and leads straight home, not to the options tab.
    m_Driver.back();
    m_Driver.settle();
    EXPECT_EQ(m_Main->getRunPosition(), CRunPosition::kHome);
}

} // namespace
