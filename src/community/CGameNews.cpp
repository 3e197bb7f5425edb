/*
 * Shows one page of the player's news and handles its buttons. setNewsList sizes the list for the
 * reply, then turns its elements into CNewsEntry records and has setNewsTable build a row for each
 * one it accepts, with the page bar underneath. The entry's id ties it together: it indexes
 * m_Entries and m_Rows and is stored in the row's tag, so a pressed button finds its entry by
 * climbing to its row. touchEvent then sends the matching request, using m_SelectedTab and
 * m_SelectedPage where the server needs the place in the list.
 */
#include "community/CGameNews.h"

#include "app/CGameApp.h"
#include "kit/CGameSound.h"
#include "kit/CMonsterTable.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CPopupWindow.h"
#include "net/CNetworkManager.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"
#include "platform/base/CClock.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CTouchGroup.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

using W = CWidgetSetter;

// The value getCurrentLanguage is compared with to choose the Portuguese title picture and the
// "Nv." level prefix.
const int kPortuguese = 10;

// Ties a news type from the reply to the layout file its row is loaded from.
struct CRowLayout {
    int m_Type;
    const char* m_Layout;
};

// The types here are the same ones the switch in setNewsTable fills, so a new type needs an entry
// in both places. Types that share a layout, such as 10 and 11, are told apart there by showing
// one label and hiding the other.
const CRowLayout kRowLayouts[] = {
    {0, "uieditor/newsUi_gmallim.json"},         {1, "uieditor/newsUi_gmbonus.json"},
    {10, "uieditor/newsUi_defence.json"},        {11, "uieditor/newsUi_defence.json"},
    {20, "uieditor/newsUi_gradeup.json"},        {21, "uieditor/newsUi_gradeup.json"},
    {30, "uieditor/newsUi_boss_up.json"},        {31, "uieditor/newsUi_boss_up.json"},
    {32, "uieditor/newsUi_boss_up.json"},        {40, "uieditor/newsUi_bossbonus.json"},
    {50, "uieditor/newsUi_clan_comeon.json"},    {60, "uieditor/newsUi_clan_comeon_accept.json"},
    {70, "uieditor/newsUi_cheer.json"},          {80, "uieditor/newsUi_clan_comeon_ok.json"},
    {81, "uieditor/newsUi_clan_comeon_ok.json"}, {82, "uieditor/newsUi_clan_comeon_ok.json"},
    {90, "uieditor/newsUi_lanking_bonus.json"},  {91, "uieditor/newsUi_ranking_bonus_id.json"},
};

// The one button each row kind carries.
const char* const kRowButtons[] = {"button_gget",  "button_att",       "button_wboss", "button_bonus",
                                   "button_visit", "button_comebonus", "button_chget", "button_lget"};

// Buttons that live in the drag list (rows and page bar): they act only on a
// press that was no drag.
bool isListButton(const std::string& name)
{
    for (const char* button : kRowButtons) {
        if (name == button) {
            return true;
        }
    }
    // rfind with position 0 tests for a prefix, so the numbered page buttons, for example
    // "button_emp_3", match without being listed.
    return name == "button_prev" || name == "button_next" || name.rfind("button_emp_", 0) == 0;
}

// Gives null while there is no app object, so callers test the result before sending a request.
CNetworkManager* network()
{
    CGameApp* app = CGameApp::getInstance();
    return app ? app->m_NetworkManager : nullptr;
}

std::string text(const tinyxml2::XMLElement* e, const char* name)
{
    return CReplyReader::textAttribute(e, name);
}

int32_t number(const tinyxml2::XMLElement* e, const char* name)
{
    return CReplyReader::intAttribute(e, name);
}

int64_t number64(const tinyxml2::XMLElement* e, const char* name)
{
    return CReplyReader::int64Attribute(e, name);
}

// The name is passed as an argument and not as the format, so a percent sign in it is printed as
// it stands. Text beyond the buffer is cut off. A name "Orc" at level 5 gives "Orc Lv.5", or "Orc
// Nv.5" in Portuguese.
std::string levelText(const std::string& name, int level)
{
    const char* format = CUtility::getCurrentLanguage() == kPortuguese ? "%s Nv.%d" : "%s Lv.%d";
    char line[320];
    std::snprintf(line, sizeof(line), format, name.c_str(), level);
    return line;
}

// Formats a reward with its amount, such as "Potion x2", with the same cut at the buffer's size as
// levelText.
std::string countText(const std::string& name, int count)
{
    char line[320];
    std::snprintf(line, sizeof(line), "%s x%d", name.c_str(), count);
    return line;
}

// A monster kind's icon on a button or an image; a kind outside the
// catalogue leaves the layout's own picture.
void setMonsterIcon(CTouchGroup* row, const char* name, int kind, bool isButton)
{
    if (!CMonsterTable::isKind(kind)) {
        return;
    }
    if (isButton) {
        W::setButtonImage(row, name, CMonsterTable::getIconFile(kind));
    } else {
        W::setImage(row, name, CMonsterTable::getIconFile(kind));
    }
}

} // namespace

