/*
 * Shows the monster kinds of one grade as a grid and lets the player buy or sell them through two
 * stacked popups. A pressed cell stores its id and opens the information popup; from there
 * openCountPopup() sets up m_CountSelector for either direction. The count popup's buttons just
 * record m_isConfirmed, and its closing callback sends the transaction. The reloadDataList methods
 * later apply the same m_CountSelector.m_Count to the figures on screen, so it must stay unchanged
 * until then. A tutorial held in the player record blocks or redirects touches along this path.
 */
#include "monsters/CGameMonsterNormal.h"

#include "app/CGameApp.h"
#include "kit/CDragList.h"
#include "kit/CGameSound.h"
#include "kit/CSaturating.h"
#include "kit/CTutorialRing.h"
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
#include "platform/ui/CSlider.h"
#include "platform/ui/CTouchGroup.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

// The monster-buy tutorial's refusals (text items of the player record).
constexpr int kTextTutorialRefusal = 13;
constexpr int kTextTutorialKeepInfo = 14;
constexpr int kTextTutorialKeepBuy = 15;
// The tutorial's kind.
constexpr int kTutorialKind = 1;
constexpr int kPortuguese = 10;

// These three variables exist for the calls in their initialisers. Each ties a popup's run
// position and window tag to the name of its close button, which must match the name wired when
// that popup opens.
const bool s_isInfoRow = CRunPosition::registerPopup(CGameMonsterNormal::kInfoPopup.m_RunPosition,
                                                     CGameMonsterNormal::kInfoPopup.m_WindowTag, "button_wclose");
const bool s_isBuyRow = CRunPosition::registerPopup(CGameMonsterNormal::kBuyPopup.m_RunPosition,
                                                    CGameMonsterNormal::kBuyPopup.m_WindowTag, "close_button");
const bool s_isSaleRow = CRunPosition::registerPopup(CGameMonsterNormal::kSalePopup.m_RunPosition,
                                                     CGameMonsterNormal::kSalePopup.m_WindowTag, "close_button");

// The grade tabs of the header, grade 1 to 6.
const char* const kGradeTabs[CGameMonsterNormal::kGrades][2] = {
    {"button_com_on", "button_com_off"}, {"button_unc_on", "button_unc_off"}, {"button_rar_on", "button_rar_off"},
    {"button_leg_on", "button_leg_off"}, {"button_epi_on", "button_epi_off"}, {"button_dem_on", "button_dem_off"},
};

// Reads from the player record's texts, which are numbered separately from the screen's own
// getUiText() items. Without a record the text is empty.
const char* globalText(int n)
{
    const CUserInfo* info = CGameMain::getCurrentUserInfo();
    return info ? info->getText(n) : "";
}

// The ring's parent differs by stage: the list container for the one on a cell, the main scene for
// those over the popups.
void removeRing(CNode* parent)
{
    if (parent) {
        parent->removeChildByTag(CTutorialRing::kTag);
    }
}

float windowHeight()
{
    return CDirector::getInstance()->getWinSize().height;
}



} // namespace

float CGameMonsterNormal::getListHeight(int kinds, int grade, float windowHeight)
{
    // Rounds up and keeps at least one row, even for an empty grade: with four columns, 0 to 4
    // kinds would give 1 row, 5 to 8 give 2. setEntries() uses the same formula to place what
    // follows the grid.
    const int rows = kinds <= 1 ? 1 : (kinds - 1) / CNormalMonsterEntry::kColumns + 1;
    float height = kListBase + CNormalMonsterEntry::kLineHeight * static_cast<float>(rows);
    // Room for the row that setContentsBuyMonsterBall() adds under the grid, on the same condition
    // as in setEntries().
    if (grade > 1) {
        height += kBallRowHeight;
    }
    // A short list still gets the window's height less 139, for example 821 for a window of 960.
    return height > windowHeight - 139 ? height : windowHeight - 139;
}

// A gem price other than 0 replaces the gold price, so the result is in gems for such kinds and in
// gold for the rest. The saturating product stays at the limit of the type instead of wrapping
// round.
int64_t CGameMonsterNormal::getBuyTotal(const CNormalMonsterEntry& entry, int64_t count)
{
    return CSaturating::mul(count, entry.price_gem != 0 ? entry.price_gem : entry.price_gold);
}

