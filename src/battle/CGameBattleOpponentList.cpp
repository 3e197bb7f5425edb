/*
 * Builds the battle lists of opponents and routes their touches. The frame comes first, then the
 * header, then setRowCount sizes the row arrays and setBattleUser fills and draws one row at a
 * time. A row's number lives in its layout's tag, and getRowOf recovers it from any widget inside
 * the row, which ties a press to the stored uid. Touches of tabs, header and rows all enter
 * touchEvent, which filters them and picks the action by widget name; derived lists supply the
 * virtual parts.
 */
#include "battle/CGameBattleOpponentList.h"

#include "app/CGameApp.h"
#include "battle/CBattleTabBar.h"
#include "kit/CGameSound.h"
#include "kit/CMonsterTable.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CPopupWindow.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CTouchGroup.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

using Widgets = CWidgetSetter;

const int kPortuguese = 10;

// These buttons sit inside the scrolling rows, and touchEvent tests them with isPress instead of
// taking every ENDED event. The spellings are the lookup names used in the row layout, so they
// must match it exactly.
bool isRowButton(const std::string& name)
{
    return name == "button_mon_kk" || name == "Button_att" || name == "btton_recon";
}

} // namespace

CGameBattleOpponentList::CGameBattleOpponentList(int runPosition, int tab)
    : CGameListScreen(runPosition), m_Tab(tab)
{
}

CGameBattleOpponentList::~CGameBattleOpponentList() = default;

void CGameBattleOpponentList::onExit()
{
    m_RowUid.clear();
    m_RowName.clear();
    m_RowLevel.clear();
    m_RowHonor.clear();
    // With the count at zero getRowOf answers -1 for every widget, so a late touch cannot index
    // the emptied arrays.
    m_RowCount = 0;
    CGameListScreen::onExit();
}

std::string CGameBattleOpponentList::getCapacityText(int64_t shown, int64_t capacity)
{
    // Both numbers get thousands separators, so 1200 of 1500 reads "1,200/1,500".
    std::string text = CUtility::getCommaNumber(shown);
    text += "/";
    text += CUtility::getCommaNumber(capacity);
    return text;
}

// ---------------------------------------------------------------------------
// Building

void CGameBattleOpponentList::setDisplayFrame()
{
    // Everything is measured from the screen's own content height, which therefore has to be set
    // before this runs.
    const float height = getContentSize().height;
    const CSize win = CDirector::getInstance()->getWinSize();
    CBattleTabBar::add(this, m_Tab, height - 103, &CGameBattleOpponentList::touchEvent);
    addList(CSize(win.width, height - 57));
}

void CGameBattleOpponentList::setGameContents()
{
    if (!m_ListContainer) {
        return;
    }
    CTouchGroup* header = Widgets::loadGroup(kHeaderLayout);
    if (!header) {
        return;
    }
    // The header is placed from the container's top: in a container 1000 high it sits at 1000 -
    // 131 - 46 = 823.
    header->setPosition(0, m_ListContainer->getContentSize().height - 131 - 46);
    m_ListContainer->addChild(header, 1, kLayoutTag);
    Widgets::setText(header, "att_po_txt", getUiText(4));
    Widgets::setText(header, "battle_po_txt", getUiText(5));
    Widgets::setText(header, "battlelist_txt01", getUiText(6));
    Widgets::setText(header, "battlelist_txt02", getUiText(6));
    Widgets::setText(header, "arrayl_txt", getUiText(27));

    CGameMain* main = CGameMain::getInstance();
    const CUserInfo* info = main ? main->m_UserInfo : nullptr;
    // The capacities are worked out in 64 bits so that large counts from the server cannot
    // overflow. Without player info the level counts as 0.
    const int64_t level = info ? info->level : 0;
    // Three buildings give 5 * 3 + 25 = 40, and none still leaves 25.
    const int64_t uniqueCapacity = 5 * static_cast<int64_t>(m_BuildingMonsterCount) + 25;
    // Twelve from items at level 20 give 12 + 10 * 20 = 212.
    const int64_t normalCapacity = static_cast<int64_t>(m_ItemMonsterCount) + 10 * level;
    const int64_t guildCapacity = 10 * static_cast<int64_t>(m_BuildingGuildCount);
    // The shown count is capped at the capacity, so 45 owned with room for 40 reads "40/40". The
    // two lines below do the same.
    Widgets::setText(header, "att_po_num_1",
                     getCapacityText(std::min<int64_t>(m_CountMonsterUnique, uniqueCapacity), uniqueCapacity));
    Widgets::setText(header, "battle_po_num_1",
                     getCapacityText(std::min<int64_t>(m_CountMonsterNormal, normalCapacity), normalCapacity));
    Widgets::setText(header, "battle_po_num_2",
                     getCapacityText(std::min<int64_t>(m_CountMonsterGuild, guildCapacity), guildCapacity));
    setHeaderButtons(header);
}