// Copies the attributes of one news element into a record that no longer needs the XML. The fields
// are not limited to the type at hand: all are read, and setNewsTable picks those its type uses.
CNewsEntry CNewsEntry::read(const tinyxml2::XMLElement* e)
{
    CNewsEntry n;
    // Read as 64-bit, since this is the number sent back to the server when a gift is claimed. The
    // larger gold and boss figures below are read the same way.
    n.idx = number64(e, "idx");
    n.sender_idx = number(e, "sender_idx");
    n.type = number(e, "type");
    // Some fields serve two purposes: a row of type 90 shows battle_hp as the clan's rank, and
    // types 90 and 91 show battle_honor as the player's rank.
    n.battle_hp = number(e, "battle_hp");
    n.battle_honor = number(e, "battle_honor");
    n.battle_gold = number64(e, "battle_gold");
    n.grade_idx = number(e, "grade_idx");
    n.grade_honor = number(e, "grade_honor");
    n.grade_bonus_gold = number(e, "grade_bonus_gold");
    // Goes straight into the "ago" text of the row, so it is shown as elapsed time and not as a
    // calendar date.
    n.regist_date = number(e, "regist_date");
    n.view_date = number(e, "view_date");
    n.sender_level = number(e, "sender_level");
    n.sender_name = text(e, "sender_name");
    n.gift_normal_midx = number(e, "gift_normal_midx");
    n.gift_normal_name = text(e, "gift_normal_name");
    n.gift_normal_count = number(e, "gift_normal_count");
    n.gift_item_idx = number(e, "gift_item_idx");
    n.gift_item_name = text(e, "gift_item_name");
    n.gift_item_count = number(e, "gift_item_count");
    n.gift_data_gold = number(e, "gift_data_gold");
    n.gift_data_gem = number(e, "gift_data_gem");
    n.gift_data_hp = number(e, "gift_data_hp");
    n.gift_data_energy = number(e, "gift_data_energy");
    n.gift_data_power = number(e, "gift_data_power");
    n.gift_regist_date = number(e, "gift_regist_date");
    n.gift_receive_date = number(e, "gift_receive_date");
    n.gift_unique_idx = number64(e, "gift_unique_idx");
    n.gift_unique_uidx = number(e, "gift_unique_uidx");
    n.gift_unique_midx = number(e, "gift_unique_midx");
    n.gift_unique_name = text(e, "gift_unique_name");
    n.gift_unique_name_add_0 = text(e, "gift_unique_name_add_0");
    n.gift_unique_name_add_1 = text(e, "gift_unique_name_add_1");
    n.gift_unique_grade_attack = number(e, "gift_unique_grade_attack");
    n.gift_unique_grade_defense = number(e, "gift_unique_grade_defense");
    n.gift_unique_type_skill = number(e, "gift_unique_type_skill");
    n.gift_unique_grade_skill = number(e, "gift_unique_grade_skill");
    n.gift_unique_skill_name_short = text(e, "gift_unique_skill_name_short");
    n.gift_unique_skill_name_long = text(e, "gift_unique_skill_name_long");
    n.guild_idx = number(e, "guild_idx");
    n.guild_honor = number(e, "guild_honor");
    n.guild_icon = number(e, "guild_icon");
    n.guild_name = text(e, "guild_name");
    n.boss_idx = number(e, "boss_idx");
    n.boss_midx = number(e, "boss_midx");
    n.boss_name = text(e, "boss_name");
    n.boss_level = number(e, "boss_level");
    n.boss_reward_gold = number64(e, "boss_reward_gold");
    n.sender_delegate_midx = number(e, "sender_delegate_midx");
    n.message = text(e, "message");
    n.grade_name = text(e, "grade_name");
    n.boss_hp_max = number64(e, "boss_hp_max");
    n.boss_damage = number64(e, "boss_damage");
    // touchEvent compares this directly with kBossRaidSeconds, so it acts as the boss's age in
    // seconds despite its name.
    n.boss_regist_date = number(e, "boss_regist_date");
    return n;
}

// Empties the records and row pointers before the base class leaves the screen. From then on
// getRow gives null and getEntryOf gives -1, so neither can reach a row of the old page.
void CGameNews::onExit()
{
    m_Entries.clear();
    m_Rows.clear();
    m_NewsCount = 0;
    CGameListScreen::onExit();
}

// Gives null for a type that is not in the table. setNewsTable answers that with an empty group in
// place of a loaded layout.
const char* CGameNews::getRowLayout(int type)
{
    for (const CRowLayout& row : kRowLayouts) {
        if (row.m_Type == type) {
            return row.m_Layout;
        }
    }
    return nullptr;
}

// Rounds up by way of total - 1: with 20 entries to a page, 20 entries give 19 / 20 + 1 = 1 page
// and 21 give 20 / 20 + 1 = 2. An empty list still counts as one page.
int CGameNews::getPageCount(int64_t total, int64_t pageSize)
{
    // Keeps the division below from dividing by zero.
    if (pageSize <= 0) {
        return 1;
    }
    const int64_t pages = (total - 1) / pageSize + 1;
    // Clamps while the value is still 64-bit, so a huge total ends at kLastPage and cannot wrap
    // when narrowed to int.
    return static_cast<int>(std::clamp<int64_t>(pages, 1, kLastPage));
}

