// The options tab as the player meets it: opened from the status bar's
// settings button, each switch saved to "option.sav" before anything else,
// the music by the hour, the server notifications reported, and the tab
// bar shared by the four settings tabs.
#include "CSettingsFixture.h"

#include "main/CFrameUserInfo.h"
#include "settings/CGameSettingOption.h"

#include <string>

namespace {

using settingstest::CSettingsTest;
using settingstest::isShownIn;
using settingstest::kSettingPath;
using settingstest::labelText;
using settingstest::tabReply;

// Opens the options tab from the status bar and presses its switches, comparing three places after
// a press: the record in memory, the saved file and the button shown. Each switch is a pair of
// buttons, "_on" and "_off", with the one matching the record visible. The notification switches
// also send a save request, and a refusal of it doesn't undo the local change. The remaining tests
// cover scrolling, the music of the hour, the list's height and the tab bar.
class COptionsTest : public CSettingsTest {
  protected:
    CGameSettingOption* openOptions(int toptab = 0)
    {
        // The request always asks for tab 0; `toptab` only changes which tab the reply claims to
        // be. That lets a test answer with another tab than the one asked for.
        answerTab(0, tabReply(toptab));
        m_OpenQuery = tapAndAwait("button_setting", "toptab=0&mode=0");
        return m_Main->m_GameSettingOption;
    }
    CTouchGroup* panel() const
    {
        return m_Main->m_GameSettingOption ? m_Main->m_GameSettingOption->getPanel() : nullptr;
    }
    std::string m_OpenQuery;
};

TEST_F(COptionsTest, TheSettingsButtonOpensTheOptionsWithTheRecordsSwitches)
{
    // Set before the tab opens, because the fixture switches everything on and one switch that is
    // off is needed to see both states drawn.
    m_App->m_Option.anitake = 0;
    CGameSettingOption* screen = openOptions();
    EXPECT_EQ(m_OpenQuery, "lang=0&uid=1001&toptab=0&mode=0");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameSettingOption::kRunPosition);
    EXPECT_FALSE(m_Main->isLoading());
    // The tab bar is a group of its own beside the panel, found by its tag. If it is missing the
    // cast gives null and the lookups below simply fail.
    auto* title = dynamic_cast<CTouchGroup*>(screen->getChildByTag(CGameSettingScreen::kTitleTag));
    EXPECT_TRUE(isShownIn(title, "button_1_on"));
    EXPECT_FALSE(isShownIn(title, "button_1_off"));
    EXPECT_EQ(labelText(title, "button_4_off_txt"), "t3");
    EXPECT_EQ(labelText(panel(), "music_txt"), "t4");
    EXPECT_EQ(labelText(panel(), "language_txt_0"), "t6");
    EXPECT_EQ(labelText(panel(), "psh_boss_txt"), "t15");
    EXPECT_TRUE(isShownIn(panel(), "button_music_on"));
    EXPECT_FALSE(isShownIn(panel(), "button_music_off"));
    EXPECT_TRUE(isShownIn(panel(), "button_anitake_chk_off"));
    EXPECT_FALSE(isShownIn(panel(), "button_anitake_chk_on"));
    EXPECT_FALSE(isShownIn(panel(), "push_friends"));
    // The current language's button alone.
    EXPECT_TRUE(isShownIn(panel(), "button_eng"));
    for (const char* other : {"button_fra", "button_kor", "button_taw", "button_tai"}) {
        EXPECT_FALSE(isShownIn(panel(), other)) << other;
    }
    // The list stands for the panel: at least 860 high.
    EXPECT_FLOAT_EQ(screen->m_ListContainer->getContentSize().height, 860 + 46);

    m_Driver.back();
    m_Driver.settle();
    EXPECT_EQ(m_Main->getRunPosition(), CRunPosition::kHome);
}

