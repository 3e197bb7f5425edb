/*
 * Shows a player's profile as an overlay in a scrolling list and handles its buttons.
 * setDisplayFrame makes the list, and the other builders add their panels to its container at the
 * y they are given, each doing nothing without it. init records the screen underneath as the
 * parent run position, and the back button returns to it after removing the overlay. The back key
 * goes through the same touchEvent as the button, so both close the profile in one way. The scout,
 * attack and revenge requests use m_TargetUid, which must hold the shown player before a press.
 */
#include "battle/CGameUserInformation.h"

#include "app/CGameApp.h"
#include "platform/base/CRef.h"
#include "kit/CGameSound.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CPopupWindow.h"
#include "main/CRunPosition.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CTouchGroup.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using Widgets = CWidgetSetter;

const int kPortuguese = 10;
const int64_t kTermValueCap = 9999999;

// The back key presses "button_back" while the profile accepts touches.
const bool s_isBackKeyRegistered =
    CRunPosition::registerRule(CGameUserInformation::kRunPosition, [](CGameMain* main) {
        // touchEvent clears m_OverlayHost when the profile closes, so a set host is the sign that
        // it is open; the screen pointer is used just in that case.
        CGameUserInformation* screen = main && main->m_OverlayHost ? main->m_GameUserInformation : nullptr;
        CTouchGroup* info = screen ? screen->getInfo() : nullptr;
        CWidget* back = info && info->isTouchEnabled() ? info->getWidgetByName("button_back") : nullptr;
        if (!back) {
            return;
        }
        // Closing takes the overlay host out of the tree, which can drop the last reference to the
        // screen while its own method is still running. This holder keeps it alive until the press
        // is done.
        CRefHolder<CGameUserInformation> keep(screen);
        screen->setTouchCanceled(false);
        screen->touchEvent(back, CTouchEventType::ENDED);
    });

// A tag of base + id when it fits, else none.
int childTag(int base, int id)
{
    // Added in 64 bits, since an id near the integer limit would overflow before the range test
    // could catch it.
    const int64_t tag = static_cast<int64_t>(base) + id;
    // With a base of 100, id 7 gives 107 and id -150 gives -1. Callers take -1 as "can't be looked
    // up by tag".
    return tag >= 0 && tag <= INT32_MAX ? static_cast<int>(tag) : -1;
}

} // namespace

CGameUserInformation* CGameUserInformation::create()
{
    return vcCreate<CGameUserInformation>();
}

// The run position is set in init: its parent is the screen underneath.
CGameUserInformation::CGameUserInformation() : CGameListScreen(0) {}

CGameUserInformation::~CGameUserInformation() = default;

bool CGameUserInformation::init()
{
    if (!CGameListScreen::init()) {
        return false;
    }
    (void)s_isBackKeyRegistered;
    if (CGameMain* main = CGameMain::getInstance()) {
        // Closing goes back to the screen it was opened from.
        main->setRunPosition(kRunPosition, main->getRunPosition());
    }
    m_ParentScreen = nullptr;
    return true;
}

void CGameUserInformation::onExit()
{
    CGameListScreen::onExit();
    // With the arrays empty, the next setItem with a valid index finds a size that differs from
    // its count and allocates them anew.
    m_ItemKind.clear();
    m_ItemName.clear();
    m_ItemText.clear();
    m_ItemValue.clear();
    m_ItemValue64.clear();
    m_ItemValue2.clear();
    m_ItemValue3.clear();
    m_ParentScreen = nullptr;
}

// Gives the share of wins with one decimal: 7 wins and 3 losses give "70.0%", 2 and 1 give
// "66.7%". A player without battles gets "0.0%" from the early return, which also avoids a
// division by zero.
std::string CGameUserInformation::getWinRateText(int64_t wins, int64_t losses)
{
    const int64_t total = wins + losses;
    if (total == 0) {
        return "0.0%";
    }
    const float rate = static_cast<float>(wins) * 100.0f / static_cast<float>(total);
    char text[48];
    std::snprintf(text, sizeof(text), "%.1f%%", static_cast<double>(rate));
    return text;
}

