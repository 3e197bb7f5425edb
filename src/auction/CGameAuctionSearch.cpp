/*
 * Runs the auction search: it shows one page of results, sends new searches, and leads a purchase
 * through its popups. m_SearchOptions is the shared state; setReply loads it from the reply, the
 * sort bar and check boxes change it, and requestSearch sends its filters with a page and a sort
 * code. setReply lays the list out from top to bottom, passing a falling y from the rows to the
 * page bar, so the list height must be set first. A purchase goes from row to popup to
 * confirmation, and its request is sent when the popups have closed. m_isConfirmed and
 * m_isGotoShop tell the close callback how the popup ended.
 */
#include "auction/CGameAuctionSearch.h"

#include "app/CGameApp.h"
#include "auction/CAuctionConfirm.h"
#include "kit/CGameSound.h"
#include "kit/CMonsterTable.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CRunPosition.h"
#include "net/CNetworkManager.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/ui/CTouchGroup.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Registers this screen's three popups during static initialization; the constants only give the
// calls a place to run.
const bool s_isSearchOptionRow =
    CRunPosition::registerPopup(CGameAuctionSearch::kSearchOptionPopup.m_RunPosition,
                                CGameAuctionSearch::kSearchOptionPopup.m_WindowTag, "close_button");
const bool s_isBuyRow = CRunPosition::registerPopup(
    CGameAuctionSearch::kBuyPopup.m_RunPosition, CGameAuctionSearch::kBuyPopup.m_WindowTag, "button_wclose");
const bool s_isBuyConfirmRow =
    CRunPosition::registerPopup(CGameAuctionSearch::kBuyConfirmPopup.m_RunPosition,
                                CGameAuctionSearch::kBuyConfirmPopup.m_WindowTag, "button_cancle");

// The sort bar's four groups: codes e and e + 1.
struct CSortGroup {
    // Goes into the widget names of the group's buttons, texts and images, as in button_att_on.
    const char* prefix;
    int first;
};
// The first codes must be even, because touchEvent switches within a group by flipping the lowest
// bit. The order matters as well: setGameContents takes the group at index i to have text number 6
// + i.
const CSortGroup kSortGroups[] = {{"time", 0}, {"att", 2}, {"shd", 4}, {"price", 6}};

// The check boxes of the options popup and the filter each switches.
struct CFilterBox {
    // The widget that is pressed; touchSearchOption finds the box by this name.
    const char* button;
    // Visible exactly while the filter is 1.
    const char* mark;
    // A pointer to member, so that one loop can read and switch any of the filters in
    // m_SearchOptions.
    int32_t CAuctionSearchOptions::*filter;
    // Null for a box without a text of its own; item is then not used.
    const char* label;
    int item;
};
// grade_2 and grade_7 have no box here, so they keep the values from the reply and go back
// unchanged with the next search.
const CFilterBox kFilterBoxes[] = {
    {"check_le_on_1", "oncheck_le_1", &CAuctionSearchOptions::attribute_1, "light_txt", 15},
    {"check_le_on_2", "oncheck_le_2", &CAuctionSearchOptions::attribute_2, "fire_txt", 16},
    {"check_le_on_3", "oncheck_le_3", &CAuctionSearchOptions::attribute_3, "dark_txt", 17},
    {"check_le_on_4", "oncheck_le_4", &CAuctionSearchOptions::attribute_4, "tree_txt", 18},
    {"check_le_on_5", "oncheck_le_5", &CAuctionSearchOptions::attribute_5, "water_txt", 19},
    {"check_ri_on_1", "oncheck_ri_1", &CAuctionSearchOptions::grade_3, nullptr, 0},
    {"check_ri_on_2", "oncheck_ri_2", &CAuctionSearchOptions::grade_4, nullptr, 0},
    {"check_ri_on_3", "oncheck_ri_3", &CAuctionSearchOptions::grade_5, nullptr, 0},
    {"check_ri_on_4", "oncheck_ri_4", &CAuctionSearchOptions::grade_6, nullptr, 0},
};