// Sales are reckoned from the gold price, even for a kind bought with gems. Halving comes after
// the multiplication, so rounding costs at most one unit for the whole sale: 3 at a price of 5
// give 15 / 2 = 7, where halving first would give 6.
int64_t CGameMonsterNormal::getSaleTotal(const CNormalMonsterEntry& entry, int64_t count)
{
    return CSaturating::mul(count, entry.price_gold) / 2;
}

void CGameMonsterNormal::onExit()
{
    // Stopped first, so that a held button does not go on stepping the count while the screen is
    // being taken down.
    m_CountSelector.stopRepeat();
    m_Entries.clear();
    CGameListScreen::onExit();
}

void CGameMonsterNormal::draw()
{
    CUniqueMonsterEntry::followPanelOpacity(kInfoPopup.m_WindowTag);
    CGameListScreen::draw();
}

CNormalMonsterEntry* CGameMonsterNormal::getEntry(int id)
{
    for (CNormalMonsterEntry& entry : m_Entries) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

const CNormalMonsterEntry* CGameMonsterNormal::getEntry(int id) const
{
    // The cast is sound because the other overload changes nothing, and the result goes out as
    // const again.
    return const_cast<CGameMonsterNormal*>(this)->getEntry(id);
}

CTouchGroup* CGameMonsterNormal::getHeader() const
{
    return m_ListContainer ? dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kHeaderTag)) : nullptr;
}

bool CGameMonsterNormal::isBuyTutorial(int step) const
{
    const CUserInfo* info = CGameMain::getCurrentUserInfo();
    // The steps move forward in this file: 0 until the tutorial's kind is pressed, 1 once
    // touchEvent() accepts it, 2 once touchMonsterBuy() confirms the purchase.
    // cbCloseMonsterInfo() then ends the tutorial by setting the index to 0.
    return info && info->mission_monsterbuy_idx == 2 && info->mission_monsterbuy_step == step;
}

bool CGameMonsterNormal::isBuyTutorialKind() const
{
    const CNormalMonsterEntry* entry = getEntry(m_SelectedIndex);
    // The comparison uses idx, the number that is also sent in transactions. The id serves to find
    // entries and cells on this screen.
    return entry && entry->idx == kTutorialKind && isBuyTutorial(1);
}

void CGameMonsterNormal::refuseByTutorial(int textItem) const
{
    CPopupWindow::refuse(globalText(textItem));
}

// ---------------------------------------------------------------------------
// The frame, the header and the grid

void CGameMonsterNormal::setDisplayFrame()
{
    CMonsterTabBar::add(this, 1, 10, &CGameMonsterNormal::touchEvent);
    const CSize size = getContentSize();
    addList(CSize(CDirector::getInstance()->getWinSize().width, size.height - 57), CPoint(0, 0), 5);
}

void CGameMonsterNormal::setListHeight(float listHeight)
{
    setListHeightBelowBar(listHeight);
}

