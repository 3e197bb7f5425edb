#include "battle/CGameBattleClanRevenge.h"

#include "app/CGameApp.h"
#include "battle/CGameBattleWidgets.h"
#include "platform/base/CClock.h"
#include "kit/CDragList.h"
#include "kit/CGameSound.h"
#include "kit/CMonsterTable.h"
#include "kit/CUtility.h"
#include "main/CGameMain.h"
#include "main/CPopupWindow.h"
#include "main/CRunPosition.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CTouchGroup.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace {

using Widgets = CGameBattleWidgets;

const int kPortuguese = 10;

const CPopupSpec kInfoPopup = {CGameBattleClanRevenge::kInfoLayout,    388, CGameBattleClanRevenge::kInfoWindowTag,
                               CGameBattleClanRevenge::kInfoDimTag,    CGameBattleClanRevenge::kInfoRunPosition,
                               false,                           CGameBattleClanRevenge::kRunPosition};

// The back key on the info window presses its close button.
const bool s_isInfoRowRegistered =
    CRunPosition::registerPopup(CGameBattleClanRevenge::kInfoRunPosition, CGameBattleClanRevenge::kInfoWindowTag, "close_button");

CUserInfo* userInfo()
{
    CGameMain* main = CGameMain::getInstance();
    return main ? main->m_UserInfo : nullptr;
}

CNetworkManager* network()
{
    CGameApp* app = CGameApp::getInstance();
    return app ? app->m_NetworkManager : nullptr;
}

bool isRowButton(const std::string& name)
{
    return name == "button_mon_kk" || name == "Button_att" || name == "btton_recon";
}

} // namespace

CGameBattleClanRevenge* CGameBattleClanRevenge::create()
{
    return vcCreate<CGameBattleClanRevenge>();
}

CGameBattleClanRevenge::CGameBattleClanRevenge() = default;

CGameBattleClanRevenge::~CGameBattleClanRevenge() = default;

bool CGameBattleClanRevenge::init()
{
    if (!CLayer::init()) {
        return false;
    }
    (void)s_isInfoRowRegistered;
    if (CGameMain* main = CGameMain::getInstance()) {
        main->setRunPosition(kRunPosition, 0);
    }
    m_Texts.assign(kTextCount, std::string());
    return true;
}

void CGameBattleClanRevenge::onExit()
{
    m_Texts.assign(kTextCount, std::string());
    m_RowUid.clear();
    m_RowName.clear();
    m_RowLevel.clear();
    m_RowHonor.clear();
    m_RowCount = 0;
    CLayer::onExit();
}

void CGameBattleClanRevenge::setUiText(const char* const* texts)
{
    m_Texts.assign(kTextCount, std::string());
    for (int i = 0; texts && i < kTextCount; ++i) {
        m_Texts[i] = texts[i] ? texts[i] : "";
    }
}

const char* CGameBattleClanRevenge::getUiText(int index) const
{
    return index >= 0 && index < static_cast<int>(m_Texts.size()) ? m_Texts[index].c_str() : "";
}

std::string CGameBattleClanRevenge::getCapacityText(int64_t shown, int64_t capacity)
{
    std::string text = CUtility::getCommaNumber(shown);
    text += "/";
    text += CUtility::getCommaNumber(capacity);
    return text;
}

// ---------------------------------------------------------------------------
// Building

void CGameBattleClanRevenge::setDisplayFrame()
{
    const float height = getContentSize().height;
    const CSize win = CDirector::getInstance()->getWinSize();
    if (CTouchGroup* tabs = Widgets::loadGroup(kTabLayout)) {
        tabs->setPosition(0, height - 103);
        addChild(tabs, 10, kLayoutTag);
        if (CUtility::getCurrentLanguage() == kPortuguese) {
            if (auto* title = tabs->getWidgetByName<CImageView>("title_img")) {
                title->loadTexture("localization/portuguese/t_battle.png");
            }
        }
        Widgets::setShown(tabs, "button_2_on", true);
        Widgets::setShown(tabs, "button_2_off", false);
        Widgets::setShown(tabs, "button_1_on", false);
        Widgets::setShown(tabs, "button_3_on", false);
        Widgets::setLive(tabs, "button_1_off", this);
        Widgets::setLive(tabs, "button_3_off", this);
        const char* const captions[3][3] = {{"button_1_txt", "button_1_txt_0", "button_1_off_txt"},
                                            {"button_2_txt", "button_2_txt_0", "button_2_off_txt"},
                                            {"button_3_txt", "button_3_txt_0", "button_3_off_txt"}};
        for (int tab = 0; tab < 3; ++tab) {
            for (const char* name : captions[tab]) {
                Widgets::setText(tabs, name, getUiText(tab));
            }
        }
    }
    m_ListContainer = CLayer::create();
    m_ListView = CDragList::create(CSize(win.width, height - 57), m_ListContainer);
    if (m_ListView) {
        m_ListView->setAnchorPoint(CPoint(0, 0));
        m_ListView->setPosition(0, 0);
        m_ListView->setDirection(CScrollViewDirection::VERTICAL);
        m_ListView->setBounceable(true);
        addChild(m_ListView, 5);
    }
}

