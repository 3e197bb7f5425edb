/*
 * Shows the player's unique monsters as a grid of cells, works out which of them carry the leader,
 * fight and defence marks, and runs the popups a touched cell leads to. The container needs its
 * height before the header and the cells are added, because both are placed downwards from its
 * top. Touching a cell stores its id in m_SelectedIndex, and the information, sale and leader
 * popups look the entry up from that id. A popup's touch handler stores the answer in m_InfoChoice
 * or m_isConfirmed, and the callback that runs after closing acts on it. The grid is not re-sorted
 * here: the sort button asks the server for a new list.
 */
#include "monsters/CGameMonsterUnique.h"

#include "app/CGameApp.h"
#include "kit/CDragList.h"
#include "kit/CGameSound.h"
#include "kit/CSaturating.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CConfirmBox.h"
#include "main/CGameMain.h"
#include "main/CRunPosition.h"
#include "monsters/CMonsterTabBar.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CLayer.h"
#include "platform/ui/CTouchGroup.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <numeric>

namespace {

// These constants exist for their initialisers, which register the popups while the program
// starts. The specs come from the included header, so they are initialised before these rows read
// them.
const bool s_isLegendRow = CRunPosition::registerPopup(CGameMonsterUnique::kLegendPopup.m_RunPosition,
                                                       CGameMonsterUnique::kLegendPopup.m_WindowTag, "close_button");
const bool s_isInfoRow = CRunPosition::registerPopup(CGameMonsterUnique::kInfoPopup.m_RunPosition,
                                                     CGameMonsterUnique::kInfoPopup.m_WindowTag, "button_wclose");
const bool s_isLeaderRow = CRunPosition::registerPopup(CGameMonsterUnique::kLeaderPopup.m_RunPosition,
                                                       CGameMonsterUnique::kLeaderPopup.m_WindowTag, "button_cancle");
// The sale row names the button that touchUniqueSale takes as a refusal, not the one that sells.
const bool s_isSaleRow = CRunPosition::registerPopup(CGameMonsterUnique::kSalePopup.m_RunPosition,
                                                     CGameMonsterUnique::kSalePopup.m_WindowTag, "w_button_close_rr");

std::string fraction(int64_t shown, int64_t of)
{
    // Two 64-bit numbers take at most 20 characters each, so with the slash and the final zero 42
    // of the 64 places can be used.
    char text[64];
    std::snprintf(text, sizeof(text), "%lld/%lld", static_cast<long long>(shown), static_cast<long long>(of));
    return text;
}

} // namespace

CGameMonsterUnique* CGameMonsterUnique::create()
{
    return vcCreate<CGameMonsterUnique>();
}

bool CGameMonsterUnique::init()
{
    if (!CGameListScreen::init()) {
        return false;
    }
    // The member initialisers leave zeros, but 0 is a valid entry id. Setting -1 marks a place as
    // empty, and setSortMonsterList skips negative ids when it shows the marks.
    m_AttackOrder.fill(-1);
    m_DefenseOrder.fill(-1);
    m_AttackKey.fill(0);
    m_DefenseKey.fill(0);
    // The list refills the town's four monsters.
    if (CUserInfo* info = CGameMain::getCurrentUserInfo()) {
        // Without the zeroing, a slot that the new list does not fill would still hold a monster
        // of an earlier list.
        for (int i = 0; i < CUserInfo::kUniqueSlots; ++i) {
            info->monster_unique_idx[i] = 0;
            info->monster_unique_midx[i] = 0;
        }
    }
    return true;
}

// Once the entries are cleared, getSelected() returns nullptr and pointers from getEntry are
// dangling, so no entry pointer may be kept past this call.
void CGameMonsterUnique::onExit()
{
    m_Entries.clear();
    CGameListScreen::onExit();
}

void CGameMonsterUnique::draw()
{
    CUniqueMonsterEntry::followPanelOpacity(kInfoPopup.m_WindowTag);
    CGameListScreen::draw();
}

// With 3 buildings the capacity is 30 + 10 * 3 = 60. The sum is formed in 128 bits because ten
// times a large int64_t would overflow before the clamp could limit it.
int64_t CGameMonsterUnique::getHoldingCapacity(int64_t buildings)
{
    return CSaturating::clamp(30 + static_cast<__int128>(10) * buildings);
}