// Fills a widget name pattern with one string: "button_%s_on" and "att" give "button_att_on". The
// pattern must hold a single %s, and a result over 63 characters is cut.
std::string name(const char* format, const char* part)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, part);
    return text;
}

// The same for a number: "num_%d_off" and 3 give "num_3_off".
std::string numbered(const char* format, int n)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, n);
    return text;
}

void setShown(CTouchGroup* group, const std::string& widget, bool shown)
{
    CWidgetSetter::setVisible(group, widget.c_str(), shown);
}

// A button shown and touchable, or hidden and untouchable.
void setButton(CTouchGroup* group, const std::string& widget, bool live)
{
    // A null group or a name that the layout lacks is skipped, so callers needn't check.
    CWidget* button = group ? group->getWidgetByName(widget.c_str()) : nullptr;
    if (button) {
        button->setVisible(live);
        button->setTouchEnabled(live);
        button->setEnabled(live);
    }
}

} // namespace

CGameAuctionSearch* CGameAuctionSearch::create()
{
    return vcCreate<CGameAuctionSearch>();
}

void CGameAuctionSearch::draw()
{
    // Of this screen's popups only the buy popup shows a monster panel, so it is the only one
    // followed.
    CUniqueMonsterEntry::followPanelOpacity(kBuyPopup.m_WindowTag);
    CGameListScreen::draw();
}

float CGameAuctionSearch::getListHeight(int64_t rows)
{
    // The row count is held to 0 to 1000. The 70 is the page bar's height and the 80 the room of
    // the empty text, as used in setBottomPageView and setReply. With no rows the sum is 177 + 70
    // + 55 + 80 = 382; with three it is 3 * kRowHeight + 302. The last step raises a list that is
    // shorter than the view.
    const int64_t shown = std::clamp<int64_t>(rows, 0, 1000);
    float height = kRowHeight * static_cast<float>(shown) + 177 + 70 + 55;
    if (shown <= 0) {
        height += 80;
    }
    return CAuctionFrame::atLeastView(height);
}

int64_t CGameAuctionSearch::getPageCount(int64_t total, int64_t perPage)
{
    // No count a page (or a nonsense one) shows everything on one page.
    if (perPage < 1) {
        return 1;
    }
    // Rounds up: 21 results at 10 a page give 20 / 10 + 1 = 3 pages, and 20 give 19 / 10 + 1 = 2.
    // A total of 0 gives -1 / 10, which truncates to 0, plus 1; the max keeps negative totals at
    // one page too.
    return std::max<int64_t>(1, (total - 1) / perPage + 1);
}

CTouchGroup* CGameAuctionSearch::getHeader() const
{
    // Looked up by tag at each use, so a header replaced by setGameContents is found without a
    // stored pointer. The result is null when there is no list or no header yet.
    return m_ListContainer
               ? dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(CAuctionFrame::kHeaderTag))
               : nullptr;
}

CTouchGroup* CGameAuctionSearch::getPageBar() const
{
    return m_ListContainer ? dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kPageTag)) : nullptr;
}

// ---------------------------------------------------------------------------
// Frame, header, rows and pages

void CGameAuctionSearch::setDisplayFrame()
{
    // The frame gets this screen's touchEvent, which is why that handler has to deal with tab
    // presses besides its own buttons.
    CAuctionFrame::add(this, kTab, &CGameAuctionSearch::touchEvent);
    CAuctionFrame::addList(this);
}