void CGameBattleClanRevenge::setGameContents()
{
    if (!m_ListContainer) {
        return;
    }
    CTouchGroup* header = Widgets::loadGroup(kHeaderLayout);
    if (!header) {
        return;
    }
    header->setPosition(0, m_ListContainer->getContentSize().height - 131 - 46);
    m_ListContainer->addChild(header, 1, kLayoutTag);
    Widgets::setText(header, "att_po_txt", getUiText(4));
    Widgets::setText(header, "battle_po_txt", getUiText(5));
    Widgets::setText(header, "battlelist_txt01", getUiText(6));
    Widgets::setText(header, "battlelist_txt02", getUiText(6));
    Widgets::setText(header, "arrayl_txt", getUiText(27));

    const CUserInfo* info = userInfo();
    const int64_t level = info ? info->level : 0;
    const int64_t uniqueCapacity = 5 * static_cast<int64_t>(m_BuildingMonsterCount) + 25;
    const int64_t normalCapacity = static_cast<int64_t>(m_ItemMonsterCount) + 10 * level;
    const int64_t guildCapacity = 10 * static_cast<int64_t>(m_BuildingGuildCount);
    Widgets::setText(header, "att_po_num_1",
            getCapacityText(std::min<int64_t>(m_CountMonsterUnique, uniqueCapacity), uniqueCapacity).c_str());
    Widgets::setText(header, "battle_po_num_1",
            getCapacityText(std::min<int64_t>(m_CountMonsterNormal, normalCapacity), normalCapacity).c_str());
    Widgets::setText(header, "battle_po_num_2",
            getCapacityText(std::min<int64_t>(m_CountMonsterGuild, guildCapacity), guildCapacity).c_str());
    // This list has no refresh.
    if (CWidget* refresh = header->getWidgetByName("button_arrayl")) {
        refresh->setVisible(false);
    }
    if (CWidget* info = header->getWidgetByName("button_info")) {
        info->setTouchEnabled(true);
        info->addTouchEventListener(this, &CGameBattleClanRevenge::touchEvent);
    }
}

void CGameBattleClanRevenge::setRowCount(int count)
{
    m_RowCount = std::max(count, 0);
    m_RowUid.assign(static_cast<size_t>(m_RowCount), 0);
    m_RowName.assign(static_cast<size_t>(m_RowCount), std::string());
    m_RowLevel.assign(static_cast<size_t>(m_RowCount), 0);
    m_RowHonor.assign(static_cast<size_t>(m_RowCount), 0);
}

void CGameBattleClanRevenge::setBattleUser(float y, int id, int uid, const char* name, int level, int honor, int leaderKind)
{
    if (!m_ListContainer) {
        return;
    }
    // A row the reply numbers outside the list is drawn but not kept: its
    // buttons find no row and do nothing.
    const bool isKept = id >= 0 && id < m_RowCount;
    if (isKept) {
        m_RowUid[id] = uid;
        m_RowName[id] = name ? name : "";
        m_RowLevel[id] = level;
        m_RowHonor[id] = honor;
    }

    CTouchGroup* row = Widgets::loadGroup(kRowLayout);
    if (!row) {
        return;
    }
    row->setPosition(0, y - kRowHeight);
    const int64_t tag = static_cast<int64_t>(kRowTagBase) + id;
    const int rowTag = tag >= 0 && tag <= INT32_MAX ? static_cast<int>(tag) : -1;
    if (rowTag >= 0) {
        m_ListContainer->removeChildByTag(rowTag);
    }
    m_ListContainer->addChild(row, 10, rowTag);
    if (CUtility::getCurrentLanguage() == kPortuguese) {
        if (auto* icon = row->getWidgetByName<CImageView>("icon_lv")) {
            icon->loadTexture("localization/portuguese/level_2.png");
        }
    }

    Widgets::setText(row, "att_txt", getUiText(7));
    Widgets::setText(row, "recon_txt", getUiText(8));
    Widgets::setText(row, "btkk_name", name);
    char number[32];
    std::snprintf(number, sizeof(number), "%d", level);
    Widgets::setText(row, "lv_num", number);
    Widgets::setText(row, "trop_num", CUtility::getCommaNumber(honor));
    if (auto* medal = row->getWidgetByName<CImageView>("icon_trop")) {
        char file[48];
        std::snprintf(file, sizeof(file), "img/Medal/%02d.png", CUtility::getMedalIndex(honor));
        medal->loadTexture(file);
    }
    if (auto* leader = row->getWidgetByName<CButton>("button_mon_kk")) {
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
        if (CWidget* widget = row->getWidgetByName(starName)) {
            widget->setVisible(leaderKind >= 1 && CMonsterTable::isStarShown(leaderKind, star));
        }
    }
    for (const char* button : {"button_mon_kk", "Button_att", "btton_recon"}) {
        Widgets::setLive(row, button, this);
    }
}