void CGameMonsterNormal::setGameContents()
{
    if (!m_ListContainer) {
        return;
    }
    // The header stands on this height and setEntries() hangs the first row of cells from it, so
    // both must use kFirstLineDrop.
    const float top = m_ListContainer->getContentSize().height - kFirstLineDrop;
    CTouchGroup* header = CWidgetSetter::loadGroup(kHeaderLayout);
    if (header) {
        header->setPosition(0, top);
        // Removed before the new one is added, so that the tag leads getHeader() to the current
        // header.
        m_ListContainer->removeChildByTag(kHeaderTag);
        m_ListContainer->addChild(header, 1, kHeaderTag);
        if (CUtility::getCurrentLanguage() == kPortuguese) {
            CWidgetSetter::setImage(header, "clan_img", "localization/portuguese/btt_clan.png");
        }
        CWidgetSetter::setText(header, "all_have_txt", getUiText(4));
        CWidgetSetter::setText(header, "all_battle_in_txt", getUiText(5));
        CWidgetSetter::setText(header, "all_have_num", CUtility::getCommaNumber(m_OwnedTotal));
        CWidgetSetter::setText(header, "all_battle_in_num", CUtility::getCommaNumber(m_BattleCapacity));
        // Each grade has two widgets, one for the lit state and one to press. With m_Grade at 3,
        // "button_rar_on" is visible and "button_rar_off" is switched off, so the grade already
        // shown cannot be asked for again.
        for (int g = 1; g <= kGrades; ++g) {
            const bool isShown = m_Grade == g;
            CWidgetSetter::setVisible(header, kGradeTabs[g - 1][0], isShown);
            CWidgetSetter::setLive(header, kGradeTabs[g - 1][1], this, &CGameMonsterNormal::touchEvent);
            CWidgetSetter::setLive(header, kGradeTabs[g - 1][1], !isShown);
        }
        CWidgetSetter::setLive(header, "button_clan", this, &CGameMonsterNormal::touchEvent);
    }
    if (CSprite* backing = CSprite::create(kBacking)) {
        const float winHeight = windowHeight();
        const CSize dot = backing->getContentSize();
        backing->setAnchorPoint(CPoint(0, 0));
        // Starts below the container's lower edge and ends 10 above the header's position: with a
        // window of 960 it begins at 10 - 752 = -742 and is top + 752 high, which puts its upper
        // edge at top + 10.
        backing->setPosition(0, 10 - (winHeight - 208));
        const float width = CDirector::getInstance()->getWinSize().width;
        const float height = top + (winHeight - 208);
        // The picture is stretched to the wanted size. For one that reports no size, the wanted
        // size itself becomes the scale, which avoids a division by zero.
        backing->setScaleX(dot.width > 0 ? width / dot.width : width);
        backing->setScaleY(dot.height > 0 ? height / dot.height : height);
        m_ListContainer->addChild(backing, 1);
    }
}

void CGameMonsterNormal::setEntries(std::vector<CNormalMonsterEntry> entries)
{
    // Stored before the container is tested, so lookups by id work even when no cells can be
    // drawn.
    m_Entries = std::move(entries);
    if (!m_ListContainer) {
        return;
    }
    // The fraction is cut off so that the cells lie on whole units.
    const float top = static_cast<float>(static_cast<int>(m_ListContainer->getContentSize().height - kFirstLineDrop));
    int n = 0;
    for (const CNormalMonsterEntry& entry : m_Entries) {
        // n gives the column as its remainder and the row as its quotient: with four columns, n =
        // 6 would be column 2 of row 1, counted from 0.
        setMonsterEntry(n % CNormalMonsterEntry::kColumns,
                        top - CNormalMonsterEntry::kLineHeight * static_cast<float>(n / CNormalMonsterEntry::kColumns),
                        entry);
        ++n;
    }
    // Grade 1 has no such row. For the others it hangs directly under the last row of cells, and
    // an empty grade still leaves one row's space above it.
    if (m_Grade > 1) {
        const int kinds = static_cast<int>(m_Entries.size());
        const int rows = kinds <= 1 ? 1 : (kinds - 1) / CNormalMonsterEntry::kColumns + 1;
        setContentsBuyMonsterBall(static_cast<float>(
            static_cast<int>(top - CNormalMonsterEntry::kLineHeight * static_cast<float>(rows))));
    }
}

void CGameMonsterNormal::setMonsterEntry(int column, float y, const CNormalMonsterEntry& entry)
{
    const CUserInfo* info = CGameMain::getCurrentUserInfo();
    entry.addCell(m_ListContainer, column, y, info ? info->level : 0, this, &CGameMonsterNormal::touchEvent);
    // The ring marks the tutorial's kind at mission index 1 as well as 2, although touches are
    // restricted at 2 alone. It is a child of the list container and so shares the cell's
    // coordinates; touchEvent() removes it from there.
    if (info && (info->mission_monsterbuy_idx == 1 || info->mission_monsterbuy_idx == 2) &&
        entry.idx == kTutorialKind) {
        CTutorialRing::addTo(m_ListContainer,
                                  CPoint(CNormalMonsterEntry::kCellLeft + CNormalMonsterEntry::kCellStep * column + 60,
                                         y - CNormalMonsterEntry::kCellDrop + 110));
    }
}

