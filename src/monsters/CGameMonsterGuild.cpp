/*
 * Builds a scrolling list of monster kinds grouped under grade bars, with a header of three
 * figures and a text field whose content can be sent as a request. The list's height has to be set
 * before setGameContents() and setEntries(), since both measure downwards from the container's
 * top, and m_GradeCount has to agree with the entries, since it decides which grades get a bar.
 * Presses on tabs, cells and header buttons arrive in touchEvent(). A pressed cell leaves its id
 * in m_SelectedIndex, from which the information popup looks its kind up again.
 */
#include "monsters/CGameMonsterGuild.h"

#include "app/CGameApp.h"
#include "kit/CDragList.h"
#include "kit/CGameSound.h"
#include "kit/CInputLabelTTF.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CRunPosition.h"
#include "monsters/CMonsterTabBar.h"
#include "monsters/CUniqueMonsterEntry.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CLayer.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CTouchGroup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The variable exists for the side effect of its initialiser, which registers the popup's run
// position and window tag together with the name of a button that closes it. That name has to
// match a button wired in setWindowMonsterInfo().
const bool s_isInfoRow = CRunPosition::registerPopup(CGameMonsterGuild::kInfoPopup.m_RunPosition,
                                                     CGameMonsterGuild::kInfoPopup.m_WindowTag, "Button_close");

// Widget names in the grade bar, indexed by grade - 1; setGradeBar() leaves one of them visible.
const char* const kGradeImages[CGameMonsterGuild::kGrades] = {"common",  "uncommon", "rar_img", "leg_img",
                                                              "epi_img", "dem_img",  "god_img"};
// The same order of grades for the labels of the information popup, which uses other widget names.
const char* const kGradeLabels[CGameMonsterGuild::kGrades] = {"gr_common", "gr_uncommon", "gr_rare",   "gr_legend",
                                                              "gr_epic",   "gr_demigod",  "gr_god"};

float windowHeight()
{
    return CDirector::getInstance()->getWinSize().height;
}

// Plain digits without separators. The cast makes the argument fit %lld whatever type int64_t is,
// and the longest value, 20 characters with its sign, fits the buffer.
std::string number(int64_t value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%lld", static_cast<long long>(value));
    return text;
}

} // namespace

void CGameMonsterGuild::onExit()
{
    // Once the kinds are gone, getEntry() returns null, and a late press on a cell ends there.
    m_Entries.clear();
    CGameListScreen::onExit();
}

void CGameMonsterGuild::draw()
{
    CUniqueMonsterEntry::followPanelOpacity(kInfoPopup.m_WindowTag);
    CGameListScreen::draw();
}

std::array<int, CGameMonsterGuild::kGrades> CGameMonsterGuild::countGrades(
    const std::vector<CNormalMonsterEntry>& entries)
{
    std::array<int, kGrades> counts{};
    for (const CNormalMonsterEntry& entry : entries) {
        // A grade outside 1 to 7 would index past the array, so it is left out. setEntries() walks
        // the same seven grades, so such a kind gets no cell either.
        if (entry.grade >= 1 && entry.grade <= kGrades) {
            ++counts[static_cast<size_t>(entry.grade - 1)];
        }
    }
    return counts;
}

float CGameMonsterGuild::getListHeight(const std::array<int, kGrades>& gradeCounts, float windowHeight)
{
    float height = kListBase;
    for (int count : gradeCounts) {
        if (count > 0) {
            // Division rounded up, so a partly filled line counts in full: with four columns, 5
            // kinds would give (5 + 3) / 4 = 2 lines. A grade with no kinds adds neither lines nor
            // a bar.
            const int lines = (count + CNormalMonsterEntry::kColumns - 1) / CNormalMonsterEntry::kColumns;
            height += static_cast<float>(lines) * CNormalMonsterEntry::kLineHeight + kGradeBarHeight;
        }
    }
    // A short pool is stretched to the window's height less 139. With a window of 960 and no
    // kinds, 305 is below 821, so the result is 821.
    return height > windowHeight - 139 ? height : windowHeight - 139;
}

