// The mailbox as the player meets it: opened from the status bar's mail
// button, its tabs and page bar, the rows of every entry kind, the claims,
// the attack, boss and clan buttons, the refusals, and replies that do not hold
// what they say.
#include "CCommunityFixture.h"

#include "community/CGameNews.h"
#include "kit/CDragList.h"
#include "kit/CMonsterTable.h"
#include "main/CFrameUserInfo.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using communitytest::CCommunityTest;
using communitytest::isShownIn;
using communitytest::labelText;

// Plays the mailbox from outside: small builders make the XML of a reply, the fixture gives it to
// the loopback server and taps buttons, and the tests read the requests sent and the rows, labels
// and page bar that the replies produced. A reply has to be set before the tap that asks for it.
// After another page has been shown, the tests take the screen from m_Main again and do not rely
// on the pointer they had before.
const char* const kNewsPath = "/news.php";
const char* const kBattlePath = "/battle.php";
// Tells page requests from claims, which carry "mode=2&" on the same path. The ampersand ends the
// value, so a mode such as 12 would not match.
const char* const kListPart = "mode=1&";

// Items with placeholders show that a name or number was filled in: item 7 with Rook and 12 reads
// "Rook Lv.12 won". The others read "t" and their index, so an expected "t17" names the text item
// directly.
std::string newsTexts()
{
    return communitytest::texts(CGameNews::kTextCount, {{7, "%s Lv.%d won"},
                                                        {8, "%s Lv.%d lost"},
                                                        {10, "Up to %s"},
                                                        {11, "Down to %s"},
                                                        {21, "%s invites you"},
                                                        {22, "Clan %s"},
                                                        {26, "%s cheered"}});
}

// The idx is 9000000000 plus the id, beyond 32 bits, so a claim that cut it short would show in
// the query: id 1 must come back as nidx=9000000001. The attributes are inserted as they stand and
// must already be well-formed XML.
std::string news(int id, int type, const std::string& attributes = std::string(), int total = 3)
{
    return "<news id=\"" + std::to_string(id) + "\" type=\"" + std::to_string(type) + "\" idx=\"" +
           std::to_string(9000000000LL + id) + "\" entry_total_count=\"" + std::to_string(total) + "\" " +
           attributes + "/>";
}

// The count is written as given and not taken from the rows, which lets a test announce 1000
// entries and send five. The page number and page size are likewise free of the rows.
std::string page(int tab, int pageNumber, int pageSize, int count, const std::vector<std::string>& rows)
{
    std::string payload = "<news_count>" + std::to_string(count) + "</news_count><selected_tab>" +
                          std::to_string(tab) + "</selected_tab><selected_page>" +
                          std::to_string(pageNumber) + "</selected_page><selected_page_count>" +
                          std::to_string(pageSize) + "</selected_page_count>" + newsTexts();
    for (const std::string& row : rows) {
        payload += row;
    }
    return payload;
}

// The first monster kind of a star grade.
int kindOfGrade(int grade)
{
    // Kinds are numbered from 1 up to and including kKindCount, which leaves 0 free to mean that
    // no kind has the grade.
    for (int kind = 1; kind <= CMonsterTable::kKindCount; ++kind) {
        if (CMonsterTable::getKindGrade(kind) == grade) {
            return kind;
        }
    }
    return 0;
}