void CGameAuctionSearch::setReply(const tinyxml2::XMLElement* root)
{
    const int32_t announced = CReplyReader::intText(CReplyReader::firstChild(root, "monster_page_count"));
    m_TotalCount = CReplyReader::intText(CReplyReader::firstChild(root, "monster_total_count"));
    // With several search_options elements the last one wins; with none, or without a root, the
    // options stay as they were.
    for (const tinyxml2::XMLElement* options = root ? root->FirstChildElement("search_options") : nullptr;
         options; options = options->NextSiblingElement("search_options")) {
        CAuctionSearchOptions& o = m_SearchOptions;
        o.grade_2 = CReplyReader::intAttribute(options, "grade_2");
        o.grade_3 = CReplyReader::intAttribute(options, "grade_3");
        o.grade_4 = CReplyReader::intAttribute(options, "grade_4");
        o.grade_5 = CReplyReader::intAttribute(options, "grade_5");
        o.grade_6 = CReplyReader::intAttribute(options, "grade_6");
        o.grade_7 = CReplyReader::intAttribute(options, "grade_7");
        o.attribute_1 = CReplyReader::intAttribute(options, "attribute_1");
        o.attribute_2 = CReplyReader::intAttribute(options, "attribute_2");
        o.attribute_3 = CReplyReader::intAttribute(options, "attribute_3");
        o.attribute_4 = CReplyReader::intAttribute(options, "attribute_4");
        o.attribute_5 = CReplyReader::intAttribute(options, "attribute_5");
        // The page and sort come from the reply rather than from what was requested, so the page
        // bar and the sort bar show what was actually delivered.
        o.page = CReplyReader::intAttribute(options, "page");
        o.sort = CReplyReader::intAttribute(options, "sort");
        o.page_entry_count = CReplyReader::intAttribute(options, "page_entry_count");
    }
    // Rows are what the reply holds of the ids it announced.
    m_Rows = CAuctionEntry::collect(root, "monster", announced, true);
    m_PageRowCount = static_cast<int32_t>(m_Rows.size());
    // Must come before anything is placed, because the header and rows are positioned from the
    // container's height downward.
    CAuctionFrame::setListHeight(this, getListHeight(m_PageRowCount));

    setGameContents();
    // Needs the header that setGameContents has just added, since it finds it through the
    // container.
    setSearchSortOption();
    if (!m_ListContainer) {
        return;
    }
    // y is the top edge of the next item, starting 181 under the container's top. The cast drops
    // the fraction so that rows start on a whole unit: a height of 1000.5 gives 819.5 and then
    // 819.
    float y = static_cast<float>(static_cast<int>(m_ListContainer->getContentSize().height - 135 - 46));
    for (const CAuctionEntry& row : m_Rows) {
        setContentsMonster(y, row);
        y -= kRowHeight;
    }
    if (m_PageRowCount <= 0) {
        setEmptyText(y, 77);
        // The same 80 that getListHeight adds for an empty list; the two must change together.
        y -= 80;
    }
    // y is now the lower edge of the last row or of the empty text, and the page bar hangs from
    // there.
    setBottomPageView(y);
}

void CGameAuctionSearch::setGameContents()
{
    // The layout is loaded only when there is a container, so the single null test covers both
    // cases.
    CTouchGroup* header = m_ListContainer ? CWidgetSetter::loadGroup(kHeaderLayout) : nullptr;
    if (!header) {
        return;
    }
    const float container = m_ListContainer->getContentSize().height;
    const float window = CDirector::getInstance()->getWinSize().height;
    header->setPosition(0, container - 134 - 46);
    // The old header goes first, so that the tag stays unique and getHeader finds the new one.
    m_ListContainer->removeChildByTag(CAuctionFrame::kHeaderTag);
    m_ListContainer->addChild(header, 2, CAuctionFrame::kHeaderTag);
    // The two numbers shift against each other with the window height, and their sum stays
    // container - 170. A window of 960 and a container of 1500 give 10 - 752 = -742 and 1320 + 752
    // = 2072.
    CAuctionFrame::addBackground(m_ListContainer, 10 - (window - 158 - 50),
                                 (container - 134 - 46) + (window - 158 - 50));

    CWidgetSetter::setLive(header, "button_sch", this, &CGameAuctionSearch::touchEvent);
    CWidgetSetter::setText(header, "sche_txt", getUiText(4));
    CWidgetSetter::setText(header, "sch_txt", getUiText(5));
    for (int group = 0; group < 4; ++group) {
        const char* prefix = kSortGroups[group].prefix;
        CWidgetSetter::setText(header, name("%s_on_txt", prefix).c_str(), getUiText(6 + group));
        // The on and off forms of a group carry the same text, since only one of them is visible
        // at a time.
        CWidgetSetter::setText(header, name("%s_off_txt", prefix).c_str(), getUiText(6 + group));
        // Both forms are wired here once; setSearchSortOption later decides which of them can be
        // touched.
        for (const char* state : {"on", "off"}) {
            char button[64];
            std::snprintf(button, sizeof(button), "button_%s_%s", prefix, state);
            if (CWidget* widget = header->getWidgetByName(button)) {
                widget->setPressedActionEnabled(true);
                widget->addTouchEventListener(this, &CGameAuctionSearch::touchEvent);
            }
        }
    }
}