std::string CGameMonsterGuild::cleanRequest(const char* typed)
{
    if (!typed) {
        return std::string();
    }
    // The field's own text stays as the player typed it.
    std::string copy(typed);
    // The trimming takes a writable, null-terminated array, hence the second copy. The pointers
    // that come back may lie inside it, so the result is copied into a string before the buffer
    // goes out of scope.
    std::vector<char> buffer(copy.begin(), copy.end());
    buffer.push_back('\0');
    char* trimmed = CUtility::getTrimString(buffer.data());
    const char* cleaned = CUtility::UTF8RemoveTagChar(trimmed);
    // A null result becomes the empty string, which touchEvent() refuses like a blank request.
    return cleaned ? cleaned : "";
}

// The pointer leads into m_Entries and is good until setEntries() or onExit() changes that vector.
// This is why the screen remembers an id and looks it up again each time; an unknown id gives
// null, which the callers test for.
const CNormalMonsterEntry* CGameMonsterGuild::getEntry(int id) const
{
    for (const CNormalMonsterEntry& entry : m_Entries) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

CTouchGroup* CGameMonsterGuild::getHeader() const
{
    return m_ListContainer ? dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kHeaderTag)) : nullptr;
}

std::string CGameMonsterGuild::getRequestText() const
{
    // The field sits inside the "txt_empbox" widget of the header, where setGameContents() put it.
    // A missing link at any step of this chain ends in an empty string.
    CTouchGroup* header = getHeader();
    CWidget* box = header ? header->getWidgetByName("txt_empbox") : nullptr;
    auto* field = box ? dynamic_cast<CInputLabelTTF*>(box->getNodeByTag(kFieldTag)) : nullptr;
    const char* text = field ? field->getString() : nullptr;
    return text ? text : "";
}

void CGameMonsterGuild::setDisplayFrame()
{
    CMonsterTabBar::add(this, 1, 10, &CGameMonsterGuild::touchEvent);
    addList(CSize(CDirector::getInstance()->getWinSize().width, getContentSize().height - 57), CPoint(0, 0), 5);
}

void CGameMonsterGuild::setListHeight(float listHeight)
{
    setListHeightBelowBar(listHeight);
}

void CGameMonsterGuild::setGameContents()
{
    if (!m_ListContainer) {
        return;
    }
    // Heights count upwards from the container's lower edge, so the header's place depends on the
    // final list height: a container of 821 puts it at 821 - 278 = 543.
    const float top = m_ListContainer->getContentSize().height - kHeaderDrop;
    if (CTouchGroup* header = CWidgetSetter::loadGroup(kHeaderLayout)) {
        header->setPosition(0, top);
        // The old header leaves first, so getHeader() cannot find an outdated one under the same
        // tag.
        m_ListContainer->removeChildByTag(kHeaderTag);
        m_ListContainer->addChild(header, 1, kHeaderTag);
        if (CWidget* box = header->getWidgetByName("txt_empbox")) {
            if (CInputLabelTTF* field = CInputLabelTTF::create(box->getSize(), "")) {
                field->setAnchorPoint(CPoint(0, 0));
                field->setInputMode(CEditBoxInputMode::SINGLE_LINE);
                field->setInputFlag(CEditBoxInputFlag::CAPS_SENTENCES);
                field->setString(getUiText(79));
                // kFieldTag is the key by which getRequestText() finds the field again.
                box->addNode(field, 10, kFieldTag);
            }
        }
        CWidgetSetter::setText(header, "qmon_txt", getUiText(73));
        CWidgetSetter::setText(header, "qmon_btt_txt", getUiText(74));
        CWidgetSetter::setText(header, "clanrequest_txt", getUiText(75));
        CWidgetSetter::setText(header, "back_txt", getUiText(76));
        CWidgetSetter::setText(header, "req_txt", getUiText(77));
        CWidgetSetter::setText(header, "qmon_num_1", number(m_PoolTotal));
        CWidgetSetter::setText(header, "qmon_num_3", number(m_BuildingMonsterCount));
        CWidgetSetter::setText(header, "qmonbtt_num", number(m_WarMaxCount));
        CWidgetSetter::setLive(header, "button_back", this, &CGameMonsterGuild::touchEvent);
        CWidgetSetter::setLive(header, "button_req", this, &CGameMonsterGuild::touchEvent);
    }
    if (CSprite* backing = CSprite::create(kBacking)) {
        const float winHeight = windowHeight();
        const CSize dot = backing->getContentSize();
        const float width = CDirector::getInstance()->getWinSize().width;
        // The backing starts below the container's lower edge and ends at the header's position,
        // so the area under a list is covered too. With a window of 960 and top at 543 it runs
        // from -752 to 543, a height of 1295.
        const float height = top + (winHeight - 208);
        backing->setAnchorPoint(CPoint(0, 0));
        backing->setPosition(0, -(winHeight - 208));
        backing->setScaleX(dot.width > 0 ? width / dot.width : width);
        backing->setScaleY(dot.height > 0 ? height / dot.height : height);
        m_ListContainer->addChild(backing, 1);
    }
}