// With 3 buildings the set holds 25 + 5 * 3 = 40 monsters. From 12 buildings on (85) it is larger
// than kMarkPlaces, and setSortMonsterList then stops at 80.
int64_t CGameMonsterUnique::getFightingSet(int64_t buildings)
{
    return CSaturating::clamp(25 + static_cast<__int128>(5) * buildings);
}

float CGameMonsterUnique::getListHeight(int count)
{
    if (count < 1) {
        return kListBase;
    }
    // Adding kColumns - 1 before the division rounds up, so a single monster left over still gets
    // a line. Three lines give 255 + 3 * 238 = 969; an empty list keeps the base of 255.
    const int lines = (count + CUniqueMonsterEntry::kColumns - 1) / CUniqueMonsterEntry::kColumns;
    return kListBase + kLineHeight * static_cast<float>(lines);
}

// Searches by the entry's id, not by its position in m_Entries. The pointer stays valid only until
// setEntries replaces the list or onExit clears it.
const CUniqueMonsterEntry* CGameMonsterUnique::getEntry(int id) const
{
    for (const CUniqueMonsterEntry& entry : m_Entries) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

CTouchGroup* CGameMonsterUnique::getHeader() const
{
    return m_ListContainer ? dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kHeaderTag)) : nullptr;
}

// A cell is found through a tag made from its entry id, so the order of the marks does not depend
// on where the cell stands in the grid. The result is nullptr if there is no container or no such
// cell.
CTouchGroup* CGameMonsterUnique::getCell(int id) const
{
    return m_ListContainer ? dynamic_cast<CTouchGroup*>(
                                 m_ListContainer->getChildByTag(CUniqueMonsterEntry::kCellTagBase + id))
                           : nullptr;
}

// ---------------------------------------------------------------------------
// Frame, header, grid and marks

void CGameMonsterUnique::setDisplayFrame()
{
    // The 2 is this screen's own tab: it is shown lit, while touches on the other tabs arrive in
    // touchEvent.
    CMonsterTabBar::add(this, 2, 15, &CGameMonsterUnique::touchEvent);
    addList(CSize(CDirector::getInstance()->getWinSize().width, getContentSize().height - 57), CPoint(0, 0), 10);
}

void CGameMonsterUnique::setListHeight(float listHeight, bool keepOffset, float offset)
{
    setListHeightBelowBar(listHeight, keepOffset, offset);
}

void CGameMonsterUnique::setGameContents()
{
    CTouchGroup* header = m_ListContainer ? CWidgetSetter::loadGroup(kHeaderLayout) : nullptr;
    if (!header) {
        return;
    }
    // Positions count up from the bottom of the container, so the height must already be the final
    // one; a later change would leave the header in the wrong place.
    header->setPosition(0, m_ListContainer->getContentSize().height - kHeaderDrop);
    // Taking out the old header first allows a second call without two headers under one tag.
    m_ListContainer->removeChildByTag(kHeaderTag);
    m_ListContainer->addChild(header, 9, kHeaderTag);
    const int64_t fighting = getFightingSet(m_BuildingCount);
    CWidgetSetter::setText(header, "att_po_txt", getUiText(56));
    CWidgetSetter::setText(header, "battle_po_txt", getUiText(57));
    // The number held is not capped, so 65 monsters with 3 buildings show 65/60. The fighting
    // number below is capped at the set: the same player sees 40/40, and one with 12 monsters sees
    // 12/40.
    CWidgetSetter::setText(header, "att_po_num_1", fraction(m_MonsterCount, getHoldingCapacity(m_BuildingCount)));
    CWidgetSetter::setText(header, "battle_po_num_1",
                           fraction(std::min<int64_t>(m_MonsterCount, fighting), fighting));
    CWidgetSetter::setText(header, "attl_txt", getUiText(90));
    CWidgetSetter::setText(header, "attl_txt_0", getUiText(90));
    CWidgetSetter::setText(header, "defl_txt", getUiText(91));
    CWidgetSetter::setText(header, "defl_txt_0", getUiText(91));
    CWidgetSetter::setText(header, "gradel_txt", getUiText(92));
    CWidgetSetter::setText(header, "gradel_txt_0", getUiText(92));
    CWidgetSetter::setText(header, "arrayl_txt", getUiText(105));
    // Exactly one of the three order captions shows for an m_Sort of 0 (attack), 1 (defence) or 2
    // (grade).
    CWidgetSetter::setVisible(header, "array_att", m_Sort == 0);
    CWidgetSetter::setVisible(header, "array_defl", m_Sort == 1);
    CWidgetSetter::setVisible(header, "array_grade", m_Sort == 2);
    CWidgetSetter::setLive(header, "button_arrayl", this, &CGameMonsterUnique::touchEvent);
    CWidgetSetter::setLive(header, "button_info", this, &CGameMonsterUnique::touchEvent);
}

