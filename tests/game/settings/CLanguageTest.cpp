// The language choice: the window of languages, the confirmation, the
// refusals, the back key on both, and a confirmed change that saves the
// record and starts the game over from the login.
#include "CSettingsFixture.h"

#include "main/CFrameUserInfo.h"
#include "main/CPopupWindow.h"
#include "settings/CGameSettingOption.h"

#include <string>

namespace {

using settingstest::CSettingsTest;
using settingstest::labelText;
using settingstest::tabReply;

// Walks the language change through its two stacked windows: the list of languages, then the
// confirmation over it. Set-up opens the options and the list, so each test starts with the list
// on screen. The run position tells which layer the back key closes, and the tests follow it down
// and up again. Only a confirmed, available language changes the option record, and that ends the
// main scene, so the last test finishes in the loading scene.
class CLanguageTest : public CSettingsTest {
  protected:
    void SetUp() override
    {
        CSettingsTest::SetUp();
        // The three texts are given real wording so that a label or message showing the wrong
        // index is noticed.
        answerTab(0, tabReply(0, {{17, "Language"}, {18, "Change?"}, {22, "Already yours"}}));
        ASSERT_NE(tapAndAwait("button_setting", "toptab=0&mode=0"), "<none>");
        ASSERT_NE(m_Main->m_GameSettingOption, nullptr);
        ASSERT_TRUE(m_Driver.tap("button_eng"));
        // The window needs a moment to open before its widgets can be tapped.
        m_Driver.stepSeconds(0.3);
    }
    CTouchGroup* languageWindow() const { return window(CGameSettingOption::kLanguageWindowTag); }
    CTouchGroup* confirmation() const { return window(CGameSettingOption::kConfirmWindowTag); }
    // Gives an empty text when no message has been shown, since index count - 1 would be -1.
    std::string lastMessage() const
    {
        const int count = m_Main->getOneTimeMessageCount();
        return count > 0 ? m_Main->getOneTimeMessage(count - 1) : "";
    }
    // Looks the button up inside one group. The options panel and the language window both have a
    // "button_eng", so a tap by name alone wouldn't say which is meant. A missing group or button
    // gives false.
    bool tapIn(CTouchGroup* group, const char* name)
    {
        CWidget* widget = group ? group->getWidgetByName(name) : nullptr;
        return widget && m_Driver.tapNode(widget);
    }
};

TEST_F(CLanguageTest, TheCurrentLanguageButtonOpensTheWindowAndTheBackKeyClosesIt)
{
    ASSERT_NE(languageWindow(), nullptr);
    EXPECT_NE(m_Main->getChildByTag(CGameSettingOption::kLanguageDimTag), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameSettingOption::kLanguageRunPosition);
    EXPECT_EQ(labelText(languageWindow(), "name1"), "Language");

    // The current language: refused in the window.
    CAudioEngine::getInstance()->clearCalls();
    // The record is at language 0, English, so this button asks for the language already in use.
    // It is answered with a message and the error sound, and no confirmation opens.
    ASSERT_TRUE(tapIn(languageWindow(), "button_eng"));
    EXPECT_EQ(lastMessage(), "Already yours");
    EXPECT_EQ(audioCalls("playEffect sounds/EFF/error.mp3 once"), 1u);
    EXPECT_EQ(confirmation(), nullptr);

    m_Driver.back();
    // Half a second lets the closing finish, after which the window must be gone from the scene.
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(languageWindow(), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameSettingOption::kRunPosition);
    // The options take touches again.
    EXPECT_TRUE(m_Driver.tap("button_sfx_on"));
    EXPECT_EQ(m_App->m_Option.sfx, 0);
}

TEST_F(CLanguageTest, ALanguageForLaterIsRefusedAtTheConfirmationAndCancelGoesBackToTheWindow)
{
    // Russian can be picked in the list; the refusal comes only when the confirmation is accepted.
    ASSERT_TRUE(tapIn(languageWindow(), "button_rus"));
    m_Driver.stepSeconds(0.3);
    ASSERT_NE(confirmation(), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameSettingOption::kConfirmRunPosition);
    EXPECT_EQ(labelText(confirmation(), "title_2"), "Change?");
    EXPECT_EQ(labelText(confirmation(), "cancle_txt"), "t21");

    // The confirmation is not the player's activity.
    m_Main->m_LastActivityTime = 42;
    CAudioEngine::getInstance()->clearCalls();
    ASSERT_TRUE(tapIn(confirmation(), "button_cfm"));
    EXPECT_EQ(lastMessage(), CGameSettingOption::kNotYetText);
    EXPECT_EQ(audioCalls("playEffect sounds/EFF/button.mp3 once"), 0u);
    // The refusal leaves the confirmation open, so the player still has to cancel it.
    EXPECT_NE(confirmation(), nullptr);
    EXPECT_EQ(m_Main->m_LastActivityTime, 42);
    EXPECT_EQ(m_App->m_Option.language, 0);

    // The back key cancels: the window takes touches again.
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(confirmation(), nullptr);
    ASSERT_NE(languageWindow(), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameSettingOption::kLanguageRunPosition);
    // The flag must stay false after a cancel; it is set only in the confirmed change tested
    // below.
    EXPECT_FALSE(m_Main->m_GameSettingOption->m_isLanguageConfirmed);
    ASSERT_TRUE(tapIn(languageWindow(), "close_button"));
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(languageWindow(), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameSettingOption::kRunPosition);
}

TEST_F(CLanguageTest, AConfirmedChangeSavesTheRecordAndStartsOverFromTheLogin)
{
    auto* bar = m_Main->m_FrameUserInfo;
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(tapIn(languageWindow(), "button_fra"));
    m_Driver.stepSeconds(0.3);
    ASSERT_NE(confirmation(), nullptr);
    CAudioEngine::getInstance()->clearCalls();
    ASSERT_TRUE(tapIn(confirmation(), "button_cfm"));
    EXPECT_EQ(m_App->m_Option.language, 2);
    // Word 0 of the file is the language, and it is already on disk straight after the tap, before
    // the scene starts to change.
    EXPECT_EQ(savedWord(0), 2);
    EXPECT_TRUE(m_Main->m_GameSettingOption->m_isLanguageConfirmed);
    // The status bar's timers stop at once, so they can't send requests or change the bar while
    // the scene is being left.
    EXPECT_FALSE(bar->isNewsPollScheduled());
    EXPECT_FALSE(bar->isRegenTimerRunning(CFrameUserInfo::RegenHp));
    const size_t polls = m_Driver.queries("/news.php").size();

    // The confirmation closes, the music stops and the login scene fades
    // in over 0.3 s.
    m_Driver.stepSeconds(0.25);
    EXPECT_EQ(audioCalls("stopBackgroundMusic keep"), 1u);
    EXPECT_TRUE(m_Main->m_isLeaving);
    m_Driver.stepSeconds(0.5);
    // The main scene is being replaced, so the fixture's pointer is dropped before more time
    // passes and isn't used again.
    m_Main = nullptr;
    EXPECT_EQ(m_App->m_GameScene, CGameApp::kSceneLoading);
    m_Driver.stepSeconds(6);
    // Six more seconds without a new poll show that the old scene's news timer did not survive the
    // change.
    EXPECT_EQ(m_Driver.queries("/news.php").size(), polls);
}

} // namespace