// Gives the number before the first page on the bar, so slot k stands for start + k. With five
// pages to a bar, page 7 gives (6 / 5) * 5 = 5 and the bar shows 6 to 10. Page 5 gives 0, which
// keeps it at the end of the first bar.
int CGameNews::getPageBarStart(int page)
{
    // Widened before the subtraction so that even the smallest int cannot overflow.
    const int64_t start = ((static_cast<int64_t>(page) - 1) / kPagesShown) * kPagesShown;
    return static_cast<int>(std::clamp<int64_t>(start, 0, kLastPage));
}

// ---------------------------------------------------------------------------
// Building

void CGameNews::setDisplayFrame()
{
    // Builds the fixed parts of the screen, the title with its tabs and the list, with no news in
    // them yet. If the title layout fails to load, the list is still added.
    const float height = getContentSize().height;
    if (CTouchGroup* title = W::loadGroup(kTitleLayout)) {
        title->setPosition(0, height - 103);
        addChild(title, 10, kTitleTag);
        if (CUtility::getCurrentLanguage() == kPortuguese) {
            W::setImage(title, "title_img", "localization/portuguese/t_news.png");
        }
        // Draws the tabs for the present m_SelectedTab. setNewsList calls setTabs again when the
        // news arrives, and finds this group by kTitleTag.
        setTabs(title);
        // The caption of a tab sits in three labels of the layout, all given the same text so that
        // it reads alike in either state of the button. Texts 0 to 3 belong to the four tabs in
        // order.
        const char* const captions[kTabCount][3] = {{"button_1_txt", "button_1_txt_0", "Label_16573"},
                                                    {"button_2_txt", "button_2_txt_0", "Label_16575"},
                                                    {"button_3_txt", "button_3_txt_0", "Label_16577"},
                                                    {"button_4_txt", "button_4_txt_0", "Label_16579"}};
        for (int tab = 0; tab < kTabCount; ++tab) {
            for (const char* name : captions[tab]) {
                W::setText(title, name, getUiText(tab));
            }
        }
    }
    const CSize win = CDirector::getInstance()->getWinSize();
    addList(CSize(win.width, height - 57));
}

// Shows the selected tab by its "on" widget and makes the other tabs pressable through their "off"
// buttons. It may be called again after the selection changes, as each call sets both states for
// the whole row of tabs.
void CGameNews::setTabs(CTouchGroup* title)
{
    // setNewsList passes the result of a cast, which is null when the title was not loaded.
    if (!title) {
        return;
    }
    for (int k = 1; k <= kTabCount; ++k) {
        char on[32];
        char off[32];
        std::snprintf(on, sizeof(on), "button_%d_on", k);
        std::snprintf(off, sizeof(off), "button_%d_off", k);
        // Widget names count from 1 and m_SelectedTab from 0, so tab 0 belongs to "button_1_on"
        // and "button_1_off".
        const bool isCurrent = k - 1 == m_SelectedTab;
        if (CWidget* widget = title->getWidgetByName(on)) {
            widget->setVisible(isCurrent);
            widget->setEnabled(isCurrent);
        }
        if (isCurrent) {
            // The selected tab's button is switched off, so pressing the tab already shown does
            // not load it again.
            W::setLive(title, off, false);
        } else {
            W::setLive(title, off, this, &CGameNews::touchEvent);
        }
    }
}

// Adds the header and the background to the list. Both are placed from the container's height, so
// setNewsList has to set that size before calling this.
void CGameNews::setGameContents()
{
    if (!m_ListContainer) {
        return;
    }
    const float c = m_ListContainer->getContentSize().height;
    if (CTouchGroup* header = W::loadGroup(kHeaderLayout)) {
        // Comes to the container's height less 145: a container of 1000 puts the header at 855.
        header->setPosition(0, c - 103 - 88 + 46);
        m_ListContainer->addChild(header, 9, kHeaderTag);
        W::setText(header, "expl_txt", getUiText(4));
    }
    const float winHeight = CDirector::getInstance()->getWinSize().height;
    if (CSprite* background = CSprite::create(kBackground)) {
        // The background reaches this far under the container's bottom edge as well, so the space
        // beneath it is covered too. A window 960 high gives 752.
        const float below = winHeight - 158 - 50;
        const CSize size = background->getContentSize();
        background->setAnchorPoint(CPoint(0, 0));
        background->setPosition(0, -below);
        const float width = m_ListContainer->getContentSize().width;
        // The picture is stretched to the container's width and to its height plus the part below.
        // With a container of 1000, 752 below and a picture 584 high, the vertical scale is 1752 /
        // 584 = 3. The tests for zero avoid a division by an empty size.
        background->setScaleX(size.width > 0 ? width / size.width : width);
        background->setScaleY(size.height > 0 ? (c + below) / size.height : c + below);
        m_ListContainer->addChild(background, 1);
    }
}