// m_LeaderIdx, m_MonsterCount and m_BuildingCount must be set before this call, because the cells
// and the marks are worked out from them. The order of the vector decides the place in the grid,
// while the entry's id decides its place in the mark arrays.
void CGameMonsterUnique::setEntries(std::vector<CUniqueMonsterEntry> entries)
{
    m_Entries = std::move(entries);
    if (!m_ListContainer) {
        return;
    }
    const float top = m_ListContainer->getContentSize().height - kFirstLineDrop;
    int n = 0;
    for (const CUniqueMonsterEntry& entry : m_Entries) {
        // Cells fill a line from column 0 on, and each full line moves down by kLineHeight: the
        // first lies 181 below the container's top, the second 181 + 238 = 419.
        setMonsterUniqueEntry(n % CUniqueMonsterEntry::kColumns,
                              top - kLineHeight * static_cast<float>(n / CUniqueMonsterEntry::kColumns), entry);
        ++n;
    }
    // Has to follow the loop, which fills the mark arrays and finds the leader's row.
    setSortMonsterList();
}

void CGameMonsterUnique::setMonsterUniqueEntry(int column, float y, const CUniqueMonsterEntry& entry)
{
    CTouchGroup* cell = entry.addCell(m_ListContainer, column, y, kCellOffset, this, &CGameMonsterUnique::touchEvent);
    // Each id starts at the array place of the same number, which is what lets m_LeaderRow serve
    // as an index later. Monsters with an id of 80 or more still get a cell, but stay out of the
    // arrays.
    if (entry.id >= 0 && entry.id < kMarkPlaces) {
        m_AttackOrder[entry.id] = entry.id;
        m_DefenseOrder[entry.id] = entry.id;
        m_AttackKey[entry.id] = entry.attack;
        m_DefenseKey[entry.id] = entry.defense;
    }
    const bool isLeader = entry.idx == m_LeaderIdx;
    // If no entry matches, m_LeaderRow keeps its 0, and the entry with id 0 holds the first place
    // of both orders.
    if (isLeader) {
        m_LeaderRow = entry.id;
    }
    CWidgetSetter::setVisible(cell, "lead_icon", isLeader);
    // Both icons start hidden because setSortMonsterList only switches them on.
    CWidgetSetter::setVisible(cell, "batt_icon", false);
    CWidgetSetter::setVisible(cell, "def_icon", false);
    entry.copyToTown(CGameMain::getCurrentUserInfo());
}