// Keeps the steps the tests share: opening the mailbox with a chosen page, preparing the next
// page, and finding or tapping a widget in a row. The finders return null when the screen, the row
// or the widget is absent, so a failed step shows as a failed check and not as a crash.
class CMailboxTest : public CCommunityTest {
  protected:
    // The mailbox opened from the mail button with `payload` as its page.
    CGameNews* openMailbox(const std::string& payload)
    {
        // Set before the tap, since the request is already answered when tapAndAwait returns.
        m_Driver.server().setReply(kNewsPath, kListPart, CLoopbackReply::ok(payload));
        // The query goes into a member because the method returns the screen, which is null when
        // no mailbox was opened.
        m_OpenQuery = tapAndAwait("button_news", kNewsPath, kListPart);
        return m_Main->m_GameNews;
    }
    // Shows another page as the player's press would have it answered.
    void answerWith(const std::string& payload)
    {
        // Prepares the reply and sends nothing; the caller's next press fetches it.
        m_Driver.server().setReply(kNewsPath, kListPart, CLoopbackReply::ok(payload));
    }
    // Looked up by tag at each call, so it finds the bar of the page now shown and not one from
    // before a reload.
    CTouchGroup* pageBar() const
    {
        CGameNews* screen = m_Main->m_GameNews;
        return screen && screen->m_ListContainer
                   ? dynamic_cast<CTouchGroup*>(
                         screen->m_ListContainer->getChildByTag(CGameNews::kPageBarTag))
                   : nullptr;
    }
    CWidget* rowWidget(int id, const char* name) const
    {
        CTouchGroup* row = m_Main->m_GameNews ? m_Main->m_GameNews->getRow(id) : nullptr;
        return row ? row->getWidgetByName(name) : nullptr;
    }
    // A row without the button makes the press return false, which gives "<not pressed>" at once
    // instead of waiting out the 600 steps for a request.
    std::string tapRowAndAwait(int id, const char* button, const std::string& path, const std::string& part)
    {
        CWidget* widget = rowWidget(id, button);
        return pressAndAwait([&] { return widget && m_Driver.tapNode(widget); }, path, part);
    }

    // The query that the latest openMailbox call sent, or the marker pressAndAwait returned in its
    // place.
    std::string m_OpenQuery;
};

// Follows one visit from start to end: the first page of the first tab, a change of tab, and the
// way back home, where the mailbox pointer must be null again.
TEST_F(CMailboxTest, TheMailButtonOpensTheFirstPageOfTheFirstTab)
{
    CGameNews* screen =
        openMailbox(page(0, 1, 10, 1, {news(0, 0, "message=\"Welcome\" regist_date=\"45\"", 1)}));
    EXPECT_EQ(m_OpenQuery, "lang=0&uid=1001&mode=1&tab=0&page=1");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameNews::kRunPosition);
    EXPECT_FALSE(m_Main->isLoading());
    auto* title = dynamic_cast<CTouchGroup*>(screen->getChildByTag(CGameNews::kTitleTag));
    EXPECT_TRUE(isShownIn(title, "button_1_on"));
    EXPECT_FALSE(isShownIn(title, "button_1_off"));
    EXPECT_TRUE(isShownIn(title, "button_2_off"));
    // Tab captions come from the text items counted from 0, so the third tab shows item 2 and the
    // fourth, checked next, item 3.
    EXPECT_EQ(labelText(title, "button_3_txt_0"), "t2");
    EXPECT_EQ(labelText(title, "Label_16579"), "t3");
    auto* header = dynamic_cast<CTouchGroup*>(screen->m_ListContainer->getChildByTag(CGameNews::kHeaderTag));
    EXPECT_EQ(labelText(header, "expl_txt"), "t4");
    EXPECT_EQ(labelText(screen->getRow(0), "gm_txt"), "Welcome");
    EXPECT_EQ(labelText(screen->getRow(0), "time_num"), "45s ago");

    // Another tab, then back home with the back key.
    answerWith(page(2, 1, 10, 0, {}));
    // Buttons count from 1 and the tab parameter from 0: button_3 asks for tab=2. The page goes
    // back to 1.
    EXPECT_EQ(tapAndAwait("button_3_off", kNewsPath, kListPart), "lang=0&uid=1001&mode=1&tab=2&page=1");
    ASSERT_NE(m_Main->m_GameNews, nullptr);
    EXPECT_EQ(m_Main->m_GameNews->m_SelectedTab, 2);
    m_Driver.back();
    m_Driver.settle();
    EXPECT_EQ(m_Main->getRunPosition(), CRunPosition::kHome);
    EXPECT_EQ(m_Main->m_GameNews, nullptr);
}