// Fills the screen from one reply. The count must not be negative, because it is cast to size_t to
// size the vectors. A null root is accepted and gives a page with no rows but with its header and
// page bar.
void CGameNews::setNewsList(const tinyxml2::XMLElement* root, int count)
{
    CGameMain* main = CGameMain::getInstance();
    if (!main || !m_ListContainer || !m_ListView) {
        return;
    }
    // The list L, the container L + 46, the top in view.
    const float viewHeight = main->getContentHostHeight();
    // The list is at least as tall as the visible part, so a short page still fills the screen.
    const float list = std::max(kListBase + kRowHeight * static_cast<float>(count), viewHeight - 103);
    m_ListContainer->setContentSize(CSize(640, list + kContainerExtra));
    m_ListView->setContentSize(m_ListContainer->getContentSize());
    // Moves the list so that its top shows: a view of 900 and a list of 1200 give -(1200 - 900 +
    // 103) = -403. When the list just fills the view the result is 0.
    m_ListView->setContentOffset(CPoint(0, -(list - viewHeight + 103)), false);
    setGameContents();

    setTabs(dynamic_cast<CTouchGroup*>(getChildByTag(kTitleTag)));
    m_NewsCount = count;
    // Replaces the old page's records and pointers with blanks. Ids the reply does not use keep a
    // default entry and a null row.
    m_Entries.assign(static_cast<size_t>(count), CNewsEntry());
    m_Rows.assign(static_cast<size_t>(count), nullptr);
    std::vector<bool> isFilled(static_cast<size_t>(count), false);
    // The top edge of the first row, 139 under the container's top, cut to a whole number: a
    // container of 1000 gives 861.
    float y = static_cast<float>(static_cast<int>(m_ListContainer->getContentSize().height - 93 - 46));
    for (const tinyxml2::XMLElement* news = root ? root->FirstChildElement("news") : nullptr; news;
         news = news->NextSiblingElement("news")) {
        // An entry the page has no place for (its id outside the page, or
        // taken already) is not shown: a row's buttons reach their entry by
        // that id.
        const int id = CReplyReader::intAttribute(news, "id");
        if (id < 0 || id >= count || isFilled[static_cast<size_t>(id)]) {
            continue;
        }
        // Marked only once the id is accepted, so the first entry with an id keeps it and a later
        // duplicate is dropped.
        isFilled[static_cast<size_t>(id)] = true;
        setNewsTable(y, id, CNewsEntry::read(news));
        // The total comes with the entries, so the last one shown decides it. A page that shows
        // none leaves the earlier total in place.
        m_EntryTotalCount = CReplyReader::intAttribute(news, "entry_total_count");
        // Moves down only after a shown entry, so a skipped one leaves no gap. Rows therefore
        // stand in the reply's order, whatever their ids are.
        y = static_cast<float>(static_cast<int>(y - kRowHeight));
    }
    // Comes last because y is now the lower edge of the last row, which is where the page bar
    // goes.
    setBottomPageView(y);
}