// Puts the leader first, sorts the rest by strength and marks the front of each order. Take
// attacks 50, 90, 70, 80 for ids 0 to 3 with id 2 as leader: the swap gives ids 2, 1, 0, 3, and
// sorting from place 1 on gives 2, 1, 3, 0. Defence is handled the same way with its own keys.
void CGameMonsterUnique::setSortMonsterList()
{
    const int places = std::clamp(m_MonsterCount, 0, kMarkPlaces);
    // The leader takes place 0 of both orders; one past the mark places
    // stays where it is (and keeps its lead icon).
    if (m_LeaderRow > 0 && m_LeaderRow < places) {
        std::swap(m_AttackOrder[0], m_AttackOrder[m_LeaderRow]);
        std::swap(m_AttackKey[0], m_AttackKey[m_LeaderRow]);
        std::swap(m_DefenseOrder[0], m_DefenseOrder[m_LeaderRow]);
        std::swap(m_DefenseKey[0], m_DefenseKey[m_LeaderRow]);
    }
    auto order = [places](std::array<int64_t, kMarkPlaces>& ids, std::array<int32_t, kMarkPlaces>& keys) {
        // Besides having nothing to sort, an empty list would make places - 1 negative, which
        // turns into a huge vector size below.
        if (places < 2) {
            return;
        }
        // Sorts array places instead of the keys themselves, so that ids and keys can be moved
        // alike afterwards. The stable sort leaves monsters of equal strength in the order they
        // had.
        std::vector<int> at(static_cast<size_t>(places - 1));
        std::iota(at.begin(), at.end(), 1);
        std::stable_sort(at.begin(), at.end(), [&keys](int a, int b) { return keys[a] > keys[b]; });
        // The copies keep place 0 and everything past the sorted range, and let the loop read the
        // old arrays while it writes the new ones.
        std::array<int64_t, kMarkPlaces> sortedIds = ids;
        std::array<int32_t, kMarkPlaces> sortedKeys = keys;
        for (size_t i = 0; i < at.size(); ++i) {
            sortedIds[i + 1] = ids[at[i]];
            sortedKeys[i + 1] = keys[at[i]];
        }
        ids = sortedIds;
        keys = sortedKeys;
    };
    order(m_AttackOrder, m_AttackKey);
    order(m_DefenseOrder, m_DefenseKey);
    // Place 0 counts too, so a leader moved there gets both icons whatever its strength. With 3
    // buildings and 50 monsters the first 40 of each order are marked; with 10 monsters all ten
    // carry both icons.
    const int64_t marked = std::clamp<int64_t>(getFightingSet(m_BuildingCount), 0, places);
    for (int64_t i = 0; i < marked; ++i) {
        if (m_AttackOrder[i] >= 0) {
            CWidgetSetter::setVisible(getCell(static_cast<int>(m_AttackOrder[i])), "batt_icon", true);
        }
        if (m_DefenseOrder[i] >= 0) {
            CWidgetSetter::setVisible(getCell(static_cast<int>(m_DefenseOrder[i])), "def_icon", true);
        }
    }
}

void CGameMonsterUnique::touchEvent(CRef* sender, CTouchEventType type)
{
    CPopupWindow::isPressed(sender, type); // the player's activity, whatever the event
    // A result of 0 means the sender is no tab. Tab touches return here in any case, so they never
    // reach the checks for the list below.
    if (const int tab = CMonsterTabBar::getTab(sender)) {
        if (type == CTouchEventType::ENDED) {
            CMonsterTabBar::press(tab);
        }
        return;
    }
    if (CPopupWindow::isNamed(sender, "button_info")) {
        // The header's legend button is outside the drag rule.
        if (type == CTouchEventType::ENDED) {
            CGameSound::playEFF(CPopupWindow::kButtonSound);
            setWindowListInfo();
        }
        return;
    }
    if (!isPress(sender, type)) {
        return;
    }
    CNetworkManager* manager = CGameApp::getNetworkManager();
    if (CPopupWindow::isNamed(sender, "monster_kk")) {
        const CUniqueMonsterEntry* entry = getEntry(CUniqueMonsterEntry::getCellId(sender));
        if (!entry) {
            return;
        }
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        // Keeps the id and not the pointer, since the popups ask for the entry again after the
        // list may have changed.
        m_SelectedIndex = entry->id;
        setWindowUniqueInfo();
    } else if (CPopupWindow::isNamed(sender, "button_arrayl") && manager) {
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        // Steps through the orders 0, 1, 2 and back to 0; a value outside that range also leads to
        // 0. m_Sort itself is not changed here.
        manager->RequestMonsterUniqueGetList(m_Sort >= 0 && m_Sort < 2 ? m_Sort + 1 : 0, false);
    }
}

// ---------------------------------------------------------------------------
// The legend

void CGameMonsterUnique::setWindowListInfo()
{
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return;
    }
    // Touch is locked before the window opens, and a failed open has to unlock it again, or the
    // screen would stay dead.
    main->setTouch(false);
    CTouchGroup* window = CPopupWindow::open(kLegendPopup);
    if (!window) {
        main->setTouch(true);
        return;
    }
    CWidgetSetter::setText(window, "name1", getUiText(93));
    CWidgetSetter::setText(window, "name2", getUiText(93));
    CWidgetSetter::setText(window, "expl_txt", getUiText(94));
    CWidgetSetter::setText(window, "leatic_txt", getUiText(95));
    CWidgetSetter::setText(window, "battic_txt", getUiText(96));
    CWidgetSetter::setText(window, "deffic_txt", getUiText(97));
    CPopupWindow::wireButton(window, "close_button", this, &CGameMonsterUnique::touchListInfo);
}

void CGameMonsterUnique::touchListInfo(CRef* sender, CTouchEventType type)
{
    if (CPopupWindow::isPressed(sender, type) && CPopupWindow::isNamed(sender, "close_button")) {
        CPopupWindow::accept();
        setCloseListInfo();
    }
}