TEST_F(COptionsTest, EachSwitchIsSavedFirstAndTheNotificationsAreReported)
{
    // The rows run in order on one open screen, and each starts from the state the last one left.
    // Effects go off and on again, and so does the last notification, which checks both
    // directions. For words 10 to 13 the type sent is the word less 10: word 13 goes out as
    // type=3.
    struct Case {
        const char* button;
        int word;
        int value;
        const char* save; // null: kept on the device
        const char* shownAfter;
    } cases[] = {
        {"button_sfx_on", 2, 0, nullptr, "button_sfx_off"},
        {"button_sfx_off", 2, 1, nullptr, "button_sfx_on"},
        {"button_anibttl_chk_on", 3, 0, nullptr, "button_anibttl_chk_off"},
        {"button_anitake_chk_on", 4, 0, nullptr, "button_anitake_chk_off"},
        {"btn_att_chk_on", 9, 0, nullptr, "btn_att_chk_off"},
        {"btn_msg_chk_on", 10, 0, "type=0&value=0", "btn_msg_chk_off"},
        {"btn_event_chk_on", 11, 0, "type=1&value=0", "btn_event_chk_off"},
        {"btn_full_chk_on", 12, 0, "type=2&value=0", "btn_full_chk_off"},
        {"btn_boss_chk_on", 13, 0, "type=3&value=0", "btn_boss_chk_off"},
        {"btn_boss_chk_off", 13, 1, "type=3&value=1", "btn_boss_chk_on"},
    };
    m_Driver.server().setReply(kSettingPath, "mode=10", CLoopbackReply::ok());
    ASSERT_NE(openOptions(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Taken before the press, so a switch kept on the device can be shown to add no request.
        const size_t saves = queriesWith(kSettingPath, "mode=10").size();
        CAudioEngine::getInstance()->clearCalls();
        if (c.save) {
            EXPECT_EQ(tapAndAwait(c.button, "mode=10"),
                      std::string("lang=0&uid=1001&toptab=0&mode=10&") + c.save);
        } else {
            ASSERT_TRUE(m_Driver.tap(c.button));
            m_Driver.settle();
            // Settling first gives a request time to appear before the count is compared.
            EXPECT_EQ(queriesWith(kSettingPath, "mode=10").size(), saves);
        }
        EXPECT_EQ(m_App->m_Option.getWord(c.word), c.value);
        // The file is read again from disk and word n lies at byte 4 * n, so word 13 is read from
        // byte 52.
        EXPECT_EQ(savedWord(c.word), c.value);
        EXPECT_TRUE(isShownIn(panel(), c.shownAfter));
        EXPECT_FALSE(m_Main->isLoading());
        // Switching effects off is silent; every other press sounds.
        const bool isSilent = c.word == 2 && c.value == 0;
        EXPECT_EQ(audioCalls("playEffect sounds/EFF/button.mp3 once"), isSilent ? 0u : 1u);
    }
}

TEST_F(COptionsTest, ADragThatStartsOnASwitchScrollsAndSwitchesNothing)
{
    ASSERT_NE(openOptions(), nullptr);
    CWidget* button = panel()->getWidgetByName("btn_msg_chk_on");
    ASSERT_NE(button, nullptr);
    // The drag starts at the middle of the button, in world coordinates, so the touch surely
    // begins on the switch and not beside it.
    const CPoint start =
        button->convertToWorldSpace(CPoint(button->getContentSize().width / 2, button->getContentSize().height / 2));
    // Moving 60 upwards turns the touch into a scroll. The press must then be dropped, leaving the
    // record at 1 and sending nothing.
    m_Driver.drag(start, CPoint(start.x, start.y + 60));
    m_Driver.stepSeconds(1);
    EXPECT_EQ(m_App->m_Option.push_damage, 1);
    EXPECT_TRUE(queriesWith(kSettingPath, "mode=10").empty());
    EXPECT_FALSE(m_Main->m_GameSettingOption->isDragging());
}

TEST_F(COptionsTest, TheMusicSwitchPlaysTheMusicOfTheHour)
{
    ASSERT_NE(openOptions(), nullptr);
    CAudioEngine::getInstance()->clearCalls();
    // Switching off stops the music at once; switching on starts the track chosen by the local
    // hour.
    ASSERT_TRUE(m_Driver.tap("button_music_on"));
    EXPECT_EQ(m_App->m_Option.music, 0);
    EXPECT_EQ(savedWord(1), 0);
    EXPECT_EQ(audioCalls("stopBackgroundMusic keep"), 1u);
    ASSERT_TRUE(m_Driver.tap("button_music_off"));
    EXPECT_EQ(m_App->m_Option.music, 1);
    // The driver's local hour is 12.
    EXPECT_EQ(audioCalls("playBackgroundMusic sounds/BGM/default_day.mp3 loop"), 1u);

    // These are the edges of the day: 7 and 18 are the first and last day hours, 19 and 6 the
    // first and last night hours. Hour 0 shows that the night runs over midnight.
    struct Case {
        int hour;
        const char* music;
    } hours[] = {{18, "sounds/BGM/default_day.mp3"},
                 {7, "sounds/BGM/default_day.mp3"},
                 {19, "sounds/BGM/default_night.mp3"},
                 {6, "sounds/BGM/default_night.mp3"},
                 {0, "sounds/BGM/default_night.mp3"}};
    for (const Case& c : hours) {
        EXPECT_STREQ(CGameSettingOption::getMusicOfHour(c.hour), c.music) << c.hour;
    }
}

TEST_F(COptionsTest, AWordWrittenElsewhereShowsNeitherButton)
{
    // A switch compares the word with 0 and 1. With 2 neither matches, so both buttons stay hidden
    // instead of one being picked as a default.
    m_App->m_Option.music = 2;
    ASSERT_NE(openOptions(), nullptr);
    EXPECT_FALSE(isShownIn(panel(), "button_music_on"));
    EXPECT_FALSE(isShownIn(panel(), "button_music_off"));
}

TEST_F(COptionsTest, ARefusedSaveKeepsTheSwitchAndItsFile)
{
    m_Driver.server().setReply(kSettingPath, "mode=10", CLoopbackReply::error(0x6002, "Try later"));
    ASSERT_NE(openOptions(), nullptr);
    // The switch is written before the request goes out, so the refusal arrives when the 0 is
    // already in the record and the file.
    ASSERT_NE(tapAndAwait("btn_msg_chk_on", "mode=10"), "<none>");
    EXPECT_EQ(m_Main->getErrorMessageText(), "Try later");
    EXPECT_FALSE(m_Main->isLoading());
    EXPECT_EQ(m_App->m_Option.push_damage, 0);
    EXPECT_EQ(savedWord(10), 0);
}

TEST_F(COptionsTest, AReplyNamingAnotherTabDrawsItCurrentAndSizesTheListLess)
{
    // The reply to the options request names tab 1. The options screen is still built, but the bar
    // follows the reply and draws the second tab as current.
    CGameSettingOption* screen = openOptions(1);
    ASSERT_NE(screen, nullptr);
    auto* title = dynamic_cast<CTouchGroup*>(screen->getChildByTag(CGameSettingScreen::kTitleTag));
    EXPECT_TRUE(isShownIn(title, "button_2_on"));
    EXPECT_TRUE(isShownIn(title, "button_1_off"));
    // The least height of 860 doesn't apply when the reply names another tab: the list is the
    // host's height less 103, plus 46.
    EXPECT_FLOAT_EQ(screen->m_ListContainer->getContentSize().height,
                    m_Main->getContentHostHeight() - 103 + 46);
}

TEST_F(COptionsTest, TheTabsOpenTheOtherSettingsTabs)
{
    ASSERT_NE(openOptions(), nullptr);
    struct Case {
        const char* tab;
        int toptab;
        const char* query;
    } cases[] = {
        {"button_2_off", 1, "lang=0&uid=1001&toptab=1&mode=0"},
        {"button_3_off", 2, "lang=0&uid=1001&toptab=2&mode=0"},
        {"button_4_off", 3, "lang=0&uid=1001&toptab=3&mode=0"},
        {"button_1_off", 0, "lang=0&uid=1001&toptab=0&mode=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        // The reply has to be in place before the tap, as the tap sends the request.
        answerTab(c.toptab, tabReply(c.toptab));
        EXPECT_EQ(tapAndAwait(c.tab, "toptab=" + std::to_string(c.toptab) + "&mode=0"), c.query);
        EXPECT_FALSE(m_Main->isLoading());
    }
    // The round ends on the options tab, which has been built again.
    EXPECT_NE(m_Main->m_GameSettingOption, nullptr);
}

} // namespace