// Stores one entry and builds its row, with y as the row's top edge. The type picks the layout,
// the texts and the button, if there is one.
void CGameNews::setNewsTable(float y, int id, const CNewsEntry& entry)
{
    if (id < 0 || id >= static_cast<int>(m_Entries.size()) || id >= static_cast<int>(m_Rows.size()) ||
        !m_ListContainer) {
        return;
    }
    // Stored before the row is built, so the record is kept even if the layout cannot be loaded.
    m_Entries[static_cast<size_t>(id)] = entry;
    const char* layout = getRowLayout(entry.type);
    // A type without a layout gets an empty group. It takes up a row's height and carries the
    // row's tag, so the rows below it keep their spacing.
    CTouchGroup* row = layout ? W::loadGroup(layout) : CTouchGroup::create();
    if (!row) {
        return;
    }
    row->setAnchorPoint(CPoint(0, 0));
    // The anchor is the lower left corner, so the row is placed one row height below its top edge.
    row->setPosition(0, y - kRowHeight);
    // The tag carries the id, and getEntryOf subtracts kRowTagBase to get it back. Changing one
    // side means changing the other.
    m_ListContainer->addChild(row, 10, kRowTagBase + id);
    m_Rows[static_cast<size_t>(id)] = row;
    if (!layout) {
        return;
    }

    char ago[96];
    std::snprintf(ago, sizeof(ago), "%s ago", CUtility::getDateTimeToShortString(entry.regist_date));
    W::setText(row, "time_num", ago);

    // Each case only names its button; the listener is attached once after the switch. Types 0, 20
    // and 21 leave it null and have nothing to press.
    const char* button = nullptr;
    switch (entry.type) {
    case 0:
    case 1:
        W::setText(row, "name_txt", getUiText(5));
        W::setText(row, "gm_txt", entry.message);
        // Both types show a message, but only type 1 has a gift to claim.
        if (entry.type == 1) {
            W::setText(row, "gget_txt", getUiText(6));
            button = "button_gget";
        }
        break;
    case 10:
    case 11: {
        fillLeader(row, entry);
        // The layout holds a label for each outcome. Type 10 shows name_win_txt with text 7, type
        // 11 shows name_fail_txt with text 8, and the other label is hidden.
        const bool isHeld = entry.type == 10;
        W::setVisible(row, "name_win_txt", isHeld);
        W::setVisible(row, "name_fail_txt", !isHeld);
        W::setText(
            row, isHeld ? "name_win_txt" : "name_fail_txt",
            CUtility::formatServerText(getUiText(isHeld ? 7 : 8), entry.sender_name, entry.sender_level));
        W::setText(row, "heart_dam", CUtility::getCommaNumber(entry.battle_hp));
        W::setText(row, "tro_dam", CUtility::getCommaNumber(entry.battle_honor));
        W::setText(row, "gold_dam", CUtility::getCommaNumber(entry.battle_gold));
        W::setText(row, "att_txt", getUiText(9));
        button = "button_att";
        break;
    }
    case 20:
    case 21: {
        // Both labels are filled below, and the type decides which is seen: 20 shows name_txt and
        // 21 shows name_txt_down.
        W::setVisible(row, "name_txt", entry.type == 20);
        W::setVisible(row, "name_txt_down", entry.type == 21);
        W::setText(row, "name_txt", CUtility::formatServerText(getUiText(10), entry.grade_name));
        W::setText(row, "name_txt_down", CUtility::formatServerText(getUiText(11), entry.grade_name));
        W::setText(row, "bonus_txt", getUiText(12));
        W::setText(row, "gold_num", std::string("+") + CUtility::getCommaNumber(entry.grade_bonus_gold));
        break;
    }
    case 30:
    case 31:
    case 32:
        fillBoss(row, entry);
        // The three boss types take consecutive titles: type 30 gives text 13, 31 gives 14 and 32
        // gives 15. Moving these texts or types breaks the sum.
        W::setText(row, "title_txt", getUiText(13 + entry.type - 30));
        W::setText(row, "wboss_txt", getUiText(17));
        button = "button_wboss";
        break;
    case 40:
        // Shares the boss picture and name with types 30 to 32; fillBossBonus then adds the
        // rewards and the remaining captions.
        fillBoss(row, entry);
        fillBossBonus(row, entry);
        button = "button_bonus";
        break;
    case 50:
        fillClan(row, entry);
        W::setText(row, "name_txt", CUtility::formatServerText(getUiText(21), entry.sender_name));
        W::setText(row, "clanname_txt", CUtility::formatServerText(getUiText(22), entry.guild_name));
        W::setText(row, "tro_num", CUtility::getCommaNumber(entry.guild_honor));
        W::setImage(row, "tro_ic", "img/Medal/clan.png");
        W::setText(row, "visit_txt", getUiText(23));
        button = "button_visit";
        break;
    case 60:
        fillLeader(row, entry);
        // fillLeader sets only the icon and stars, so the name with its level is written here.
        W::setText(row, "name_txt", levelText(entry.sender_name, entry.sender_level));
        W::setText(row, "acc_txt", getUiText(24));
        W::setText(row, "bonus_txt", getUiText(25));
        W::setText(row, "bonus_num", CUtility::getCommaNumber(entry.gift_data_gem));
        // The same label takes the visit caption last, as the row always
        // has.
        W::setText(row, "bonus_txt", getUiText(23));
        button = "button_comebonus";
        break;
    case 70:
        fillLeader(row, entry);
        W::setText(row, "name_txt", CUtility::formatServerText(getUiText(26), entry.sender_name));
        W::setText(row, "energy_num", CUtility::getCommaNumber(entry.gift_data_energy));
        W::setText(row, "get_txt", getUiText(27));
        button = "button_chget";
        break;
    case 80:
    case 81:
    case 82:
        fillClan(row, entry);
        // Type 80 uses name_txt with text 31. Types 81 and 82 share name_txt_no, with text 34 for
        // 81 and 35 for 82.
        W::setVisible(row, "name_txt", entry.type == 80);
        W::setVisible(row, "name_txt_no", entry.type != 80);
        if (entry.type == 80) {
            W::setText(row, "name_txt", getUiText(31));
        } else {
            W::setText(row, "name_txt_no", getUiText(entry.type == 81 ? 34 : 35));
        }
        // Shows a placeholder word when the entry carries no clan name, so the label is not left
        // blank.
        W::setText(row, "clanname_txt", entry.guild_name.empty() ? std::string("UNKNOWN") : entry.guild_name);
        W::setText(row, "tro_num", CUtility::getCommaNumber(entry.guild_honor));
        W::setImage(row, "tro_ic", "img/Medal/clan.png");
        W::setText(row, "visit_txt", getUiText(23));
        button = "button_visit";
        break;
    case 90:
        fillClan(row, entry);
        W::setText(row, "lank_txt", getUiText(36));
        W::setText(row, "clanrank_txt", getUiText(37));
        W::setText(row, "pcrank_txt", getUiText(38));
        // For this type the two battle fields carry ranks: battle_hp the clan's and battle_honor
        // the player's.
        W::setText(row, "clanrank_num", CUtility::getCommaNumber(entry.battle_hp));
        W::setText(row, "pcrank_num", CUtility::getCommaNumber(entry.battle_honor));
        W::setText(row, "bonus_num", CUtility::getCommaNumber(entry.gift_data_gem));
        W::setText(row, "lget_txt", getUiText(39));
        button = "button_lget";
        break;
    case 91:
        // The player's own ranking reward: there is no clan mark and no clan rank, but the claim
        // button is the same as for type 90.
        W::setText(row, "lank_txt", getUiText(40));
        W::setText(row, "pcrank_txt", getUiText(41));
        W::setText(row, "pcrank_num", CUtility::getCommaNumber(entry.battle_honor));
        W::setText(row, "bonus_num", CUtility::getCommaNumber(entry.gift_data_gem));
        W::setText(row, "lget_txt", getUiText(42));
        button = "button_lget";
        break;
    default:
        break;
    }
    // The one place where a row's button gets its listener, so a new type only has to set the name
    // above.
    if (button) {
        W::setLive(row, button, this, &CGameNews::touchEvent);
    }
}