// Puts one row of many entry types on a single page and checks texts, visibility and pictures
// through tables. The ids run from 0 without a gap, so the row numbers in the tables below are the
// ids given here.
TEST_F(CMailboxTest, EachEntryKindFillsItsRow)
{
    // A real kind is needed because the stars and the icon file are looked up in the monster
    // catalogue. Row 2 is given no leader and must show no star.
    const int grade3 = kindOfGrade(3);
    ASSERT_GT(grade3, 0);
    const std::string leader = " sender_delegate_midx=\"" + std::to_string(grade3) + "\"";
    // The ages test the rounding to two units: 90061 seconds are 1 day, 1 hour, 1 minute and 1
    // second and read "1d 1h ago", while 3599 seconds read "59m 59s ago".
    const std::vector<std::string> rows = {
        news(0, 1, "message=\"A gift\" regist_date=\"90061\""),
        news(1, 10,
             "sender_name=\"Rook\" sender_level=\"12\" battle_hp=\"1200\" battle_honor=\"-3\" "
             "battle_gold=\"5000000000\" regist_date=\"3599\"" +
                 leader),
        news(2, 11, "sender_name=\"Pike\" sender_level=\"3\""),
        news(3, 21, "grade_name=\"Silver\" grade_bonus_gold=\"1500\""),
        news(4, 31, "boss_name=\"Wyrm\" boss_level=\"40\" boss_midx=\"" + std::to_string(grade3) + "\""),
        news(5, 40, "gift_data_gold=\"1500\""),
        news(6, 50, "sender_name=\"Ada\" guild_name=\"Oaks\" guild_honor=\"12345\" guild_icon=\"7\""),
        news(7, 60, "sender_name=\"Bo\" sender_level=\"9\" gift_data_gem=\"5\""),
        news(8, 70, "sender_name=\"Cy\" gift_data_energy=\"3\""),
        news(9, 80, "guild_name=\"\""),
        news(10, 82, "guild_name=\"Elms\""),
        news(11, 90, "battle_hp=\"2\" battle_honor=\"17\" gift_data_gem=\"40\""),
        news(12, 91, "battle_honor=\"1000\" gift_data_gem=\"4\""),
        news(13, 99),
        news(14, 40,
             "gift_normal_midx=\"" + std::to_string(grade3) +
                 "\" gift_normal_name=\"Emberwing\" "
                 "gift_normal_count=\"2\" gift_item_idx=\"5\" gift_item_name=\"Scope\" gift_item_count=\"3\" "
                 "gift_data_gem=\"1234\" boss_midx=\"265\""),
    };
    // The count is taken from the vector, so a row added at its end is counted too. An id at or
    // above the count would be left out of the page.
    CGameNews* screen = openMailbox(page(0, 1, 20, static_cast<int>(rows.size()), rows));
    ASSERT_NE(screen, nullptr);
    // Stops here if a row is missing, since the tables below reach up to row 14.
    ASSERT_EQ(screen->m_NewsCount, 15);

    struct Case {
        int id;
        const char* widget;
        const char* text;
    };
    // Numbers are grouped by thousands and keep their sign, and gold of 5,000,000,000 needs more
    // than 32 bits. An empty guild name in row 9 reads UNKNOWN. Row 14 has no boss name or level,
    // which leaves " Lv.0" with nothing before it.
    const Case texts[] = {
        {0, "time_num", "1d 1h ago"},
        {0, "gm_txt", "A gift"},
        {0, "gget_txt", "t6"},
        {1, "time_num", "59m 59s ago"},
        {1, "name_win_txt", "Rook Lv.12 won"},
        {1, "heart_dam", "1,200"},
        {1, "tro_dam", "-3"},
        {1, "gold_dam", "5,000,000,000"},
        {2, "name_fail_txt", "Pike Lv.3 lost"},
        {3, "name_txt_down", "Down to Silver"},
        {3, "gold_num", "+1,500"},
        {4, "title_txt", "t14"},
        {4, "name_txt", "Wyrm Lv.40"},
        {4, "wboss_txt", "t17"},
        {5, "gold_num", "1,500"},
        {5, "bonus_txt", "t20"},
        {6, "name_txt", "Ada invites you"},
        {6, "clanname_txt", "Clan Oaks"},
        {6, "tro_num", "12,345"},
        {7, "name_txt", "Bo Lv.9"},
        {7, "bonus_txt", "t23"},
        {7, "bonus_num", "5"},
        {8, "name_txt", "Cy cheered"},
        {8, "energy_num", "3"},
        {9, "clanname_txt", "UNKNOWN"},
        {9, "name_txt", "t31"},
        {10, "name_txt_no", "t35"},
        {10, "clanname_txt", "Elms"},
        {11, "clanrank_num", "2"},
        {11, "pcrank_num", "17"},
        {11, "lget_txt", "t39"},
        {12, "pcrank_txt", "t41"},
        {12, "bonus_num", "4"},
        {14, "mon_name", "Emberwing x2"},
        {14, "item_name", "Scope x3"},
        {14, "jw_num", "1,234"},
        {14, "name_txt", " Lv.0"},
    };
    for (const Case& c : texts) {
        EXPECT_EQ(labelText(screen->getRow(c.id), c.widget), c.text) << "row " << c.id << " " << c.widget;
    }
    struct Shown {
        int id;
        const char* widget;
        bool shown;
    };
    // A leader or boss of grade 3 lights stars 1 and 2 and leaves star 3 hidden. Bonus panels
    // follow the gifts present: row 5 holds gold alone and shows one panel, row 14 holds a
    // monster, an item and gems and shows those three without the gold panel.
    const Shown shown[] = {
        {1, "name_win_txt", true},  {1, "name_fail_txt", false}, {1, "star_k_1", true},
        {1, "star_k_2", true},      {1, "star_k_3", false},      {2, "star_k_1", false},
        {2, "name_fail_txt", true}, {3, "name_txt", false},      {3, "name_txt_down", true},
        {4, "bostar_n2", true},     {4, "bostar_n3", false},     {5, "gold_bns", true},
        {5, "mon_bns", false},      {5, "item_bns", false},      {5, "jewel_bns", false},
        {9, "name_txt", true},      {9, "name_txt_no", false},   {10, "name_txt", false},
        {10, "name_txt_no", true},  {14, "mon_bns", true},       {14, "item_bns", true},
        {14, "jewel_bns", true},    {14, "gold_bns", false},     {14, "star_bn2", true},
        {14, "star_bn3", false},    {14, "bostar_n1", false},
    };
    for (const Shown& s : shown) {
        EXPECT_EQ(isShownIn(screen->getRow(s.id), s.widget), s.shown) << "row " << s.id << " " << s.widget;
    }
    // The leader's icon; the clan mark by the number as it stands.
    auto* leaderButton = dynamic_cast<CButton*>(rowWidget(1, "cha_kk"));
    ASSERT_NE(leaderButton, nullptr);
    EXPECT_EQ(leaderButton->getNormalFile(), CMonsterTable::getIconFile(grade3));
    auto* mark = dynamic_cast<CImageView*>(rowWidget(6, "clan_mark"));
    ASSERT_NE(mark, nullptr);
    // The icon number is padded to two digits, so guild_icon 7 gives 07.png. The item picture
    // below follows the same pattern with item05.png.
    EXPECT_EQ(mark->getTextureFile(), "img/Guild/icon/07.png");
    auto* item = dynamic_cast<CImageView*>(rowWidget(14, "item"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getTextureFile(), "uieditor/ar_item/item05.png");
    // A boss kind outside the catalogue keeps the layout's own picture.
    auto* boss = dynamic_cast<CButton*>(rowWidget(14, "boss_kk"));
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->getNormalFile(), "img/Common/monster_frame.png");

    // An unknown kind: an empty row of full height, the next rows below it.
    CTouchGroup* empty = screen->getRow(13);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    // Rows further down have a smaller y, so the upper row comes first in the subtraction. One
    // full row height on both sides shows that the empty row keeps its place.
    EXPECT_FLOAT_EQ(screen->getRow(12)->getPositionY() - empty->getPositionY(), CGameNews::kRowHeight);
    EXPECT_FLOAT_EQ(empty->getPositionY() - screen->getRow(14)->getPositionY(), CGameNews::kRowHeight);
    // The page bar 70 under the last row's place.
    EXPECT_FLOAT_EQ(screen->getRow(14)->getPositionY() - pageBar()->getPositionY(), 70);
}