void CGameAuctionSearch::setSearchSortOption()
{
    CTouchGroup* header = getHeader();
    if (!header) {
        return;
    }
    const int sort = m_SearchOptions.sort;
    for (const CSortGroup& group : kSortGroups) {
        // A group owns two codes. Sort 5 lies in the group starting at 4, so "shd" is shown as on
        // and the other three as off.
        const bool inGroup = sort == group.first || sort == group.first + 1;
        const char* p = group.prefix;
        setShown(header, name("button_%s_on_g", p), inGroup);
        setShown(header, name("button_%s_off_g", p), !inGroup);
        setButton(header, name("button_%s_on", p), inGroup);
        setButton(header, name("button_%s_off", p), !inGroup);
        setShown(header, name("%s_off_img_1", p), !inGroup);
        setShown(header, name("%s_off_img_11", p), !inGroup);
        // Within the active group the lower code shows images 2 and 22, the upper one images 1 and
        // 11. In the other groups both are false, which hides all four.
        const bool second = inGroup && sort == group.first + 1;
        const bool first = inGroup && sort == group.first;
        setShown(header, name("%s_on_img_1", p), second);
        setShown(header, name("%s_on_img_11", p), second);
        setShown(header, name("%s_on_img_2", p), first);
        setShown(header, name("%s_on_img_22", p), first);
    }
}

void CGameAuctionSearch::setContentsMonster(float y, const CAuctionEntry& entry)
{
    CTouchGroup* row = m_ListContainer ? CWidgetSetter::loadGroup(kRowLayout) : nullptr;
    if (!row) {
        return;
    }
    const CUniqueMonsterEntry& m = entry.m_Monster;
    // y is the row's top edge, while the position set here lies one row height lower.
    row->setPosition(0, y - kRowHeight);
    // The monster's id is carried in the tag; touchEvent subtracts kRowTagBase from it to find the
    // row that was pressed.
    m_ListContainer->addChild(row, 2, kRowTagBase + m.id);
    // An index the monster table doesn't know leaves the layout's own picture in place.
    if (CMonsterTable::isKind(m.midx)) {
        CWidgetSetter::setImage(row, "mon_kk", CMonsterTable::getIconFile(m.midx));
    }
    CWidgetSetter::setStars(row, "star_k_%d", CUniqueMonsterEntry::kStars, m.grade);
    CWidgetSetter::setText(row, "att_num", CUtility::getCommaNumber(m.attack));
    CWidgetSetter::setText(row, "shd_num", CUtility::getCommaNumber(m.defense));
    // Without a skill the text is set to a blank, which replaces whatever the layout holds.
    CWidgetSetter::setText(row, "skill_name", m.skill_0 < 1 ? std::string(" ") : m.skill_name_short);
    CWidgetSetter::setText(row, "gold_num", CUtility::getCommaNumber(entry.auction_price));
    if (CWidget* button = CWidgetSetter::setLive(row, "button_emp", this, &CGameAuctionSearch::touchEvent)) {
        button->setPressedActionEnabled(true);
    }
}