void CGameMonsterNormal::setContentsBuyMonsterBall(float y)
{
    CTouchGroup* row = m_ListContainer ? CWidgetSetter::loadGroup(kBallRowLayout) : nullptr;
    if (!row) {
        return;
    }
    // y is the upper edge, whereas the row is positioned by its lower one.
    row->setPosition(0, y - kBallRowHeight);
    m_ListContainer->removeChildByTag(kBallRowTag);
    m_ListContainer->addChild(row, 10, kBallRowTag);
    CWidgetSetter::setLive(row, "Button_gobuy", this, &CGameMonsterNormal::touchEvent);
    CWidgetSetter::setText(row, "monball_buy_title", getUiText(14));
    CWidgetSetter::setText(row, "monball_buy_title_0", getUiText(14));
    CWidgetSetter::setText(row, "monball_buy_txt", getUiText(15));
    CWidgetSetter::setText(row, "gobuy_txt", getUiText(16));
}

void CGameMonsterNormal::touchEvent(CRef* sender, CTouchEventType type)
{
    CPopupWindow::isPressed(sender, type); // the player's activity, whatever the event
    CNetworkManager* manager = CGameApp::getNetworkManager();
    // Tabs come before the test for the network manager because switching needs none here. Events
    // other than the end of a touch are dropped.
    if (const int tab = CMonsterTabBar::getTab(sender)) {
        if (type != CTouchEventType::ENDED) {
            return;
        }
        // Step 0 means the player still has to press the tutorial's kind, so leaving the screen is
        // refused. The grade tabs, the clan button and "Button_gobuy" below follow the same rule.
        if (isBuyTutorial(0)) {
            refuseByTutorial(kTextTutorialRefusal);
            return;
        }
        CMonsterTabBar::press(tab);
        return;
    }
    if (!isPress(sender, type) || !manager) {
        return;
    }
    for (int g = 1; g <= kGrades; ++g) {
        // Just the second widget of a pair is wired for touches, so its name is the one to
        // compare. The press sends a request and leaves the present grid as it is.
        if (CPopupWindow::isNamed(sender, kGradeTabs[g - 1][1])) {
            if (isBuyTutorial(0)) {
                refuseByTutorial(kTextTutorialRefusal);
                return;
            }
            CGameSound::playEFF(CPopupWindow::kButtonSound);
            manager->RequestMonsterNormalGetList(g);
            return;
        }
    }
    if (CPopupWindow::isNamed(sender, "button_clan") || CPopupWindow::isNamed(sender, "Button_gobuy")) {
        if (isBuyTutorial(0)) {
            refuseByTutorial(kTextTutorialRefusal);
            return;
        }
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        if (CPopupWindow::isNamed(sender, "button_clan")) {
            manager->RequestMonsterGuildGetList();
        } else {
            manager->RequestShopItem(0, false, -1);
        }
        return;
    }
    if (!CPopupWindow::isNamed(sender, "monster_nn")) {
        return;
    }
    const CNormalMonsterEntry* entry = getEntry(CNormalMonsterEntry::getCellId(sender));
    if (!entry) {
        return;
    }
    // The popups find the kind again through this id instead of keeping a pointer, which would
    // dangle once setEntries() replaced the vector.
    m_SelectedIndex = entry->id;
    CUserInfo* info = CGameMain::getCurrentUserInfo();
    // At mission index 2 other kinds are refused whatever the step. Accepting the right one moves
    // to step 1, from which isBuyTutorialKind() starts to hold for the popups.
    if (info && info->mission_monsterbuy_idx == 2) {
        if (entry->idx != kTutorialKind) {
            refuseByTutorial(kTextTutorialRefusal);
            return;
        }
        info->mission_monsterbuy_step = 1;
        removeRing(m_ListContainer);
    }
    const int level = info ? info->level : 0;
    // A count below zero is treated differently from zero. At level 5, a grade 1 kind that asks
    // for level 8 is refused here with a count of -1; with a count of 0 the popup opens, and
    // touchMonsterInfo() refuses the purchase instead.
    if (entry->grade == 1 && entry->request_level > level && entry->mon_count < 0) {
        CPopupWindow::refuse(CUtility::formatServerText(getUiText(66), entry->request_level));
        return;
    }
    // For higher grades the level plays no part at this point: a negative count alone keeps the
    // popup shut.
    if (entry->grade > 1 && entry->mon_count < 0) {
        CPopupWindow::refuse(getUiText(67));
        return;
    }
    CGameSound::playEFF(CPopupWindow::kButtonSound);
    setWindowMonsterInfo();
}

// ---------------------------------------------------------------------------
// The information popup