TEST_F(CMailboxTest, TheListAndThePageBarStandWhereTheListHeightSays)
{
    // An empty tab: the list is the host's height - 103 (above 264), the bar
    // stands under the first row's place, page 1 is current.
    CGameNews* screen = openMailbox(page(1, 1, 10, 0, {}));
    ASSERT_NE(screen, nullptr);
    const float view = m_Main->getContentHostHeight();
    // With a host height of 800 the list is 697; with 300 it would be 197, so the floor of 264
    // applies.
    const float list = std::max(264.0f, view - 103);
    EXPECT_FLOAT_EQ(screen->m_ListContainer->getContentSize().height, list + 46);
    // For the same 800 the container is 743 high, the first row's place is 743 - 93 - 46 = 604,
    // and the bar stands at 534. The cast drops a fraction before the 70 is taken off, so a
    // fractional host height still gives a whole number.
    EXPECT_FLOAT_EQ(pageBar()->getPositionY(), static_cast<int>(list + 46 - 93 - 46) - 70.0f);
    EXPECT_EQ(screen->m_EntryTotalCount, 0);
    EXPECT_TRUE(isShownIn(pageBar(), "num_1_on"));
    EXPECT_FALSE(isShownIn(pageBar(), "button_emp_2"));
    const size_t before = queriesWith(kNewsPath, kListPart).size();
    // Forgets earlier sounds, so the count of one below belongs to this tap.
    CAudioEngine::getInstance()->clearCalls();
    // An empty tab still has one page, which makes page 1 the last one: the press is heard as an
    // error and sends no request.
    ASSERT_TRUE(m_Driver.tap("button_next"));
    m_Driver.settle();
    EXPECT_EQ(queriesWith(kNewsPath, kListPart).size(), before);
    EXPECT_EQ(audioCalls("playEffect sounds/EFF/error.mp3 once"), 1u);
}