void CGameAuctionSearch::setBottomPageView(float y)
{
    CTouchGroup* bar = m_ListContainer ? CWidgetSetter::loadGroup(kPageLayout) : nullptr;
    if (!bar) {
        return;
    }
    bar->setPosition(0, y - 70);
    // An earlier page bar is removed before the new one takes its tag.
    m_ListContainer->removeChildByTag(kPageTag);
    m_ListContainer->addChild(bar, 2, kPageTag);
    CWidgetSetter::setText(bar, "prev_txt", getUiText(10));
    CWidgetSetter::setText(bar, "next_txt", getUiText(11));
    for (const char* button : {"button_prev", "button_next"}) {
        if (CWidget* widget = CWidgetSetter::setLive(bar, button, this, &CGameAuctionSearch::touchEvent)) {
            widget->setPressedActionEnabled(true);
        }
    }
    const int64_t pages = getPageCount(m_TotalCount, m_SearchOptions.page_entry_count);
    const int64_t page = m_SearchOptions.page;
    // Pages are shown in blocks of kPagesShown, and start is the number of pages before the
    // current block. Page kPagesShown still gives 0, while page kPagesShown + 1 gives kPagesShown,
    // so the bar moves on by a whole block. touchEvent repeats this formula to turn a button back
    // into a page, so both must stay alike.
    const int64_t start = ((page - 1) / kPagesShown) * kPagesShown;
    for (int k = 1; k <= kPagesShown; ++k) {
        const int64_t p = start + k;
        const std::string button = numbered("button_emp_%d", k);
        CWidget* widget = bar->getWidgetByName(button.c_str());
        // The last block may be only partly filled; the buttons beyond the last page are hidden
        // and can't be touched.
        if (p > pages) {
            setButton(bar, button, false);
            continue;
        }
        if (widget) {
            widget->addTouchEventListener(this, &CGameAuctionSearch::touchEvent);
            widget->setVisible(true);
            widget->setEnabled(true);
            // The current page's button stays visible but takes no touch, so it can't request the
            // page already shown.
            widget->setTouchEnabled(p != page);
            widget->setPressedActionEnabled(p != page);
        }
        const std::string number = std::to_string(p);
        // Both forms of the number get the text, and exactly one is visible: "on" for the current
        // page, "off" for the others.
        CWidgetSetter::setText(bar, numbered("num_%d_off", k).c_str(), number);
        CWidgetSetter::setVisible(bar, numbered("num_%d_off", k).c_str(), p != page);
        CWidgetSetter::setText(bar, numbered("num_%d_on", k).c_str(), number);
        CWidgetSetter::setVisible(bar, numbered("num_%d_on", k).c_str(), p == page);
    }
}

void CGameAuctionSearch::setEmptyText(float y, int item)
{
    CAuctionFrame::addEmptyText(m_ListContainer, y, getUiText(item));
}

void CGameAuctionSearch::requestSearch(int64_t page, int sort) const
{
    CNetworkManager* manager = CGameApp::getNetworkManager();
    if (!manager) {
        return;
    }
    const CAuctionSearchOptions& o = m_SearchOptions;
    // Clamped while still 64 bits wide, so that the cast to int can't change the value: page 0 is
    // sent as 1, and anything above kLastPage as kLastPage.
    const int sent = static_cast<int>(std::clamp<int64_t>(page, 1, kLastPage));
    // The filters are read from m_SearchOptions at this moment, so the changes made in the options
    // popup are included. The page and sort come from the caller, and m_SearchOptions.page is not
    // changed until the reply arrives.
    manager->RequestAuctionSearch(o.grade_2, o.grade_3, o.grade_4, o.grade_5, o.grade_6, o.grade_7,
                                  o.attribute_1, o.attribute_2, o.attribute_3, o.attribute_4, o.attribute_5,
                                  sent, sort);
}