void CGameMonsterGuild::setEntries(std::vector<CNormalMonsterEntry> entries)
{
    // The kinds are stored even when there is no container yet; just the drawing is skipped.
    m_Entries = std::move(entries);
    if (!m_ListContainer) {
        return;
    }
    // The double cast drops the fraction, which keeps bars and cells on whole units. The value is
    // the upper edge of the next bar and moves down as grades are placed.
    float g = static_cast<float>(static_cast<int>(m_ListContainer->getContentSize().height - kFirstBarDrop));
    for (int grade = 1; grade <= kGrades; ++grade) {
        // Skips the same empty grades as getListHeight(), so the space used matches the height
        // reserved.
        if (m_GradeCount[static_cast<size_t>(grade - 1)] <= 0) {
            continue;
        }
        setGradeBar(g, grade);
        const float h = static_cast<float>(static_cast<int>(g - kGradeBarHeight));
        int j = 0;
        for (const CNormalMonsterEntry& entry : m_Entries) {
            if (entry.grade != grade) {
                continue;
            }
            setMonsterEntry(j % CNormalMonsterEntry::kColumns,
                            h - CNormalMonsterEntry::kLineHeight * static_cast<float>(j / CNormalMonsterEntry::kColumns),
                            entry);
            ++j;
        }
        // For one kind or more this equals the rounding up in getListHeight(): with four columns,
        // 4 kinds give 3 / 4 + 1 = 1 line and 5 give 2.
        const int lines = j <= 1 ? 1 : (j - 1) / CNormalMonsterEntry::kColumns + 1;
        g = static_cast<float>(static_cast<int>(h - CNormalMonsterEntry::kLineHeight * static_cast<float>(lines)));
    }
}

void CGameMonsterGuild::setGradeBar(float y, int grade)
{
    CTouchGroup* bar = m_ListContainer ? CWidgetSetter::loadGroup(kGradeBarLayout) : nullptr;
    if (!bar) {
        return;
    }
    // y is the bar's upper edge, while the position is set at its lower one. setEntries() starts
    // the cells at that same lower edge.
    bar->setPosition(0, y - kGradeBarHeight);
    m_ListContainer->addChild(bar, 10);
    for (int i = 1; i <= kGrades; ++i) {
        CWidgetSetter::setVisible(bar, kGradeImages[i - 1], i == grade);
    }
    CWidgetSetter::setVisible(bar, "mon_num", false);
}

void CGameMonsterGuild::setMonsterEntry(int column, float y, const CNormalMonsterEntry& entry)
{
    const CUserInfo* info = CGameMain::getCurrentUserInfo();
    // Without a player record the cell is built for level 0.
    entry.addCell(m_ListContainer, column, y, info ? info->level : 0, this, &CGameMonsterGuild::touchEvent);
}