// The page count comes from the entry_total_count of an entry, not from news_count: the single row
// says 95, which makes 10 pages of 10. The page marked as current is the one the reply names.
TEST_F(CMailboxTest, ThePageBarShowsFivePagesAndNeverAsksPastTheLast)
{
    // 95 entries of 10 a page, on page 7: pages 6 to 10.
    CGameNews* screen = openMailbox(page(3, 7, 10, 1, {news(0, 0, "", 95)}));
    ASSERT_NE(screen, nullptr);
    // Page 7 belongs to the block that starts after page 5, so the five slots read 6 to 10 and the
    // second one is lit.
    EXPECT_EQ(labelText(pageBar(), "num_1_off"), "6");
    EXPECT_TRUE(isShownIn(pageBar(), "num_2_on"));
    EXPECT_FALSE(isShownIn(pageBar(), "num_2_off"));
    EXPECT_EQ(labelText(pageBar(), "num_5_off"), "10");
    answerWith(page(3, 10, 10, 1, {news(0, 0, "", 95)}));
    // The fifth slot asks for the page it shows, 10, and not for page 5.
    EXPECT_EQ(tapAndAwait("button_emp_5", kNewsPath, kListPart), "lang=0&uid=1001&mode=1&tab=3&page=10");
    ASSERT_EQ(m_Main->m_GameNews->m_SelectedPage, 10);
    answerWith(page(3, 9, 10, 1, {news(0, 0, "", 95)}));
    EXPECT_EQ(tapAndAwait("button_prev", kNewsPath, kListPart), "lang=0&uid=1001&mode=1&tab=3&page=9");
    answerWith(page(3, 10, 10, 1, {news(0, 0, "", 95)}));
    EXPECT_EQ(tapAndAwait("button_next", kNewsPath, kListPart), "lang=0&uid=1001&mode=1&tab=3&page=10");
    // The last page: next is refused.
    const size_t before = queriesWith(kNewsPath, kListPart).size();
    ASSERT_TRUE(m_Driver.tap("button_next"));
    m_Driver.settle();
    EXPECT_EQ(queriesWith(kNewsPath, kListPart).size(), before);

    // Page 100 of a far longer list: no page 101.
    answerWith(page(0, 100, 10, 1, {news(0, 0, "", 5000)}));
    // The press is just a way to get a new reply; it is the reply that names page 100. The 5000
    // entries would fill 500 pages, but the bar ends at 100.
    ASSERT_NE(pressAndAwait([&] { return m_Driver.tap("button_1_off"); }, kNewsPath, kListPart), "<none>");
    EXPECT_EQ(labelText(pageBar(), "num_5_on"), "100");
    const size_t atHundred = queriesWith(kNewsPath, kListPart).size();
    ASSERT_TRUE(m_Driver.tap("button_next"));
    m_Driver.settle();
    EXPECT_EQ(queriesWith(kNewsPath, kListPart).size(), atHundred);
}