// Shows the sender's leading monster. Without one, that is with a kind of 0 or less, the layout's
// own icon stays and none of the five stars is lit.
void CGameNews::fillLeader(CTouchGroup* row, const CNewsEntry& entry) const
{
    const int kind = entry.sender_delegate_midx;
    if (kind > 0) {
        setMonsterIcon(row, "cha_kk", kind, true);
    }
    W::setStars(row, "star_k_%d", 5, kind > 0 ? CMonsterTable::getKindGrade(kind) : 0);
}

// Shows the boss's icon, stars and name with level. It writes name_txt, so a case that calls it
// need not fill that label itself.
void CGameNews::fillBoss(CTouchGroup* row, const CNewsEntry& entry) const
{
    const int kind = entry.boss_midx;
    if (kind > 0) {
        setMonsterIcon(row, "boss_kk", kind, true);
    }
    W::setStars(row, "bostar_n%d", 5, kind > 0 ? CMonsterTable::getKindGrade(kind) : 0);
    W::setText(row, "name_txt", levelText(entry.boss_name, entry.boss_level));
}

void CGameNews::fillClan(CTouchGroup* row, const CNewsEntry& entry) const
{
    // The clan mark by the reply's number as it stands (other screens add
    // one to it; which is right is open, so the mailbox keeps its own).
    char mark[64];
    // Pads the number to two digits, as the picture files are named: mark 3 loads "03.png" and
    // mark 12 loads "12.png".
    std::snprintf(mark, sizeof(mark), "img/Guild/icon/%02d.png", entry.guild_icon);
    W::setImage(row, "clan_mark", mark);
}

// Shows the rewards of a boss fight. The four kinds are independent, so a row may show several at
// once or none.
void CGameNews::fillBossBonus(CTouchGroup* row, const CNewsEntry& entry) const
{
    W::setText(row, "title_txt", getUiText(18));
    W::setText(row, "bbonus_txt", getUiText(19));
    const bool hasMonster = entry.gift_normal_midx > 0;
    const bool hasItem = entry.gift_item_idx > 0;
    const bool hasGem = entry.gift_data_gem > 0;
    const bool hasGold = entry.gift_data_gold > 0;
    // Each group is hidden or shown explicitly, and its contents are filled only when there is a
    // reward. With no monster and 2 of item 7, mon_bns is hidden and the item group shows
    // "item07.png" with a count of x2.
    W::setVisible(row, "mon_bns", hasMonster);
    W::setVisible(row, "item_bns", hasItem);
    W::setVisible(row, "jewel_bns", hasGem);
    W::setVisible(row, "gold_bns", hasGold);
    if (hasMonster) {
        // The reward is a plain image in the layout and not a button, hence false, unlike the
        // leader and boss icons.
        setMonsterIcon(row, "mon", entry.gift_normal_midx, false);
        W::setStars(row, "star_bn%d", 5, CMonsterTable::getKindGrade(entry.gift_normal_midx));
        W::setText(row, "mon_name", countText(entry.gift_normal_name, entry.gift_normal_count));
    }
    if (hasItem) {
        char item[64];
        std::snprintf(item, sizeof(item), "uieditor/ar_item/item%02d.png", entry.gift_item_idx);
        W::setImage(row, "item", item);
        W::setText(row, "item_name", countText(entry.gift_item_name, entry.gift_item_count));
    }
    if (hasGem) {
        W::setText(row, "jw_num", CUtility::getCommaNumber(entry.gift_data_gem));
    }
    if (hasGold) {
        W::setText(row, "gold_num", CUtility::getCommaNumber(entry.gift_data_gold));
    }
    W::setText(row, "bonus_txt", getUiText(20));
}