void CGameMonsterGuild::touchEvent(CRef* sender, CTouchEventType type)
{
    CPopupWindow::isPressed(sender, type); // the player's activity, whatever the event
    // Tabs are settled before the press test below and act on the end of a touch. Their other
    // events stop here as well, so a tab does not reach the button branches.
    if (const int tab = CMonsterTabBar::getTab(sender)) {
        if (type == CTouchEventType::ENDED) {
            CMonsterTabBar::press(tab);
        }
        return;
    }
    if (!isPress(sender, type)) {
        return;
    }
    // This may be null. The two branches that send a request test it; opening the information
    // popup does not need it.
    CNetworkManager* manager = CGameApp::getNetworkManager();
    if (CPopupWindow::isNamed(sender, "monster_nn")) {
        const CNormalMonsterEntry* entry = getEntry(CNormalMonsterEntry::getCellId(sender));
        if (!entry) {
            return;
        }
        m_SelectedIndex = entry->id;
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        setWindowMonsterInfo();
    } else if (CPopupWindow::isNamed(sender, "button_back") && manager) {
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        manager->RequestMonsterNormalGetList(1);
    } else if (CPopupWindow::isNamed(sender, "button_req") && manager) {
        const std::string request = cleanRequest(getRequestText().c_str());
        // The tests below run on the cleaned text, not on what was typed, so a field of spaces
        // counts as empty. The length is counted in characters rather than bytes: 30 two-byte
        // letters take 60 bytes and still pass, a 31st is refused.
        if (request.empty()) {
            CPopupWindow::refuse(getUiText(81));
        } else if (CUtility::UTF8StrLen(request.c_str()) <= kRequestLength) {
            CGameSound::playEFF(CPopupWindow::kButtonSound);
            manager->RequestMonsterGuildRequestMonster(request.c_str());
        } else {
            CPopupWindow::refuse(getUiText(82));
        }
    }
}

void CGameMonsterGuild::setWindowMonsterInfo()
{
    const CNormalMonsterEntry* entry = getEntry(m_SelectedIndex);
    CGameMain* main = CGameMain::getInstance();
    if (!entry || !main) {
        return;
    }
    // Touches are turned off before the popup opens. If it does not open, no closing callback will
    // follow, so they have to be turned on again right here.
    main->setTouch(false);
    CTouchGroup* window = CPopupWindow::open(kInfoPopup);
    if (!window) {
        main->setTouch(true);
        return;
    }
    CPopupWindow::wireButton(window, "close_button_1_1_1", this, &CGameMonsterGuild::touchMonsterInfo);
    CPopupWindow::wireButton(window, "Button_close", this, &CGameMonsterGuild::touchMonsterInfo);
    CWidgetSetter::setText(window, "name_01", entry->name);
    CWidgetSetter::setText(window, "name_02", entry->name);
    CWidgetSetter::setText(window, "att_num", CUtility::getCommaNumber(entry->attack));
    CWidgetSetter::setText(window, "def_num", CUtility::getCommaNumber(entry->defense));
    // A gem price above zero takes precedence: with 3 gems and 500 gold, the popup shows 3 beside
    // "jw_ic" and hides "gold_ic".
    const bool inGems = entry->price_gem > 0;
    CWidgetSetter::setVisible(window, "jw_ic", inGems);
    CWidgetSetter::setVisible(window, "gold_ic", !inGems);
    CWidgetSetter::setText(window, "cost_num", CUtility::getCommaNumber(inGems ? entry->price_gem : entry->price_gold));
    CWidgetSetter::setText(window, "have",
                           CUtility::formatServerText(getUiText(65), CUtility::getCommaNumber(entry->getShownCount())));
    CWidgetSetter::setStars(window, "star_mix_%d", 5, entry->grade);
    for (int i = 1; i <= kGrades; ++i) {
        CWidgetSetter::setVisible(window, kGradeLabels[i - 1], i == entry->grade);
    }
    CUniqueMonsterEntry::setAttributeIcons(window, entry->attribute);
    CWidgetSetter::setText(window, "close_txt", getUiText(78));
    CUniqueMonsterEntry::addPanelMonster(window, "info_mon_mix", entry->isKnownKind(), entry->image_grade,
                                         entry->image_index);
}

void CGameMonsterGuild::touchMonsterInfo(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    // Both buttons close the popup, the sole action it offers.
    if (CPopupWindow::isNamed(sender, "close_button_1_1_1") || CPopupWindow::isNamed(sender, "Button_close")) {
        CPopupWindow::accept();
        setCloseMonsterInfo();
    }
}

void CGameMonsterGuild::setCloseMonsterInfo()
{
    // Closing takes two stages: this starts it, and the callback completes it with
    // CPopupWindow::finish().
    CPopupWindow::close(kInfoPopup, this, &CGameMonsterGuild::cbCloseMonsterInfo);
}

void CGameMonsterGuild::cbCloseMonsterInfo(CNode* /*node*/, void* /*data*/)
{
    // Nothing can be confirmed in this popup and no other window lies beneath it, hence false and
    // null.
    CPopupWindow::finish(kInfoPopup, false, nullptr);
}