// Needs no scene, because both functions are static and work on their arguments alone.
TEST(CMailboxPages, PageCountArithmetic)
{
    // The division rounds up and the result is held between 1 and 100: 100 entries of 10 give 10
    // pages, 101 give 11, and a million of 1 give 100. A total or page size of zero or below gives
    // one page, so no division by zero happens.
    struct Case {
        int64_t total;
        int64_t pageSize;
        int pages;
    } cases[] = {
        {95, 10, 10}, {100, 10, 10}, {101, 10, 11}, {0, 10, 1},        {1, 1, 1},         {5, 0, 1},
        {5, -3, 1},   {0, 1, 1},     {-50, 10, 1},  {1000000, 1, 100}, {INT_MAX, 1, 100}, {INT_MIN, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CGameNews::getPageCount(c.total, c.pageSize), c.pages) << c.total << " / " << c.pageSize;
    }
    // The result is the number of pages before the block of five. Page 7 gives 5, so the slots
    // start at 6; page 5 gives 0, since it closes the first block. Zero and negative pages fall
    // into the first block too.
    EXPECT_EQ(CGameNews::getPageBarStart(7), 5);
    EXPECT_EQ(CGameNews::getPageBarStart(5), 0);
    EXPECT_EQ(CGameNews::getPageBarStart(0), 0);
    EXPECT_EQ(CGameNews::getPageBarStart(INT_MIN), 0);
}

// A claim takes two round trips: its own reply changes the user's values and names a tab and page,
// and that page is then requested without a further press.
TEST_F(CMailboxTest, AClaimPatchesTheRecordAndReloadsThePageTheServerNames)
{
    CGameNews* screen = openMailbox(page(1, 3, 10, 2, {news(0, 0), news(1, 1, "message=\"Gems\"", 25)}));
    ASSERT_NE(screen, nullptr);
    // The reply names tab 2, page 1, while tab 1, page 3 is open, so the reload shows whether it
    // follows the server or stays where the player was.
    m_Driver.server().setReply(
        kNewsPath, "mode=2&",
        CLoopbackReply::ok("<result hp=\"77\" energy=\"21\" power=\"4\" gold=\"6000000000\" gem=\"123\"/>"
                           "<selected_tab>2</selected_tab><selected_page>1</selected_page>"));
    // Has to be ready before the claim is tapped, because the reload follows the claim's reply by
    // itself.
    answerWith(page(2, 1, 10, 0, {}));
    EXPECT_EQ(tapRowAndAwait(1, "button_gget", kNewsPath, "mode=2&"),
              "lang=0&uid=1001&mode=2&tab=1&page=3&nidx=9000000001");
    // The first page request was the one that opened the mailbox; the second is the reload.
    ASSERT_TRUE(m_Driver.stepUntil([&] { return queriesWith(kNewsPath, kListPart).size() >= 2; }));
    m_Driver.settle();
    EXPECT_EQ(queriesWith(kNewsPath, kListPart).back(), "lang=0&uid=1001&mode=1&tab=2&page=1");
    const CUserInfo* info = m_Main->m_UserInfo;
    EXPECT_EQ(info->hp, 77);
    EXPECT_EQ(info->energy, 21);
    EXPECT_EQ(info->power, 4);
    EXPECT_EQ(info->gold, 6000000000LL);
    EXPECT_EQ(info->gem, 123);
    // The claim's notice is the newest one-time message, so it is read from the end of the list.
    EXPECT_EQ(std::string(m_Main->getOneTimeMessage(m_Main->getOneTimeMessageCount() - 1)), "t30");
    EXPECT_EQ(m_Main->m_GameNews->m_SelectedTab, 2);
    EXPECT_FALSE(m_Main->isLoading());
}