// ---------------------------------------------------------------------------
// Building

void CGameUserInformation::setDisplayFrame()
{
    const CSize win = CDirector::getInstance()->getWinSize();
    addList(CSize(win.width, getContentSize().height));
}

void CGameUserInformation::setTitle(int y)
{
    if (!m_ListContainer) {
        return;
    }
    if (CTouchGroup* title = Widgets::loadGroup(kTitleLayout)) {
        title->setPosition(0, static_cast<float>(y) - 52);
        m_ListContainer->addChild(title, 11, kTitleTag);
    }
    if (CSprite* background = CSprite::create("img/Common/dot_battleresult.png")) {
        background->setAnchorPoint(CPoint(0, 0));
        // The picture starts 1000 below the container and is stretched to the container's height
        // plus 1000, so it also covers the space under the list's end. For a container 2000 high
        // and a picture 10 high the vertical scale is 300. Its z-order of 5 keeps it behind the
        // panels at 10 and 11.
        background->setPosition(0, -1000);
        const CSize size = background->getContentSize();
        // An empty picture would make the scales divide by zero.
        if (size.width > 0 && size.height > 0) {
            background->setScaleX(640 / size.width);
            background->setScaleY((m_ListContainer->getContentSize().height + 1000) / size.height);
        }
        m_ListContainer->addChild(background, 5);
    }
}