void CGameMonsterNormal::setWindowMonsterInfo()
{
    const CNormalMonsterEntry* entry = getSelected();
    CGameMain* main = CGameMain::getInstance();
    if (!entry || !main) {
        return;
    }
    main->setTouch(false);
    CTouchGroup* window = CPopupWindow::open(kInfoPopup);
    if (!window) {
        // With no window there will be no closing callback, so the touches turned off above have
        // to be restored here.
        main->setTouch(true);
        return;
    }
    if (isBuyTutorialKind()) {
        // The ring belongs to the main scene, not to the window, so its height is worked out from
        // the popup's lower edge: half of what the window height leaves over, plus 125.
        CTutorialRing::addTo(main, CPoint(188, 125 + (windowHeight() - kInfoPopup.m_Height) / 2));
    }
    CPopupWindow::wireButton(window, "button_wclose", this, &CGameMonsterNormal::touchMonsterInfo);
    CPopupWindow::wireButton(window, "Button_buy", this, &CGameMonsterNormal::touchMonsterInfo);
    CPopupWindow::wireButton(window, "button_sale", this, &CGameMonsterNormal::touchMonsterInfo);
    CWidgetSetter::setText(window, "name_01", entry->name);
    CWidgetSetter::setText(window, "name_02", entry->name);
    CWidgetSetter::setText(window, "att_num", CUtility::getCommaNumber(entry->attack));
    CWidgetSetter::setText(window, "def_num", CUtility::getCommaNumber(entry->defense));
    char rank[32];
    std::snprintf(rank, sizeof(rank), "Rank %d", entry->request_level);
    CWidgetSetter::setText(window, "rank_num", rank);
    CWidgetSetter::setText(window, "have",
                           CUtility::formatServerText(getUiText(65), CUtility::getCommaNumber(entry->getShownCount())));
    CUniqueMonsterEntry::setCommentBox(window, entry->comment.c_str());
    CWidgetSetter::setStars(window, "star_%d", 5, entry->grade);
    CUniqueMonsterEntry::setAttributeIcons(window, entry->attribute);
    CWidgetSetter::setText(window, "buy_txt", getUiText(12));
    CWidgetSetter::setText(window, "sale_txt", getUiText(13));
    CUniqueMonsterEntry::addPanelMonster(window, "info_mon_mix", entry->isKnownKind(), entry->image_grade,
                                         entry->image_index);
}

void CGameMonsterNormal::touchMonsterInfo(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    // Looked up afresh on each touch, since the list can have been replaced or cleared while the
    // popup was open.
    const CNormalMonsterEntry* entry = getSelected();
    if (!entry) {
        return;
    }
    const CUserInfo* info = CGameMain::getCurrentUserInfo();
    const bool underTutorial = isBuyTutorialKind();
    const int64_t owned = entry->getShownCount();
    if (CPopupWindow::isNamed(sender, "button_wclose")) {
        // During the tutorial the popup can be left through the buy button alone; closing and
        // selling are both refused.
        if (underTutorial) {
            refuseByTutorial(kTextTutorialKeepInfo);
            return;
        }
        CPopupWindow::accept();
        setCloseMonsterInfo();
    } else if (CPopupWindow::isNamed(sender, "Button_buy")) {
        // True from kOwnedCap upwards. Whoever gets past it has room for at least one more, so the
        // count popup opens with a maximum of 1 or higher.
        if (owned > kOwnedCap - 1) {
            CPopupWindow::refuse(CUtility::formatServerText(getUiText(70), CUtility::getCommaNumber(kOwnedCap)));
            return;
        }
        // The required level applies to purchases of every grade, unlike the test in touchEvent().
        // It is skipped when there is no player record.
        if (info && info->level < entry->request_level) {
            CPopupWindow::refuse(CUtility::formatServerText(getUiText(71), entry->request_level));
            return;
        }
        if (underTutorial) {
            // This ring pointed into the information popup; openCountPopup() adds another for the
            // count popup.
            removeRing(CGameMain::getInstance());
        }
        CPopupWindow::accept();
        setWindowMonsterBuy();
    } else if (CPopupWindow::isNamed(sender, "button_sale")) {
        if (underTutorial) {
            refuseByTutorial(kTextTutorialKeepInfo);
            return;
        }
        // Ensures that the sale's maximum, the number owned, is at least 1.
        if (owned <= 0) {
            CPopupWindow::refuse(getUiText(72));
            return;
        }
        CPopupWindow::accept();
        // The information popup stays open underneath and gets control back when the count popup
        // closes.
        setWindowMonsterSale();
    }
}