// The presses are turned down on the client from the user's values or the entry's guild number.
// They give the error sound and either a message or the shop question, and no request leaves.
TEST_F(CMailboxTest, RefusedPressesSendNothing)
{
    struct Case {
        const char* what;
        int type;
        const char* attributes;
        const char* button;
        int energy;
        int power;
        const char* message; // null: the go-to-shop question
    } cases[] = {
        {"energy full", 70, "", "button_chget", 30, 5, "t44"},
        {"no clan", 50, "guild_idx=\"0\"", "button_visit", 10, 5, "t43"},
        {"no power", 10, "sender_idx=\"555\"", "button_att", 10, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGameNews* screen = openMailbox(page(0, 1, 10, 1, {news(0, c.type, c.attributes)}));
        ASSERT_NE(screen, nullptr);
        // Set after the mailbox is open, so the values at the moment of the tap decide. SetUp gave
        // a maximum energy of 30, which makes the first case exactly full.
        m_Main->m_UserInfo->energy = c.energy;
        m_Main->m_UserInfo->power = c.power;
        const size_t news = m_Driver.queries(kNewsPath).size();
        const size_t battles = m_Driver.queries(kBattlePath).size();
        // Taken before the tap, because the shop case must leave the number of messages unchanged.
        const int messages = m_Main->getOneTimeMessageCount();
        CAudioEngine::getInstance()->clearCalls();
        ASSERT_TRUE(m_Driver.tapNode(rowWidget(0, c.button)));
        m_Driver.settle();
        // Counts claims since the start of the test, so one sent by an earlier case would fail
        // here too.
        EXPECT_EQ(queriesWith(kNewsPath, "mode=2").size(), 0u);
        EXPECT_EQ(m_Driver.queries(kBattlePath).size(), battles);
        (void)news;
        EXPECT_EQ(audioCalls("playEffect sounds/EFF/error.mp3 once"), 1u);
        if (c.message) {
            ASSERT_GT(m_Main->getOneTimeMessageCount(), 0);
            EXPECT_EQ(std::string(m_Main->getOneTimeMessage(m_Main->getOneTimeMessageCount() - 1)),
                      c.message);
        } else {
            EXPECT_EQ(m_Main->getOneTimeMessageCount(), messages);
            EXPECT_NE(window(CGameMain::kGotoShopWindowTag), nullptr);
            // Closes the shop question and gives it a second to go, before the mailbox is used
            // again.
            m_Driver.back();
            m_Driver.stepSeconds(1);
        }
    }
    // With energy to spare the cheer is claimed.
    openMailbox(page(0, 1, 10, 1, {news(0, 70)}));
    // One below the maximum of 30, the highest energy at which the cheer can still be claimed.
    m_Main->m_UserInfo->energy = 29;
    m_Driver.server().setReply(kNewsPath, "mode=2&", CLoopbackReply::ok("<selected_tab>0</selected_tab>"));
    EXPECT_EQ(tapRowAndAwait(0, "button_chget", kNewsPath, "mode=2&"),
              "lang=0&uid=1001&mode=2&tab=0&page=1&nidx=9000000000");
}

// The same boss button leads to different requests, chosen from the entry's damage, hit points and
// age: mode=1 for a fight, mode=4 when time has run out, mode=3 when the boss is defeated.
TEST_F(CMailboxTest, TheAttackBossAndClanButtonsOpenTheirScreens)
{
    struct Case {
        const char* what;
        int type;
        std::string attributes;
        const char* button;
        const char* query;
        // Cases that name no path go to the battle path; the two clan cases override it.
        const char* path = kBattlePath;
    } cases[] = {
        {"revenge", 10, "sender_idx=\"555\"", "button_att",
         "lang=0&uid=1001&toptab=0&mode=1&tid=555&reattack=0&clanrevenge=0"},
        {"fight", 30, "boss_idx=\"7\" boss_damage=\"0\" boss_hp_max=\"5000\" boss_regist_date=\"172800\"",
         "button_wboss", "lang=0&uid=1001&toptab=2&mode=1&bid=7"},
        {"time out", 30, "boss_idx=\"7\" boss_damage=\"0\" boss_hp_max=\"5000\" boss_regist_date=\"172801\"",
         "button_wboss", "lang=0&uid=1001&toptab=2&mode=4&bid=7"},
        {"defeated", 32, "boss_idx=\"8\" boss_damage=\"5000\" boss_hp_max=\"5000\" boss_regist_date=\"10\"",
         "button_wboss", "lang=0&uid=1001&toptab=2&mode=3&bid=8"},
        {"64-bit damage", 30,
         "boss_idx=\"9\" boss_damage=\"9000000000\" boss_hp_max=\"8000000000\" boss_regist_date=\"10\"",
         "button_wboss", "lang=0&uid=1001&toptab=2&mode=3&bid=9"},
        {"invitation", 50, "guild_idx=\"12\" guild_name=\"Oak Leaf\"", "button_visit",
         "lang=0&uid=1001&toptab=3&mode=0&search_keyword=Oak%20Leaf&search_gidx=12", "/guild.php"},
        {"answer", 81, "guild_idx=\"7\" guild_name=\"\"", "button_visit",
         "lang=0&uid=1001&toptab=3&mode=0&search_keyword=&search_gidx=7", "/guild.php"},
    };
    // The limits sit in neighbouring cases: an age of 172800 seconds, 48 hours, still opens the
    // fight and 172801 does not, and damage equal to the full hit points counts as defeated. A
    // guild name is percent-encoded, so "Oak Leaf" becomes Oak%20Leaf, and an empty one is sent
    // empty beside its number.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(openMailbox(page(0, 1, 10, 1, {news(0, c.type, c.attributes)})), nullptr);
        // An error is enough, since the query is all that is checked, and no battle or clan
        // payload has to be written.
        m_Driver.server().setReply(c.path, CLoopbackReply::error(0x1234, "not now"));
        EXPECT_EQ(tapRowAndAwait(0, c.button, c.path, "mode="), c.query);
        // Closed before the next pass, which has to reach the mail button again.
        if (m_Main->isErrorMessageOpen()) {
            m_Main->closeErrorMessage();
        }
    }
}