void CGameUserInformation::setUserInfo(int y, int statPoint, int statHp, int statEnergy, int statPower,
                                       int statAttack, int statDefense, int midx, int grade, int imageGrade,
                                       int imageIndex, int clanIdx, int clanGrade, int clanIcon, const char* clanName,
                                       int hunting, int attWin, int attLose, int defWin, int defLose,
                                       const char* userName, int userLevel, int userHonor)
{
    // Stored before the checks, so the stats are kept even if the panel can't be built.
    m_StatPoint = statPoint;
    m_StatHp = statHp;
    m_StatEnergy = statEnergy;
    m_StatPower = statPower;
    m_StatAttack = statAttack;
    m_StatDefense = statDefense;
    if (!m_ListContainer) {
        return;
    }
    CTouchGroup* info = Widgets::loadGroup(kInfoLayout);
    if (!info) {
        return;
    }
    info->setPosition(0, static_cast<float>(y) - 482);
    // The old panel goes after the new one has loaded: a failed load leaves the old one standing,
    // and a second call replaces it instead of stacking two under one tag, which getInfo relies
    // on.
    m_ListContainer->removeChildByTag(kInfoTag);
    m_ListContainer->addChild(info, 10, kInfoTag);

    Widgets::setText(info, "record_txt", getUiText(5));
    Widgets::setText(info, "record_txt_0", getUiText(5));
    Widgets::setText(info, "achv_txt", getUiText(6));
    Widgets::setText(info, "achv_txt_0", getUiText(6));
    Widgets::setText(info, "huntcpm_txt", CUtility::formatServerText(getUiText(15), CUtility::getCommaNumber(hunting)));
    Widgets::setText(info, "battle_rc", getUiText(16));
    Widgets::setText(info, "attack_rc", getUiText(17));
    Widgets::setText(info, "defenc_rc", getUiText(18));

    // Sums in 64 bits: the server's counts may be anything.
    const int64_t wins = static_cast<int64_t>(attWin) + defWin;
    const int64_t losses = static_cast<int64_t>(attLose) + defLose;
    // Texts 19 and 20 serve as the win and loss formats for the total, attack and defence lines
    // alike. Attacks of 10 to 3 and defences of 5 to 2 give a total of 15 to 5 and "75.0%".
    Widgets::setText(info, "btt_win_num", CUtility::formatServerText(getUiText(19), static_cast<long long>(wins)));
    Widgets::setText(info, "btt_lose_num", CUtility::formatServerText(getUiText(20), static_cast<long long>(losses)));
    Widgets::setText(info, "btt_percent", getWinRateText(wins, losses).c_str());
    Widgets::setText(info, "att_win_num", CUtility::formatServerText(getUiText(19), attWin));
    Widgets::setText(info, "att_lose_num", CUtility::formatServerText(getUiText(20), attLose));
    Widgets::setText(info, "att_percent", getWinRateText(attWin, attLose).c_str());
    Widgets::setText(info, "def_win_num", CUtility::formatServerText(getUiText(19), defWin));
    Widgets::setText(info, "def_lose_num", CUtility::formatServerText(getUiText(20), defLose));
    Widgets::setText(info, "def_percent", getWinRateText(defWin, defLose).c_str());

    Widgets::setText(info, "id", userName);
    char text[64];
    std::snprintf(text, sizeof(text), CUtility::getCurrentLanguage() == kPortuguese ? "Nv.%d" : "Lv.%d", userLevel);
    Widgets::setText(info, "lv_delete", text);
    // Without a leader monster the button keeps the picture of its layout.
    if (midx > 0) {
        std::snprintf(text, sizeof(text), "monster/icon/n_%d_%02d.png", imageGrade, imageIndex);
        if (auto* leader = info->getWidgetByName<CButton>("monster")) {
            leader->loadTextures(text, text, text);
        }
    }
    // The stars shown are one fewer than the grade: grade 1 shows none, grade 3 shows stars 1 and
    // 2, and grade 6 or more shows all five.
    for (int star = 1; star <= 5; ++star) {
        char name[16];
        std::snprintf(name, sizeof(name), "star_kk0%d", star);
        Widgets::setVisible(info, name, star < grade);
    }
    Widgets::setText(info, "tro_num", CUtility::getCommaNumber(userHonor));
    std::snprintf(text, sizeof(text), "img/Medal/%02d.png", CUtility::getMedalIndex(userHonor));
    Widgets::setImage(info, "tro_icon", text);

    // A clan index below 1 means no clan: the name becomes "-", the grade is hidden and the mark
    // isn't loaded. A clan whose name is null also shows "-".
    const bool hasClan = clanIdx >= 1;
    Widgets::setText(info, "clanname_txt", CUtility::formatServerText(getUiText(0), hasClan && clanName ? clanName : "-"));
    if (hasClan) {
        // Icons count from 0 but their files from 1, so icon 0 loads coat_of_arms01.png. The sum
        // is made in 64 bits so that the largest icon value can't overflow.
        const int64_t icon = static_cast<int64_t>(clanIcon) + 1;
        std::snprintf(text, sizeof(text), "uieditor/ar_clma/coat_of_arms%02lld.png", static_cast<long long>(icon));
        Widgets::setImage(info, "clan_mark", text);
        // The grade names are texts 1 to 3.
        Widgets::setText(info, "grade_txt", clanGrade >= 1 && clanGrade <= 3 ? getUiText(clanGrade) : "");
    }
    Widgets::setVisible(info, "grade_txt", hasClan);

    Widgets::setText(info, "back_txt", getUiText(43));
    Widgets::setText(info, "scout_txt", getUiText(44));
    Widgets::setText(info, "attack_txt", getUiText(45));
    for (const char* name : {"button_back", "button_scout", "button_attack"}) {
        if (CWidget* button = info->getWidgetByName(name)) {
            button->setPressedActionEnabled(true);
            button->setTouchEnabled(true);
            button->addTouchEventListener(this, &CGameUserInformation::touchEvent);
        }
    }
}