CTouchGroup* CGameBattleClanRevenge::getHeader() const
{
    return m_ListContainer ? dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kLayoutTag)) : nullptr;
}

CTouchGroup* CGameBattleClanRevenge::getRow(int id) const
{
    return m_ListContainer ? dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kRowTagBase + id)) : nullptr;
}

// ---------------------------------------------------------------------------
// Touches

int CGameBattleClanRevenge::getRowOf(CRef* sender) const
{
    for (CNode* node = dynamic_cast<CNode*>(sender); node; node = node->getParent()) {
        if (dynamic_cast<CTouchGroup*>(node) && node->getParent() == m_ListContainer) {
            const int row = node->getTag() - kRowTagBase;
            return row >= 0 && row < m_RowCount ? row : -1;
        }
    }
    return -1;
}

bool CGameBattleClanRevenge::checkPower() const
{
    CGameMain* main = CGameMain::getInstance();
    const CUserInfo* info = main ? main->m_UserInfo : nullptr;
    if (!main || !info) {
        return false;
    }
    if (info->power <= 0) {
        CGameSound::playEFF(CPopupWindow::kErrorSound);
        main->setWindowGotoShopQuestion(info->getText(99), info->getText(100), 1, 133, nullptr,
                                        static_cast<CRef*>(nullptr), std::function<void()>());
        return false;
    }
    return true;
}

void CGameBattleClanRevenge::touchEvent(CRef* sender, CTouchEventType type)
{
    CPopupWindow::isPressed(sender, type);
    auto* widget = dynamic_cast<CWidget*>(sender);
    CGameMain* main = CGameMain::getInstance();
    if (!widget || !main) {
        return;
    }
    const std::string name = widget->getName();

    if (isRowButton(name) && m_ListView) {
        bool press = false;
        switch (type) {
        case CTouchEventType::BEGAN:
            m_ListView->beginTouch(widget->getTouchStartPos());
            break;
        case CTouchEventType::MOVED:
            m_ListView->moveTouch(widget->getTouchMovePos());
            break;
        case CTouchEventType::ENDED:
        case CTouchEventType::CANCELED:
            press = m_ListView->endTouch() && type == CTouchEventType::ENDED;
            break;
        }
        m_isDragging = m_ListView->m_isDragging;
        m_isDragBlocked = m_ListView->m_isDragBlocked;
        m_DragPoint = m_ListView->m_DragPoint;
        if (!press) {
            return;
        }
    } else if (type != CTouchEventType::ENDED) {
        return;
    }

    CNetworkManager* net = network();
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
    } else if (name == "Button_att") {
        const int row = getRowOf(sender);
        if (row < 0) {
            return;
        }
        m_SelectedRow = row;
        if (!checkPower()) {
            return;
        }
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        net->RequestBattleUserAttack(m_RowUid[row], 0, 1);
    } else if (name == "btton_recon") {
        const int row = getRowOf(sender);
        if (row < 0) {
            return;
        }
        m_SelectedRow = row;
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        net->RequestBattleReconnaissanceQuestion(m_RowUid[row]);
    }
    // "button_mon_kk" and any other name: nothing on this screen.
}

// ---------------------------------------------------------------------------
// The info window

void CGameBattleClanRevenge::setWindowListInfo()
{
    CTouchGroup* window = CPopupWindow::open(kInfoPopup);
    if (!window) {
        return;
    }
    CPopupWindow::setLabel(window, "name1", getUiText(28));
    CPopupWindow::setLabel(window, "name2", getUiText(28));
    CPopupWindow::setLabel(window, "expl_txt", getUiText(29));
    CPopupWindow::wireButton(window, "close_button", this, &CGameBattleClanRevenge::touchListInfo);
}

void CGameBattleClanRevenge::touchListInfo(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    if (CPopupWindow::isNamed(sender, "close_button")) {
        CPopupWindow::accept();
        setCloseListInfo();
    }
}

void CGameBattleClanRevenge::setCloseListInfo()
{
    CPopupWindow::close(kInfoPopup, this, &CGameBattleClanRevenge::cbCloseListInfo);
}

void CGameBattleClanRevenge::cbCloseListInfo(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::finish(kInfoPopup, false, nullptr);
}