// The list has to win over the button when a touch moves: the release after the drag must not
// count as a press on the claim.
TEST_F(CMailboxTest, ADragThatStartsOnAClaimButtonScrollsAndClaimsNothing)
{
    std::vector<std::string> rows;
    for (int id = 0; id < 8; ++id) {
        rows.push_back(news(id, 1));
    }
    CGameNews* screen = openMailbox(page(0, 1, 10, 8, rows));
    ASSERT_NE(screen, nullptr);
    CWidget* claim = rowWidget(1, "button_gget");
    ASSERT_NE(claim, nullptr);
    // Starts in the middle of the button, so the touch surely begins on it, and moves 80 upwards
    // from there.
    const CPoint start = claim->convertToWorldSpace(
        CPoint(claim->getContentSize().width / 2, claim->getContentSize().height / 2));
    m_Driver.drag(start, CPoint(start.x, start.y + 80));
    m_Driver.settle();
    EXPECT_TRUE(queriesWith(kNewsPath, "mode=2").empty());
    // The drag must have ended with the release.
    EXPECT_FALSE(screen->isDragging());
}

TEST_F(CMailboxTest, ARepliedCountBeyondItsEntriesAndIdsOutsideThePageAreLeftOut)
{
    // With five elements the valid ids are 0 to 4, so 7 and -1 are dropped. Id 1 comes twice and
    // the first one stays. An element without attributes counts as id 0.
    const std::vector<std::string> rows = {
        news(1, 0, "message=\"second\""),
        news(7, 0, "message=\"outside\""),
        news(-1, 0),
        news(1, 0, "message=\"again\""),
        "<news/>",
    };
    // Says 1000 entries, holds five elements of which two fit the page.
    CGameNews* screen = openMailbox(page(0, 1, 10, 1000, rows));
    ASSERT_NE(screen, nullptr);
    // The smaller of the announced 1000 and the five elements present, so the screen does not make
    // rows for entries that never came.
    EXPECT_EQ(screen->m_NewsCount, 5);
    EXPECT_EQ(labelText(screen->getRow(1), "gm_txt"), "second");
    EXPECT_EQ(screen->getRow(7), nullptr);
    // Element "<news/>": id 0, type 0, everything else empty.
    EXPECT_EQ(labelText(screen->getRow(0), "gm_txt"), "");
    EXPECT_EQ(labelText(screen->getRow(0), "time_num"), "0s ago");
    EXPECT_FALSE(m_Main->isErrorMessageOpen());

    // A reply without anything: an empty first page.
    screen = openMailbox("");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->m_NewsCount, 0);
    // Even with no total and no page size in the reply, the count does not fall below one page.
    EXPECT_EQ(screen->getPageCount(), 1);
}

TEST_F(CMailboxTest, ARefusedListLeavesTheScreenAsItWas)
{
    CGameNews* screen = openMailbox(page(0, 1, 10, 0, {}));
    ASSERT_NE(screen, nullptr);
    // Takes the place of the good reply that openMailbox set for the same path and query part.
    m_Driver.server().setReply(kNewsPath, kListPart, CLoopbackReply::error(0x6002, "Mailbox closed"));
    ASSERT_NE(tapAndAwait("button_2_off", kNewsPath, kListPart), "<none>");
    // The same object stays in place: an error reply neither closes nor rebuilds the mailbox, and
    // the server's text is shown over it.
    EXPECT_EQ(m_Main->m_GameNews, screen);
    EXPECT_EQ(m_Main->getErrorMessageText(), "Mailbox closed");
    EXPECT_FALSE(m_Main->isLoading());
}

} // namespace