// Adds one achievement row with its top edge at y, kAchievementHeight high. Calling it again with
// the same id replaces the row, provided the id gives a valid tag.
void CGameUserInformation::setAchievement(int y, int id, int /*idx*/, const char* title, const char* comment,
                                          int gradeNow, int /*gradeTarget*/, int /*gradeReward*/, int64_t termValue,
                                          int64_t termTarget, int /*rewardGem*/, int gradeCount)
{
    if (!m_ListContainer) {
        return;
    }
    CTouchGroup* row = Widgets::loadGroup(kAchievementLayout);
    if (!row) {
        return;
    }
    row->setPosition(0, static_cast<float>(y) - kAchievementHeight);
    const int tag = childTag(kAchievementTagBase, id);
    // Without a valid tag there is no earlier row to look for. The new row is still added and
    // visible, but getAchievement can't return it.
    if (tag >= 0) {
        m_ListContainer->removeChildByTag(tag);
    }
    m_ListContainer->addChild(row, 11, tag);
    if (CUtility::getCurrentLanguage() == kPortuguese) {
        Widgets::setImage(row, "compl_ic", "localization/portuguese/complete_ic.png");
    }
    for (int star = 1; star <= 5; ++star) {
        char name[24];
        std::snprintf(name, sizeof(name), "star_achon_0%d", star);
        // Lit stars show the grades reached and backgrounds the grades that exist. With gradeNow 2
        // and gradeCount 4, stars 1 and 2 are lit over backgrounds 1 to 4. Unlike the monster's
        // stars, the number lit equals the grade, up to five.
        Widgets::setVisible(row, name, star - 1 < gradeNow);
        std::snprintf(name, sizeof(name), "star_bg%d", star);
        Widgets::setVisible(row, name, star - 1 < gradeCount);
    }
    Widgets::setText(row, "title_txt", title);
    // The cap applies to the printed number and not to the gauge: 12000000 of 20000000 prints as
    // 9999999 while the gauge stands at 0.6.
    Widgets::setText(row, "exp_num_1", CUtility::getCommaNumber(std::min(termValue, kTermValueCap)));
    Widgets::setText(row, "exp_num_2", CUtility::getCommaNumber(termTarget));
    if (CWidget* gauge = row->getWidgetByName("gage")) {
        // A target of zero or less can't be divided by, so the gauge is then full if there is
        // progress and empty if there is none. The clamp below keeps it from growing past its
        // frame or turning negative.
        double fill = termTarget > 0 ? static_cast<double>(termValue) / static_cast<double>(termTarget) : 0.0;
        if (termTarget <= 0 && termValue > 0) {
            fill = 1.0;
        }
        gauge->setScaleX(static_cast<float>(std::max(0.0, std::min(1.0, fill))));
    }
    // The comment is itself the format text, and the target is filled into it.
    Widgets::setText(row, "require_txt", CUtility::formatServerText(comment, CUtility::getCommaNumber(termTarget)));
    Widgets::setVisible(row, "complete_g", gradeNow >= gradeCount);
}

// Keeps one item's values and draws its cell. The index is its place in the arrays and the column
// its place across, in steps of 128: column 2 with y at 500 puts the cell at 256, 372.
void CGameUserInformation::setItem(int y, int column, int index, int kind, const char* name, const char* text,
                                   int value, int64_t value64, int value2, int value3, int count)
{
    if (index < 0 || index >= count || !m_ListContainer) {
        return;
    }
    const size_t size = static_cast<size_t>(count);
    // A count that differs from the present size wipes what was stored, so all calls for one list
    // must pass the same count. It also makes the arrays on the first call.
    if (m_ItemKind.size() != size) {
        m_ItemKind.assign(size, 0);
        m_ItemName.assign(size, std::string());
        m_ItemText.assign(size, std::string());
        m_ItemValue.assign(size, 0);
        m_ItemValue64.assign(size, 0);
        m_ItemValue2.assign(size, 0);
        m_ItemValue3.assign(size, 0);
    }
    m_ItemKind[index] = kind;
    m_ItemName[index] = name ? name : "";
    m_ItemText[index] = text ? text : "";
    m_ItemValue[index] = value;
    m_ItemValue64[index] = value64;
    m_ItemValue2[index] = value2;
    m_ItemValue3[index] = value3;
    CTouchGroup* row = Widgets::loadGroup(kItemLayout);
    if (!row) {
        return;
    }
    row->setPosition(static_cast<float>(column) * 128, static_cast<float>(y) - 128);
    m_ListContainer->addChild(row, 11, childTag(kItemTagBase, index));
    Widgets::setText(row, "item_name", name);
    // The amount shown is value64; the other values are just stored.
    Widgets::setText(row, "item_num", CUtility::getCommaNumber(value64));
    char file[48];
    std::snprintf(file, sizeof(file), "uieditor/ar_item/item%02d.png", kind);
    Widgets::setImage(row, "item_pic", file);
}