// Adds the page bar under the last row, whose lower edge is y. setNewsList calls it after the
// rows, once the total from the reply is stored.
void CGameNews::setBottomPageView(float y)
{
    if (!m_ListContainer) {
        return;
    }
    CTouchGroup* bar = W::loadGroup(kPageBarLayout);
    if (!bar) {
        return;
    }
    bar->setPosition(0, y - 70);
    m_ListContainer->addChild(bar, 10, kPageBarTag);
    W::setText(bar, "prev_txt", getUiText(28));
    W::setText(bar, "next_txt", getUiText(29));
    W::setLive(bar, "button_prev", this, &CGameNews::touchEvent);
    W::setLive(bar, "button_next", this, &CGameNews::touchEvent);
    const int pages = getPageCount();
    // The bar shows the block of pages that holds the selected one, and does not centre on it.
    const int start = getPageBarStart(m_SelectedPage);
    for (int k = 1; k <= kPagesShown; ++k) {
        const int page = start + k;
        char button[32];
        char off[32];
        char on[32];
        std::snprintf(button, sizeof(button), "button_emp_%d", k);
        std::snprintf(off, sizeof(off), "num_%d_off", k);
        std::snprintf(on, sizeof(on), "num_%d_on", k);
        // Slots past the last page are switched off. With five to a bar, 7 pages and page 6
        // selected, slots 1 and 2 show pages 6 and 7 while slots 3 to 5 are off.
        if (page > pages) {
            W::setLive(bar, button, false);
        } else if (CWidget* widget = bar->getWidgetByName(button)) {
            const bool isCurrent = page == m_SelectedPage;
            widget->addTouchEventListener(this, &CGameNews::touchEvent);
            widget->setVisible(true);
            widget->setEnabled(true);
            // The current page's button stays visible and enabled but takes no touch, so the page
            // on show is not requested again.
            widget->setTouchEnabled(!isCurrent);
            widget->setPressedActionEnabled(!isCurrent);
        }
        char number[16];
        std::snprintf(number, sizeof(number), "%d", page);
        // Both labels get the number and only one is shown: "on" for the current page, "off" for
        // the others. Past the last page both are hidden.
        W::setText(bar, off, number);
        W::setText(bar, on, number);
        W::setVisible(bar, off, page <= pages && page != m_SelectedPage);
        W::setVisible(bar, on, page <= pages && page == m_SelectedPage);
    }
}

// ---------------------------------------------------------------------------
// Touches

CTouchGroup* CGameNews::getRow(int id) const
{
    // Row 1's tag is the header's too, so rows are found by their place.
    return id >= 0 && id < static_cast<int>(m_Rows.size()) ? m_Rows[static_cast<size_t>(id)] : nullptr;
}

// Finds the entry a button belongs to, or gives -1. Buttons carry no id of their own, since rows
// of one type share the same widget names.
int CGameNews::getEntryOf(CRef* sender) const
{
    // The button's row is the ancestor that sits in the list's container.
    auto* node = dynamic_cast<CNode*>(sender);
    // Climbs until the parent is the container. A sender outside the list runs out of parents and
    // ends as null.
    while (node && node->getParent() != m_ListContainer) {
        node = node->getParent();
    }
    if (!node) {
        return -1;
    }
    const int id = node->getTag() - kRowTagBase;
    // The page bar is a child of the container as well, so a tag is accepted only if it gives an
    // index within m_Entries.
    return id >= 0 && id < static_cast<int>(m_Entries.size()) ? id : -1;
}

// Looks up the entry and notes it in m_SelectedIndex, which stays unchanged when there is none.
// The pointer leads into m_Entries, so it must not be kept past the next setNewsList or onExit,
// which replace the contents.
const CNewsEntry* CGameNews::pressedEntry(CRef* sender)
{
    const int id = getEntryOf(sender);
    if (id < 0) {
        return nullptr;
    }
    m_SelectedIndex = id;
    return &m_Entries[static_cast<size_t>(id)];
}

// Sends the entry's own idx, not its row id, because the row id only has meaning within the page
// on show. Tab and page go along with it.
void CGameNews::requestGift(const CNewsEntry& entry)
{
    CGameSound::playEFF(CPopupWindow::kButtonSound);
    if (CNetworkManager* net = network()) {
        net->RequestNewsGetGift(m_SelectedTab, m_SelectedPage, entry.idx);
    }
}

// Only asks for the page and leaves m_SelectedPage as it is, so the bar still shows the old page
// until a reply rebuilds it.
void CGameNews::requestPage(int page)
{
    CGameSound::playEFF(CPopupWindow::kButtonSound);
    if (CNetworkManager* net = network()) {
        net->RequestNewsList(m_SelectedTab, page);
    }
}