void CGameBattleOpponentList::setRowCount(int count)
{
    // A negative count becomes an empty list. Every array is reset to the same size, which lets
    // one check against m_RowCount cover them all. Call this before the rows are added, as it
    // wipes what earlier rows stored.
    m_RowCount = std::max(count, 0);
    m_RowUid.assign(static_cast<size_t>(m_RowCount), 0);
    m_RowName.assign(static_cast<size_t>(m_RowCount), std::string());
    m_RowLevel.assign(static_cast<size_t>(m_RowCount), 0);
    m_RowHonor.assign(static_cast<size_t>(m_RowCount), 0);
}

CTouchGroup* CGameBattleOpponentList::setBattleUser(float y, int id, int uid, const char* name, int level, int honor,
                                                    int leaderKind)
{
    if (!m_ListContainer) {
        return nullptr;
    }
    // Ids outside the list are never stored. Whether such a row is still drawn is the derived
    // list's choice; if it is, getRowOf gives -1 for its buttons.
    const bool isKept = id >= 0 && id < m_RowCount;
    if (!isKept && !isUnkeptRowDrawn()) {
        return nullptr;
    }
    if (isKept) {
        m_RowUid[id] = uid;
        m_RowName[id] = name ? name : "";
        m_RowLevel[id] = level;
        m_RowHonor[id] = honor;
    }

    CTouchGroup* row = Widgets::loadGroup(kRowLayout);
    if (!row) {
        return nullptr;
    }
    // y is the row's top edge, and the layout is placed by its bottom.
    row->setPosition(0, y - kRowHeight);
    // The id may be any int, so the sum is formed in 64 bits. One that does not fit a non-negative
    // int, as with an id of INT32_MAX, falls back to tag -1.
    const int64_t tag = static_cast<int64_t>(kRowTagBase) + id;
    const int rowTag = tag >= 0 && tag <= INT32_MAX ? static_cast<int>(tag) : -1;
    if (rowTag >= 0) {
        // A repeated id replaces the row drawn before, just as its stored fields were overwritten
        // above, so picture and data stay in step. Rows tagged -1 are left alone, because that tag
        // does not identify one row.
        m_ListContainer->removeChildByTag(rowTag);
    }
    m_ListContainer->addChild(row, 10, rowTag);
    if (CUtility::getCurrentLanguage() == kPortuguese) {
        Widgets::setImage(row, "icon_lv", "localization/portuguese/level_2.png");
    }

    Widgets::setText(row, "att_txt", getUiText(7));
    Widgets::setText(row, "recon_txt", getUiText(8));
    Widgets::setText(row, "btkk_name", name);
    char number[32];
    std::snprintf(number, sizeof(number), "%d", level);
    Widgets::setText(row, "lv_num", number);
    Widgets::setText(row, "trop_num", CUtility::getCommaNumber(honor));
    char medal[48];
    std::snprintf(medal, sizeof(medal), "img/Medal/%02d.png", CUtility::getMedalIndex(honor));
    Widgets::setImage(row, "icon_trop", medal);
    if (auto* leader = row->getWidgetByName<CButton>("button_mon_kk")) {
        // With no leader, or one without an icon file, the button keeps the picture the layout
        // came with.
        if (leaderKind > 0) {
            const std::string icon = CMonsterTable::getIconFile(leaderKind);
            if (!icon.empty()) {
                leader->loadTextures(icon, icon, icon);
            }
        }
    }
    for (int star = 1; star <= 5; ++star) {
        char starName[16];
        std::snprintf(starName, sizeof(starName), "star_kk%d", star);
        // A leader kind below 1 hides all five stars without consulting the monster table.
        Widgets::setVisible(row, starName, leaderKind >= 1 && CMonsterTable::isStarShown(leaderKind, star));
    }
    for (const char* button : {"button_mon_kk", "Button_att", "btton_recon"}) {
        Widgets::setLive(row, button, this, &CGameBattleOpponentList::touchEvent);
    }
    return row;
}