void CGameMonsterUnique::setCloseListInfo()
{
    CPopupWindow::close(kLegendPopup, this, &CGameMonsterUnique::cbCloseListInfo);
}

void CGameMonsterUnique::cbCloseListInfo(CNode* /*node*/, void* /*data*/)
{
    // The legend lies directly over the screen, so no lower popup is passed on, unlike in the sale
    // and leader callbacks.
    CPopupWindow::finish(kLegendPopup, false, nullptr);
}

// ---------------------------------------------------------------------------
// The information popup

void CGameMonsterUnique::setWindowUniqueInfo()
{
    const CUniqueMonsterEntry* entry = getSelected();
    CGameMain* main = CGameMain::getInstance();
    if (!entry || !main) {
        return;
    }
    main->setTouch(false);
    // Resets the choice so that one left from an earlier popup cannot start its request when this
    // one closes.
    m_InfoChoice = kInfoClose;
    CTouchGroup* window = CPopupWindow::open(kInfoPopup);
    if (!window) {
        main->setTouch(true);
        return;
    }
    for (const char* name : {"button_wclose", "button_leader", "button_bazzar", "button_sale"}) {
        CPopupWindow::wireButton(window, name, this, &CGameMonsterUnique::touchUniqueInfo);
    }
    entry->setPanel(window, entry->request_level);
    CWidgetSetter::setText(window, "leader_txt", getUiText(58));
    CWidgetSetter::setText(window, "bazz_txt", getUiText(59));
    CWidgetSetter::setText(window, "sale_txt", getUiText(60));
}

// Close and auction close this popup, and cbCloseUniqueInfo does the rest. Leader and sale leave
// it open and put their own window above it.
void CGameMonsterUnique::touchUniqueInfo(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    if (CPopupWindow::isNamed(sender, "button_wclose")) {
        CPopupWindow::accept();
        m_InfoChoice = kInfoClose;
        setCloseUniqueInfo();
    } else if (CPopupWindow::isNamed(sender, "button_leader")) {
        CPopupWindow::accept();
        m_InfoChoice = kInfoLeader;
        setWindowSetDelegate();
    } else if (CPopupWindow::isNamed(sender, "button_bazzar")) {
        CPopupWindow::accept();
        m_InfoChoice = kInfoAuction;
        setCloseUniqueInfo();
    } else if (CPopupWindow::isNamed(sender, "button_sale")) {
        CPopupWindow::accept();
        m_InfoChoice = kInfoSale;
        setWindowUniqueSale();
    }
}

void CGameMonsterUnique::setCloseUniqueInfo()
{
    CPopupWindow::close(kInfoPopup, this, &CGameMonsterUnique::cbCloseUniqueInfo);
}