void CGameMonsterNormal::setCloseMonsterInfo()
{
    CPopupWindow::close(kInfoPopup, this, &CGameMonsterNormal::cbCloseMonsterInfo);
}

void CGameMonsterNormal::cbCloseMonsterInfo(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::finish(kInfoPopup, false, nullptr);
    CUserInfo* info = CGameMain::getCurrentUserInfo();
    // Step 2 means the purchase was confirmed. The index is cleared in the record first, which
    // lifts the restrictions even if no manager is there to save the result.
    if (info && info->mission_monsterbuy_idx == 2 && info->mission_monsterbuy_step == 2) {
        info->mission_monsterbuy_idx = 0;
        if (CNetworkManager* manager = CGameApp::getNetworkManager()) {
            manager->RequestMissionMonsterBuySave(0);
        }
    }
}

// ---------------------------------------------------------------------------
// Buying and selling

void CGameMonsterNormal::openCountPopup(bool buying)
{
    const CNormalMonsterEntry* entry = getSelected();
    CGameMain* main = CGameMain::getInstance();
    if (!entry || !main) {
        return;
    }
    const CPopupSpec& popup = buying ? kBuyPopup : kSalePopup;
    main->setTouch(false);
    CTouchGroup* window = CPopupWindow::open(popup);
    if (!window) {
        // The information popup is still open beneath, so touches go back to that window and not
        // to the scene as a whole.
        main->setTouchChildNode(CPopupWindow::getWindow(kInfoPopup), true);
        return;
    }
    auto touch = buying ? &CGameMonsterNormal::touchMonsterBuy : &CGameMonsterNormal::touchMonsterSale;
    // Both layouts share these widget names, so one loop wires either. "button_buy" is thus also
    // the button that confirms a sale.
    for (const char* name : {"sbutton_pl", "sbutton_mi", "close_button", "button_buy"}) {
        CPopupWindow::wireButton(window, name, this, touch);
    }
    if (auto* slider = window->getWidgetByName<CSlider>(CCountSelector::kSlider)) {
        slider->setTouchEnabled(true);
        slider->addSliderEventListener(this, buying ? &CGameMonsterNormal::sliderEventMonsterBuy
                                                    : &CGameMonsterNormal::sliderEventMonsterSale);
    }
    const int64_t owned = entry->getShownCount();
    CCountSelector::CRules rules;
    rules.m_WindowTag = popup.m_WindowTag;
    // The rules below are kept by the selector after this method returns. They work on their own
    // copy of the kind, because the entry in m_Entries can disappear while the popup is open.
    const CNormalMonsterEntry copy = *entry;
    if (buying) {
        if (isBuyTutorialKind()) {
            CTutorialRing::addTo(main, CPoint(320, 58 + (windowHeight() - kBuyPopup.m_Height) / 2));
        }
        const std::string title = CUtility::makeServerText(getUiText(17), entry->name);
        CWidgetSetter::setText(window, "name1", title);
        CWidgetSetter::setText(window, "name2", title);
        CWidgetSetter::setText(window, "buy_txt", getUiText(20));
        CWidgetSetter::setText(window, "buy_lock_txt", getUiText(20));
        const bool inGems = entry->price_gem != 0;
        CWidgetSetter::setVisible(window, "scost_gold_icon", !inGems);
        CWidgetSetter::setVisible(window, "scost_jewel_icon", inGems);
        rules.m_Total = [copy](int64_t count) { return getBuyTotal(copy, count); };
        // The player's funds are read at each call, so a change while the popup is open is taken
        // into account. Without a record the player counts as unable to pay.
        rules.m_isShort = [inGems](int64_t total) {
            const CUserInfo* player = CGameMain::getCurrentUserInfo();
            if (!player) {
                return true;
            }
            return inGems ? static_cast<int64_t>(player->gem) < total : player->gold < total;
        };
        const std::string canPay = getUiText(18);
        const std::string cannotPay = getUiText(inGems ? 22 : 21);
        rules.m_ConfirmText = [canPay, cannotPay](bool isShort) { return isShort ? cannotPay : canPay; };
        rules.m_isLockTouchable = false;
        // The largest count is what still fits under the cap: with a cap of 1000 and 990 owned it
        // would be 10.
        m_CountSelector.open(this, rules, kOwnedCap - owned);
    } else {
        const std::string title = CUtility::makeServerText(getUiText(24), entry->name);
        CWidgetSetter::setText(window, "name1", title);
        CWidgetSetter::setText(window, "name2", title);
        CWidgetSetter::setText(window, "confm_txt", getUiText(25));
        CWidgetSetter::setText(window, "buy_txt", getUiText(27));
        CWidgetSetter::setVisible(window, "button_buy_lock", false);
        CWidgetSetter::setVisible(window, "scost_gold_icon", true);
        CWidgetSetter::setVisible(window, "scost_jewel_icon", false);
        // A sale costs nothing, so no shortage rule is set and the locked button was hidden above.
        // The limit is the number owned.
        rules.m_Total = [copy](int64_t count) { return getSaleTotal(copy, count); };
        m_CountSelector.open(this, rules, owned);
    }
}