// Here y is the position itself, while the other builders take a top edge and subtract the height
// of their panel.
void CGameUserInformation::setItemTitle(int y)
{
    if (!m_ListContainer) {
        return;
    }
    if (CTouchGroup* title = Widgets::loadGroup(kItemTitleLayout)) {
        title->setPosition(0, static_cast<float>(y));
        m_ListContainer->addChild(title, 11);
        Widgets::setText(title, "title_txt", getUiText(7));
    }
}

// Null until setUserInfo has built the panel; the back key then does nothing.
CTouchGroup* CGameUserInformation::getInfo() const
{
    return m_ListContainer ? dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kInfoTag)) : nullptr;
}

// Null for a row that wasn't built and for an id whose tag doesn't fit.
CTouchGroup* CGameUserInformation::getAchievement(int id) const
{
    const int tag = childTag(kAchievementTagBase, id);
    return m_ListContainer && tag >= 0 ? dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(tag)) : nullptr;
}

// ---------------------------------------------------------------------------
// Touches

void CGameUserInformation::touchEvent(CRef* sender, CTouchEventType type)
{
    // Called for every phase of the touch, before the test below drops those that aren't a press.
    CPopupWindow::isPressed(sender, type);
    auto* widget = dynamic_cast<CWidget*>(sender);
    CGameMain* main = CGameMain::getInstance();
    if (!widget || !main || !isPress(sender, type)) {
        return;
    }

    const std::string name = widget->getName();
    CNetworkManager* net = CGameApp::getNetworkManager();
    CUserInfo* info = main->m_UserInfo;
    if (name == "button_back") {
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        // Removing the host can release this screen, and the code after it still runs inside one
        // of its methods.
        CRefHolder<CGameUserInformation> keep(this);
        if (main->m_OverlayHost) {
            main->m_OverlayHost->removeFromParent();
            // Cleared along with the removal, because the back key's rule reads a set host as an
            // open profile.
            main->m_OverlayHost = nullptr;
        }
        // Goes back to the position that init stored as the parent.
        main->setRunPosition(main->getRunPositionParent(), 0);
        main->setTouch(true);
    } else if (name == "button_scout") {
        // A profile opened with this parent kind refuses both scouting and attacking: the player
        // hears the error sound and sees text 76 or 77, and no request is sent.
        if (m_ParentKind == kParentRefused) {
            CGameSound::playEFF(CPopupWindow::kErrorSound);
            main->setOneTimeMessage(getUiText(76));
        } else if (net) {
            CGameSound::playEFF(CPopupWindow::kButtonSound);
            net->RequestBattleReconnaissanceQuestion(m_TargetUid);
        }
    } else if (name == "button_attack") {
        if (m_ParentKind == kParentRefused) {
            CGameSound::playEFF(CPopupWindow::kErrorSound);
            // An attack needs at least one point of power. At zero the player is asked about going
            // to the shop instead, and without user data the press does nothing.
            main->setOneTimeMessage(getUiText(77));
        } else if (info && info->power > 0) {
            if (net) {
                CGameSound::playEFF(CPopupWindow::kButtonSound);
                net->RequestBattleUserAttack(m_TargetUid, 0, 0);
            }
        } else if (info) {
            CGameSound::playEFF(CPopupWindow::kErrorSound);
            main->setWindowGotoShopQuestion(info->getText(99), info->getText(100), 1, 133, nullptr,
                                            static_cast<CRef*>(nullptr), std::function<void()>());
        }
    } else if (name == "button_revenge") {
        // Sent whatever the parent kind or the player's power, unlike an attack.
        if (net) {
            CGameSound::playEFF(CPopupWindow::kButtonSound);
            net->RequestBattleUserSetClanRevenge(m_TargetUid);
        }
    }
}