void CGameMonsterUnique::cbCloseUniqueInfo(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::remove(kInfoPopup);
    CPopupWindow::restoreRunPosition(kInfoPopup);
    CNetworkManager* manager = CGameApp::getNetworkManager();
    CGameMain* main = CGameMain::getInstance();
    // kInfoSold and kInfoLeaderSet are not set by the popup's buttons; both fetch the list again
    // in the current order, as the sale or the new leader has changed it. Only a plain close
    // unlocks the screen here.
    switch (m_InfoChoice) {
    case kInfoAuction:
        if (manager) {
            manager->RequestAuctionSelling();
        }
        break;
    case kInfoSold:
        if (manager) {
            manager->RequestMonsterUniqueGetList(m_Sort, false);
        }
        break;
    case kInfoLeaderSet:
        if (manager) {
            manager->RequestMonsterUniqueGetList(m_Sort, true);
        }
        break;
    case kInfoClose:
        if (main) {
            main->setTouch(true);
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// The sale

void CGameMonsterUnique::setWindowUniqueSale()
{
    const CUniqueMonsterEntry* entry = getSelected();
    CGameMain* main = CGameMain::getInstance();
    if (!entry || !main) {
        return;
    }
    main->setTouch(false);
    m_isConfirmed = false;
    CTouchGroup* window = CPopupWindow::open(kSalePopup);
    if (!window) {
        // The information popup is still open beneath, so only that window gets its touch back,
        // not the whole screen.
        main->setTouchChildNode(CPopupWindow::getWindow(kInfoPopup), true);
        return;
    }
    CPopupWindow::wireButton(window, "w_button_close_rr", this, &CGameMonsterUnique::touchUniqueSale);
    CPopupWindow::wireButton(window, "button_sale", this, &CGameMonsterUnique::touchUniqueSale);
    CWidgetSetter::setText(window, "title_1", getUiText(61));
    CWidgetSetter::setText(window, "title_2", getUiText(61));
    CWidgetSetter::setText(window, "monsale_txt", CUtility::makeServerText(getUiText(62), entry->getFullName()));
    CWidgetSetter::setText(window, "price_txt", getUiText(63));
    CWidgetSetter::setText(window, "sale_txt", getUiText(64));
    // The player is offered half the price, rounded down for whole numbers: 1001 gives 500.
    CWidgetSetter::setText(window, "price_num", CUtility::getCommaNumber(entry->price / 2));
}

void CGameMonsterUnique::touchUniqueSale(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    if (CPopupWindow::isNamed(sender, "w_button_close_rr")) {
        m_isConfirmed = false;
    } else if (CPopupWindow::isNamed(sender, "button_sale")) {
        // The answer is only stored here; the request waits for cbCloseUniqueSale, after the
        // window has closed.
        m_isConfirmed = true;
    } else {
        return;
    }
    CPopupWindow::accept();
    setCloseUniqueSale();
}

void CGameMonsterUnique::setCloseUniqueSale()
{
    CPopupWindow::close(kSalePopup, this, &CGameMonsterUnique::cbCloseUniqueSale);
    // A cancelled sale gives the information popup back at once; a
    // confirmed one keeps it locked until the sale's reply closes it.
    if (!m_isConfirmed) {
        if (CGameMain* main = CGameMain::getInstance()) {
            main->setTouchChildNode(CPopupWindow::getWindow(kInfoPopup), true);
        }
    }
}

void CGameMonsterUnique::cbCloseUniqueSale(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::finish(kSalePopup, m_isConfirmed, CPopupWindow::getWindow(kInfoPopup));
    const CUniqueMonsterEntry* entry = getSelected();
    CNetworkManager* manager = CGameApp::getNetworkManager();
    // The entry is looked up anew, and if it has gone from the list in the meantime nothing is
    // sold.
    if (m_isConfirmed && entry && manager) {
        manager->RequestMonsterUniqueSelling(entry->getRequestIdx());
    }
}

// ---------------------------------------------------------------------------
// The leader

void CGameMonsterUnique::setWindowSetDelegate()
{
    CGameMain* main = CGameMain::getInstance();
    if (!getSelected() || !main) {
        return;
    }
    main->setTouch(false);
    // The sale and leader popups share this flag, so each clears it on opening; otherwise an
    // earlier yes could count for the next question.
    m_isConfirmed = false;
    CTouchGroup* window = CPopupWindow::open(kLeaderPopup);
    if (!window) {
        main->setTouchChildNode(CPopupWindow::getWindow(kInfoPopup), true);
        return;
    }
    CConfirmBox::setTexts(window, getUiText(84), getUiText(85), getUiText(86), getUiText(87));
    CConfirmBox::setAnswers(window, this, &CGameMonsterUnique::touchSetDelegate);
}

void CGameMonsterUnique::touchSetDelegate(CRef* sender, CTouchEventType type)
{
    // Writes the player's answer into m_isConfirmed; a touch that is no answer leaves the window
    // open.
    if (!CConfirmBox::isAnswer(sender, type, &m_isConfirmed)) {
        return;
    }
    CPopupWindow::accept();
    setCloseSetDelegate();
}

void CGameMonsterUnique::setCloseSetDelegate()
{
    CPopupWindow::close(kLeaderPopup, this, &CGameMonsterUnique::cbCloseSetDelegate);
}

// Works like the end of the sale: the information popup is handed on with the answer, and the
// request goes out only after a yes and while the entry still exists.
void CGameMonsterUnique::cbCloseSetDelegate(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::finish(kLeaderPopup, m_isConfirmed, CPopupWindow::getWindow(kInfoPopup));
    const CUniqueMonsterEntry* entry = getSelected();
    CNetworkManager* manager = CGameApp::getNetworkManager();
    if (m_isConfirmed && entry && manager) {
        manager->RequestMonsterUniqueSetDelegate(entry->getRequestIdx());
    }
}