// One handler for the tabs, the rows and the page bar, told apart by widget name. Layouts must
// keep these names, as an unknown one is ignored.
void CGameNews::touchEvent(CRef* sender, CTouchEventType type)
{
    CGameMain* main = CGameMain::getInstance();
    if (main) {
        // Set before any filtering, so each phase of a touch counts as activity, including drags
        // that trigger nothing.
        main->m_LastActivityTime = CClock::now();
    }
    auto* widget = dynamic_cast<CWidget*>(sender);
    if (!widget || !main) {
        return;
    }
    const std::string& name = widget->getName();
    if (isListButton(name)) {
        // Buttons inside the list have to tell a press from a drag, which isPress decides. The
        // tabs sit in the title outside the list and react to the end of a touch.
        if (!isPress(sender, type)) {
            return;
        }
    } else if (type != CTouchEventType::ENDED) {
        return;
    }
    CNetworkManager* net = network();
    const CUserInfo* info = main->m_UserInfo;

    for (int k = 1; k <= kTabCount; ++k) {
        if (name == "button_" + std::to_string(k) + "_off") {
            CGameSound::playEFF(CPopupWindow::kButtonSound);
            if (net) {
                // Button names count from 1 and tabs from 0. A new tab opens on page 1, whatever
                // page was shown before.
                net->RequestNewsList(k - 1, 1);
            }
            return;
        }
    }
    if (name == "button_gget" || name == "button_bonus" || name == "button_lget") {
        if (const CNewsEntry* entry = pressedEntry(sender)) {
            requestGift(*entry);
        }
    } else if (name == "button_chget") {
        // Full energy refuses the gift before the entry is looked up, so nothing is sent and the
        // gift stays unclaimed. With 20 of 20 it is refused, with 19 of 20 it is claimed.
        if (info && info->energy >= info->energy_max) {
            CPopupWindow::refuse(getUiText(44));
        } else if (const CNewsEntry* entry = pressedEntry(sender)) {
            requestGift(*entry);
        }
    } else if (name == "button_att") {
        const CNewsEntry* entry = pressedEntry(sender);
        if (!entry || !info) {
            return;
        }
        // An attack needs at least 1 power. At 0 the shop question opens and no battle is
        // requested. The power is only tested here, not reduced.
        if (info->power > 0) {
            CGameSound::playEFF(CPopupWindow::kButtonSound);
            if (net) {
                net->RequestBattleUserAttack(entry->sender_idx, 0, 0);
            }
        } else {
            CGameSound::playEFF(CPopupWindow::kErrorSound);
            main->setWindowGotoShopQuestion(info->getText(99), info->getText(100), 1, 133, nullptr,
                                            static_cast<CRef*>(nullptr), std::function<void()>());
        }
    } else if (name == "button_wboss") {
        const CNewsEntry* entry = pressedEntry(sender);
        if (!entry) {
            return;
        }
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        if (!net) {
            return;
        }
        // The damage is tested first, so a beaten boss leads to the win request however old it is.
        // With 1000 hit points and 400 damage the boss still stands, and its age decides: up to
        // and including kBossRaidSeconds it is a battle, later a loss.
        if (entry->boss_damage < entry->boss_hp_max) {
            if (entry->boss_regist_date <= kBossRaidSeconds) {
                net->RequestBattleBossBattle(entry->boss_idx);
            } else {
                net->RequestBattleBossBattleLose(entry->boss_idx);
            }
        } else {
            net->RequestBattleBossBattleWin(entry->boss_idx);
        }
    } else if (name == "button_visit") {
        const CNewsEntry* entry = pressedEntry(sender);
        if (!entry) {
            return;
        }
        // An entry without a valid clan number gets text 43 and sends no search.
        if (entry->guild_idx < 1) {
            CPopupWindow::refuse(getUiText(43));
            return;
        }
        // The clan search opens on the entry's clan.
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        if (net) {
            net->RequestGuildSearch(entry->guild_name.c_str(), entry->guild_idx);
        }
    } else if (name == "button_prev") {
        // Page 1 has nothing before it, so the button answers with the error sound and sends no
        // request.
        if (m_SelectedPage > 1) {
            requestPage(m_SelectedPage - 1);
        } else {
            CGameSound::playEFF(CPopupWindow::kErrorSound);
        }
    } else if (name == "button_next") {
        const int pages = getPageCount();
        // The next page must lie within both the page count and kLastPage; otherwise only the
        // error sound plays.
        if (m_SelectedPage < pages && m_SelectedPage < kLastPage) {
            requestPage(std::min({m_SelectedPage + 1, kLastPage, pages}));
        } else {
            CGameSound::playEFF(CPopupWindow::kErrorSound);
        }
    } else if (name.rfind("button_emp_", 0) == 0) {
        // Reads the slot number behind the prefix: "button_emp_3" gives 3. A suffix that is no
        // number gives 0, which the range test below rejects.
        const int k = std::atoi(name.c_str() + std::strlen("button_emp_"));
        if (k >= 1 && k <= kPagesShown) {
            const int pages = getPageCount();
            // Uses the same start as setBottomPageView, so the slot leads to the page printed on
            // it. With five to a bar and page 7 selected, slot 3 gives 5 + 3 = 8, held to 7 if
            // that is the last page.
            requestPage(std::max(1, std::min(getPageBarStart(m_SelectedPage) + k, pages)));
        }
    }
    // Any other name ("button_comebonus" among them) does nothing.
}