CTouchGroup* CGameBattleOpponentList::getHeader() const
{
    return m_ListContainer ? dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kLayoutTag)) : nullptr;
}

CTouchGroup* CGameBattleOpponentList::getRow(int id) const
{
    return m_ListContainer ? dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kRowTagBase + id)) : nullptr;
}

// ---------------------------------------------------------------------------
// Touches

int CGameBattleOpponentList::getRowOf(CRef* sender) const
{
    // The sender is usually a button deep inside the row, so the search climbs its parents until
    // it meets the layout that hangs directly in the list container. That layout's tag less
    // kRowTagBase is the row, accepted only within the current count; a widget outside the list
    // ends at -1.
    for (CNode* node = dynamic_cast<CNode*>(sender); node; node = node->getParent()) {
        if (dynamic_cast<CTouchGroup*>(node) && node->getParent() == m_ListContainer) {
            const int row = node->getTag() - kRowTagBase;
            return row >= 0 && row < m_RowCount ? row : -1;
        }
    }
    return -1;
}

void CGameBattleOpponentList::touchEvent(CRef* sender, CTouchEventType type)
{
    // Runs for every phase of the touch, ahead of the filters. Its result is not used, as the
    // tests below decide what counts as a press.
    CPopupWindow::isPressed(sender, type);
    auto* widget = dynamic_cast<CWidget*>(sender);
    if (!widget || !CGameMain::getInstance()) {
        return;
    }
    const std::string name = widget->getName();
    if (isRowButton(name)) {
        if (!isPress(sender, type)) {
            return;
        }
    } else if (type != CTouchEventType::ENDED) {
        return;
    }
    // A hook through which a press can be refused by button name. It comes after the touch filter,
    // so it is asked once a press is complete.
    if (!isPressAllowed(name)) {
        return;
    }
    CNetworkManager* net = CGameApp::getNetworkManager();
    // This stops every button, even the info button, which sends no request.
    if (!net) {
        return;
    }

    if (name == "button_1_off") {
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        net->RequestBattleUser(0);
    } else if (name == "button_2_off") {
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        net->RequestBattleClanRevenge();
    } else if (name == "button_3_off") {
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        net->RequestBattleBossRaid();
    } else if (name == "button_info") {
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        setWindowListInfo();
    } else if (name == "button_arrayl") {
        // From here on no sound is played at this level. The handlers do that themselves, so a
        // press that fails their checks need not sound like an accepted one.
        touchRefresh();
    } else if (name == "Button_att") {
        touchAttack(sender);
    } else if (name == "button_mon_kk") {
        touchLeader(sender);
    } else if (name == "btton_recon") {
        touchReconnaissance(sender);
    }
}

// ---------------------------------------------------------------------------
// The info window

void CGameBattleOpponentList::setWindowListInfo()
{
    // The same spec serves to open, close and finish the window, so getInfoPopup must give the
    // same answer throughout the window's life.
    CTouchGroup* window = CPopupWindow::open(getInfoPopup());
    if (!window) {
        return;
    }
    CPopupWindow::setLabel(window, "name1", getUiText(28));
    CPopupWindow::setLabel(window, "name2", getUiText(28));
    CPopupWindow::setLabel(window, "expl_txt", getUiText(29));
    CPopupWindow::wireButton(window, "close_button", this, &CGameBattleOpponentList::touchListInfo);
}

void CGameBattleOpponentList::touchListInfo(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    if (CPopupWindow::isNamed(sender, "close_button")) {
        CPopupWindow::accept();
        setCloseListInfo();
    }
}

void CGameBattleOpponentList::setCloseListInfo()
{
    // Closing takes two steps: this starts it and names cbCloseListInfo as the callback, which
    // then finishes the popup.
    CPopupWindow::close(getInfoPopup(), this, &CGameBattleOpponentList::cbCloseListInfo);
}

void CGameBattleOpponentList::cbCloseListInfo(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::finish(getInfoPopup(), false, nullptr);
}