void CGameMonsterNormal::setWindowMonsterBuy()
{
    openCountPopup(true);
}

void CGameMonsterNormal::setWindowMonsterSale()
{
    openCountPopup(false);
}

void CGameMonsterNormal::sliderEventMonsterBuy(CRef* sender, CSliderEventType type)
{
    // One selector serves both count popups. The rules given by the last openCountPopup() decide
    // how the value is priced, so this listener and the one for sales can be alike.
    m_CountSelector.sliderEvent(sender, type);
}

void CGameMonsterNormal::sliderEventMonsterSale(CRef* sender, CSliderEventType type)
{
    m_CountSelector.sliderEvent(sender, type);
}

void CGameMonsterNormal::cbTouchPressedMonsterBuy(float elapsed)
{
    m_CountSelector.cbTouchPressed(elapsed);
}

void CGameMonsterNormal::cbTouchPressedMonsterSale(float elapsed)
{
    m_CountSelector.cbTouchPressed(elapsed);
}

void CGameMonsterNormal::touchMonsterBuy(CRef* sender, CTouchEventType type)
{
    // The selector sees each event first, releases included, and takes those that belong to its
    // plus and minus buttons. The rest counts only as a completed press.
    if (m_CountSelector.touchStep(sender, type) || !CPopupWindow::isPressed(sender, type)) {
        return;
    }
    const bool underTutorial = isBuyTutorialKind();
    if (CPopupWindow::isNamed(sender, "close_button")) {
        if (underTutorial) {
            refuseByTutorial(kTextTutorialKeepBuy);
            return;
        }
        // Nothing is sent from here. The flag carries the decision to cbCloseMonsterBuy(), which
        // runs when the window has closed.
        m_isConfirmed = false;
    } else if (CPopupWindow::isNamed(sender, "button_buy")) {
        // While the funds do not cover the total, the press is ignored and the popup stays open.
        if (m_CountSelector.isShort()) {
            return;
        }
        if (underTutorial) {
            if (CUserInfo* info = CGameMain::getCurrentUserInfo()) {
                // Step 2 makes isBuyTutorialKind() false, so the information popup can be closed
                // again, and it tells cbCloseMonsterInfo() to end the tutorial.
                info->mission_monsterbuy_step = 2;
            }
            removeRing(CGameMain::getInstance());
        }
        m_isConfirmed = true;
    } else {
        return;
    }
    // Reached by cancelling and confirming alike. The repeat ends before the window closes, so the
    // count stays as the player last saw it.
    m_CountSelector.stopRepeat();
    CPopupWindow::accept();
    setCloseMonsterBuy();
}

void CGameMonsterNormal::touchMonsterSale(CRef* sender, CTouchEventType type)
{
    if (m_CountSelector.touchStep(sender, type) || !CPopupWindow::isPressed(sender, type)) {
        return;
    }
    // No tutorial test is needed here, since touchMonsterInfo() does not open the sale popup
    // during it.
    if (CPopupWindow::isNamed(sender, "close_button")) {
        m_isConfirmed = false;
    } else if (CPopupWindow::isNamed(sender, "button_buy")) {
        m_isConfirmed = true;
    } else {
        return;
    }
    m_CountSelector.stopRepeat();
    CPopupWindow::accept();
    setCloseMonsterSale();
}