void CGameAuctionSearch::touchEvent(CRef* sender, CTouchEventType type)
{
    CPopupWindow::isPressed(sender, type); // the player's activity, whatever the event
    // A tab number of 0 means that the sender is not a tab. Tabs are handled first and return for
    // every event type, so they don't reach the button checks below.
    if (const int tab = CAuctionFrame::getTab(sender)) {
        // Only the end of a touch counts, and not when the finger was dragging the list.
        if (type == CTouchEventType::ENDED && !isDragging()) {
            CAuctionFrame::press(tab);
        }
        return;
    }
    if (!isPress(sender, type)) {
        return;
    }
    const int64_t page = m_SearchOptions.page;
    const int64_t pages = getPageCount(m_TotalCount, m_SearchOptions.page_entry_count);
    const int64_t start = ((page - 1) / kPagesShown) * kPagesShown;
    if (CPopupWindow::isNamed(sender, "button_emp")) {
        // The button itself is the same in all rows; the tag of the group around it tells which
        // one was pressed. The id is checked against m_Rows before it is kept as the selection.
        const int row = CAuctionFrame::getGroupTag(sender) - kRowTagBase;
        if (!CAuctionEntry::find(m_Rows, row)) {
            return;
        }
        // Stored before the popup is opened, since setWindowMonsterBuy takes no argument and works
        // on the selected entry.
        m_SelectedRow = row;
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        setWindowMonsterBuy();
        return;
    }
    if (CPopupWindow::isNamed(sender, "button_sch")) {
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        setWindowSearchOption();
        return;
    }
    if (CPopupWindow::isNamed(sender, "button_prev")) {
        // On the first page the press does nothing and makes no sound.
        if (page >= 2) {
            CGameSound::playEFF(CPopupWindow::kButtonSound);
            requestSearch(page - 1, m_SearchOptions.sort);
        }
        return;
    }
    if (CPopupWindow::isNamed(sender, "button_next")) {
        // The condition already keeps page + 1 within both the last existing page and kLastPage,
        // so the step is a single page. On the last page the press is ignored.
        if (page < pages && page <= kLastPage - 1) {
            CGameSound::playEFF(CPopupWindow::kButtonSound);
            requestSearch(std::min<int64_t>({page + 1, kLastPage, pages}), m_SearchOptions.sort);
        }
        return;
    }
    // The page buttons carry a number after the name, button_emp_1 and up, unlike the row button
    // handled above.
    for (int k = 1; k <= kPagesShown; ++k) {
        if (CPopupWindow::isNamed(sender, numbered("button_emp_%d", k).c_str())) {
            CGameSound::playEFF(CPopupWindow::kButtonSound);
            // start + k is the page printed on button k; it is held between 1 and the page count.
            requestSearch(std::max<int64_t>(1, std::min(start + k, pages)), m_SearchOptions.sort);
            return;
        }
    }
    for (const CSortGroup& group : kSortGroups) {
        if (CPopupWindow::isNamed(sender, name("button_%s_on", group.prefix).c_str()) ||
            CPopupWindow::isNamed(sender, name("button_%s_off", group.prefix).c_str())) {
            int& sort = m_SearchOptions.sort;
            const bool inGroup = sort == group.first || sort == group.first + 1;
            // Pressing the active group flips between its two codes, 4 to 5 and 5 to 4; pressing
            // another group begins at that group's first code. With sort 5, a press on "price"
            // gives 6.
            sort = inGroup ? (sort ^ 1) : group.first;
            CGameSound::playEFF(CPopupWindow::kButtonSound);
            // sort is a reference into m_SearchOptions, so the bar can show the new choice at
            // once, before the reply comes.
            setSearchSortOption();
            // A new order changes what each page holds, so the search starts again at page 1.
            requestSearch(1, sort);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// The search options

void CGameAuctionSearch::setWindowSearchOption()
{
    // Counts changes from this opening on, so that an earlier visit's changes don't trigger a
    // search.
    m_isFilterChanged = false;
    CTouchGroup* window = CPopupWindow::open(kSearchOptionPopup);
    if (!window) {
        return;
    }
    CWidgetSetter::setText(window, "name_1", getUiText(12));
    CWidgetSetter::setText(window, "name_1_0", getUiText(12));
    CWidgetSetter::setText(window, "sname", getUiText(13));
    CWidgetSetter::setText(window, "gname", getUiText(14));
    CWidgetSetter::setText(window, "search_txt", getUiText(5));
    CPopupWindow::wireButton(window, "close_button", this, &CGameAuctionSearch::touchSearchOption);
    CPopupWindow::wireButton(window, "button_search", this, &CGameAuctionSearch::touchSearchOption);
    // The five and four widgets hidden here stand beside the five attribute and four grade boxes
    // of kFilterBoxes; a box added there needs its number covered here as well.
    for (int k = 1; k <= 5; ++k) {
        CWidgetSetter::setVisible(window, numbered("check_le_off_%d", k).c_str(), false);
    }
    for (int k = 1; k <= 4; ++k) {
        CWidgetSetter::setVisible(window, numbered("check_ri_off_%d", k).c_str(), false);
    }
    for (const CFilterBox& box : kFilterBoxes) {
        if (box.label) {
            CWidgetSetter::setText(window, box.label, getUiText(box.item));
        }
        CPopupWindow::wireButton(window, box.button, this, &CGameAuctionSearch::touchSearchOption);
        // Only the value 1 counts as on; any other value is shown without a mark.
        CWidgetSetter::setVisible(window, box.mark, m_SearchOptions.*box.filter == 1);
    }
}

void CGameAuctionSearch::touchSearchOption(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    if (CPopupWindow::isNamed(sender, "close_button") || CPopupWindow::isNamed(sender, "button_search")) {
        // Both buttons close the popup, and the flag set here is what separates a search from a
        // plain close in the callback.
        m_isSearchPressed = CPopupWindow::isNamed(sender, "button_search");
        CPopupWindow::accept();
        setCloseSearchOption();
        return;
    }
    for (const CFilterBox& box : kFilterBoxes) {
        if (CPopupWindow::isNamed(sender, box.button)) {
            int32_t& filter = m_SearchOptions.*box.filter;
            // The filter is switched in m_SearchOptions itself, where requestSearch will read it.
            // A value other than 1 becomes 1, in line with how the mark was first drawn.
            filter = filter == 1 ? 0 : 1;
            CWidgetSetter::setVisible(CPopupWindow::getWindow(kSearchOptionPopup), box.mark, filter == 1);
            CGameSound::playEFF(CPopupWindow::kButtonSound);
            // Records that a box was pressed, not that the filters differ: switching one on and
            // off again still counts.
            m_isFilterChanged = true;
            return;
        }
    }
}

void CGameAuctionSearch::setCloseSearchOption()
{
    CPopupWindow::close(kSearchOptionPopup, this, &CGameAuctionSearch::cbCloseSearchOption);
}

void CGameAuctionSearch::cbCloseSearchOption(CNode* /*node*/, void* /*data*/)
{
    // Pressing search without having touched a box just closes the popup, as the list already
    // shows that result.
    const bool search = m_isSearchPressed && m_isFilterChanged;
    CPopupWindow::finish(kSearchOptionPopup, search, nullptr);
    if (search) {
        // Other filters give another result list, so the old page number no longer applies.
        requestSearch(1, m_SearchOptions.sort);
    }
}

// ---------------------------------------------------------------------------
// Buying

void CGameAuctionSearch::setWindowMonsterBuy()
{
    const CAuctionEntry* entry = getSelected();
    if (!entry) {
        return;
    }
    // A new purchase begins unconfirmed; only the confirmation box can set the flag.
    m_isConfirmed = false;
    CTouchGroup* window = CPopupWindow::open(kBuyPopup);
    if (!window) {
        return;
    }
    CWidgetSetter::setText(window, "close_txt", getUiText(20));
    CWidgetSetter::setText(window, "saler_txt", getUiText(21));
    CWidgetSetter::setText(window, "cost_txt", getUiText(22));
    CWidgetSetter::setText(window, "tr_expl_txt", getUiText(23));
    CWidgetSetter::setText(window, "buy_txt", getUiText(24));
    CWidgetSetter::setText(window, "saler_num", entry->seller_name);
    CWidgetSetter::setText(window, "cost_num", CUtility::getCommaNumber(entry->auction_price));
    entry->setPanel(window);
    for (const char* button : {"button_wclose", "button_close", "button_buy"}) {
        CPopupWindow::wireButton(window, button, this, &CGameAuctionSearch::touchMonsterBuy);
    }
}

void CGameAuctionSearch::touchMonsterBuy(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    // An earlier press may have led to the shop question and left this set, which would send an
    // ordinary close down the shop path.
    m_isGotoShop = false;
    if (CPopupWindow::isNamed(sender, "button_wclose") || CPopupWindow::isNamed(sender, "button_close")) {
        CPopupWindow::accept();
        setCloseMonsterBuy();
        return;
    }
    if (!CPopupWindow::isNamed(sender, "button_buy")) {
        return;
    }
    const CAuctionEntry* entry = getSelected();
    CGameMain* main = CGameMain::getInstance();
    CNetworkManager* manager = CGameApp::getNetworkManager();
    if (!entry || !main || !manager) {
        return;
    }
    // The player's own listing is refused before the gold is looked at, and the popup stays open.
    if (entry->seller_uidx == manager->m_Uid) {
        CPopupWindow::refuse(getUiText(25));
        return;
    }
    // Without user information the gold counts as 0, so a listing with a price leads to the shop
    // question instead of the confirmation.
    const int64_t gold = main->m_UserInfo ? main->m_UserInfo->gold : 0;
    // Gold equal to the price is enough: 500 buys at 500, while 499 leads to the question.
    if (gold < entry->auction_price) {
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        // Set before the question opens, because setCloseMonsterBuy is passed along as its
        // callback and chooses its path by this flag.
        m_isGotoShop = true;
        main->setWindowGotoShopQuestion(getUiText(87), getUiText(88), 1, kShopGoldItem,
                                        CPopupWindow::getWindow(kBuyPopup), this,
                                        &CGameAuctionSearch::setCloseMonsterBuy);
        return;
    }
    CPopupWindow::accept();
    setWindowMonsterBuyConfirm();
}

void CGameAuctionSearch::setCloseMonsterBuy()
{
    if (m_isGotoShop) {
        // The shop's reply replaces the screen: the popup goes at once.
        cbCloseMonsterBuy(nullptr, nullptr);
        return;
    }
    CPopupWindow::close(kBuyPopup, this, &CGameAuctionSearch::cbCloseMonsterBuy);
}

void CGameAuctionSearch::cbCloseMonsterBuy(CNode* /*node*/, void* /*data*/)
{
    if (m_isGotoShop) {
        // The shop path only removes the popup and puts the run position back; it skips finish and
        // returns before any purchase could be requested.
        CPopupWindow::remove(kBuyPopup);
        CPopupWindow::restoreRunPosition(kBuyPopup);
        return;
    }
    // finish is told that a request follows whenever the purchase was confirmed, even though the
    // entry and the manager are checked only afterwards.
    CPopupWindow::finish(kBuyPopup, m_isConfirmed, nullptr);
    const CAuctionEntry* entry = getSelected();
    CNetworkManager* manager = CGameApp::getNetworkManager();
    if (m_isConfirmed && entry && manager) {
        manager->RequestAuctionSearchBuy(entry->getRequestIdx());
    } else if (m_isConfirmed) {
        // Confirmed, but without an entry or a manager no request goes out and no reply will come,
        // so touch is turned on again here.
        if (CGameMain* main = CGameMain::getInstance()) {
            main->setTouch(true);
        }
    }
}

void CGameAuctionSearch::setWindowMonsterBuyConfirm()
{
    // 27 is the number of the question's text; the box stands over the buy popup, which stays open
    // until the answer.
    CAuctionConfirm::open(this, kBuyConfirmPopup, kBuyPopup, getSelected(), 27,
                          &CGameAuctionSearch::touchMonsterBuyConfirm);
}

void CGameAuctionSearch::touchMonsterBuyConfirm(CRef* sender, CTouchEventType type)
{
    // Stores the yes or no in m_isConfirmed; the box stays open for events that are no answer.
    if (!CConfirmBox::isAnswer(sender, type, &m_isConfirmed)) {
        return;
    }
    CPopupWindow::accept();
    setCloseMonsterBuyConfirm();
}

void CGameAuctionSearch::setCloseMonsterBuyConfirm()
{
    CPopupWindow::close(kBuyConfirmPopup, this, &CGameAuctionSearch::cbCloseMonsterBuyConfirm);
}

void CGameAuctionSearch::cbCloseMonsterBuyConfirm(CNode* /*node*/, void* /*data*/)
{
    // When finish returns true the buy popup closes next, and its callback sends the request if
    // the answer was yes. m_isGotoShop was cleared by the press that opened the box, so this takes
    // the ordinary close.
    if (CAuctionConfirm::finish(kBuyConfirmPopup, kBuyPopup, m_isConfirmed)) {
        setCloseMonsterBuy();
    }
}