void CGameMonsterNormal::setCloseMonsterBuy()
{
    CPopupWindow::close(kBuyPopup, this, &CGameMonsterNormal::cbCloseMonsterBuy);
}

void CGameMonsterNormal::setCloseMonsterSale()
{
    CPopupWindow::close(kSalePopup, this, &CGameMonsterNormal::cbCloseMonsterSale);
}

void CGameMonsterNormal::cbCloseMonsterBuy(CNode* /*node*/, void* /*data*/)
{
    // Stopped once more in case the window was closed by another path; a step after this point
    // would alter the count read below.
    m_CountSelector.stopRepeat();
    CPopupWindow::finish(kBuyPopup, m_isConfirmed, CPopupWindow::getWindow(kInfoPopup));
    // Searched for after the window is finished. If the kind is no longer in the list, nothing is
    // sent, even though the player confirmed.
    const CNormalMonsterEntry* entry = getSelected();
    CNetworkManager* manager = CGameApp::getNetworkManager();
    if (m_isConfirmed && entry && manager) {
        // The sign gives the direction: a positive count buys, and cbCloseMonsterSale() sends a
        // negative one, so selling 3 is sent as -3.
        manager->RequestMonsterNormalTransaction(entry->idx, static_cast<int>(m_CountSelector.m_Count));
    }
}

void CGameMonsterNormal::cbCloseMonsterSale(CNode* /*node*/, void* /*data*/)
{
    m_CountSelector.stopRepeat();
    CPopupWindow::finish(kSalePopup, m_isConfirmed, CPopupWindow::getWindow(kInfoPopup));
    const CNormalMonsterEntry* entry = getSelected();
    CNetworkManager* manager = CGameApp::getNetworkManager();
    if (m_isConfirmed && entry && manager) {
        manager->RequestMonsterNormalTransaction(entry->idx, -static_cast<int>(m_CountSelector.m_Count));
    }
}

void CGameMonsterNormal::applyOwnedChange(int64_t owned, int64_t totalChange)
{
    CNormalMonsterEntry* entry = getSelected();
    if (!entry) {
        return;
    }
    // `owned` is the new number itself, not a difference. It is held between 0 and the 32-bit
    // limit before narrowing, so 3000000000 becomes 2147483647 and not a negative value.
    entry->mon_count = static_cast<int32_t>(std::clamp<int64_t>(owned, 0, INT32_MAX));
    if (m_ListContainer) {
        // The cell's tag is the base plus the id, so the one text can be changed in place without
        // building the grid again.
        auto* cell = dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(CNormalMonsterEntry::kCellTagBase +
                                                                               entry->id));
        CWidgetSetter::setText(cell, "have_num", CNormalMonsterEntry::getHaveText(entry->mon_count));
    }
    // The information popup may be closed by now, in which case just the grid and the header are
    // updated.
    if (CTouchGroup* window = CPopupWindow::getWindow(kInfoPopup)) {
        CWidgetSetter::setText(window, "have",
                               CUtility::formatServerText(getUiText(65), CUtility::getCommaNumber(entry->mon_count)));
    }
    if (CGameMain* main = CGameMain::getInstance()) {
        main->updateFrameUserInfo();
    }
    // The total is moved by the difference rather than summed again from m_Entries, and the
    // addition stops at the type's limits.
    m_OwnedTotal = CSaturating::add(m_OwnedTotal, totalChange);
    CWidgetSetter::setText(getHeader(), "all_have_num", CUtility::getCommaNumber(m_OwnedTotal));
}

void CGameMonsterNormal::reloadDataListMonsterBuy()
{
    const CNormalMonsterEntry* entry = getSelected();
    if (!entry) {
        return;
    }
    // Reads the count left by the last count popup. With 7 shown and a count of 3, the kind goes
    // to 10 and the total rises by 3.
    const int64_t count = m_CountSelector.m_Count;
    applyOwnedChange(CSaturating::add(entry->getShownCount(), count), count);
}

void CGameMonsterNormal::reloadDataListMonsterSale()
{
    const CNormalMonsterEntry* entry = getSelected();
    if (!entry) {
        return;
    }
    const int64_t count = m_CountSelector.m_Count;
    // The number owned stops at 0, and the total receives the count as a negative change: selling
    // 2 of 5 leaves 3 and lowers the total by 2.
    applyOwnedChange(std::max<int64_t>(entry->getShownCount() - count, 0), -count);
}
