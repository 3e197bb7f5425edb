// CGameMain: scouting an opponent before an attack. The question window
// tells how many scouting items the player owns and offers two kinds of
// scouting; with an item, either asks the server for a comparison, which the
// result window shows side by side with a win chance and a button to attack
// at once. Without an item the go-to-shop question offers some.
#include "main/CGameMain.h"

#include "app/CGameApp.h"
#include "kit/CGameSound.h"
#include "kit/CUtility.h"
#include "main/CPopupWindow.h"
#include "main/CReconnaissance.h"
#include "net/CUserInfo.h"
#include "platform/ui/CTouchGroup.h"

#include <cstdio>

namespace {

// Each position is used twice, in the window's spec and in its registerPopup call, and the two
// uses have to agree. It must also differ from the positions of other registered popups, such as
// 13 for the recovery window.
const int kQuestionPosition = 7;
const int kResultPosition = 8;

// The same spec goes to getWindow, open, close, remove and restoreRunPosition, so all of these
// calls address the same window.
const CPopupSpec kQuestion = {
    "uieditor/infoUi_ww_scout.json",  427,  CGameMain::kReconnaissanceQuestionWindowTag,
    CGameMain::kReconnaissanceQuestionDimTag, kQuestionPosition, true, 0,
};
const CPopupSpec kResult = {
    "uieditor/infoUi_ww_scout_result.json", 541,  CGameMain::kReconnaissanceResultWindowTag,
    CGameMain::kReconnaissanceResultDimTag, kResultPosition, true, 0,
};

// The bool exists so that registerPopup runs during static initialization. The button name and
// handler repeat the pair wired when the window opens, so renaming either means changing both
// places.
const bool s_isQuestionRowRegistered =
    CRunPosition::registerPopup(kQuestionPosition, CGameMain::kReconnaissanceQuestionWindowTag, "close_button",
                                &CGameMain::touchReconnaissanceQuestion);
const bool s_isResultRowRegistered =
    CRunPosition::registerPopup(kResultPosition, CGameMain::kReconnaissanceResultWindowTag, "close_button",
                                &CGameMain::touchReconnaissanceResult);

// Global texts.
const int kQuestionFirstText = 68;  // 68..74: the question window
// The first text is the title and the ten after it are the captions, so 75 + 10 ends the range at
// 85.
const int kResultFirstText = 75;    // 75..85: the result window
const int kNoItemTitleText = 86;
const int kNoItemText = 87;
const int kNoPowerTitleText = 99;
const int kNoPowerText = 100;

// Where the go-to-shop question sends a player without items or power.
const int kScoutingItemShopPage = 0;
const int kScoutingItem = 51;
const int kPowerItemShopPage = 1;
const int kPowerItem = 133;

// Before the user info exists the result is an empty string, so labels and the shop question still
// get a valid pointer.
const char* globalText(const CGameMain* main, int item)
{
    return main->m_UserInfo ? main->m_UserInfo->getText(item) : "";
}

} // namespace

// ---------------------------------------------------------------------------
// The question

void CGameMain::setWindowReconnaissanceQuestion(int target, int itemCount)
{
    // A repeated call leaves before the target and item count are overwritten, so the open window
    // keeps the opponent it was opened for.
    if (CPopupWindow::getWindow(kQuestion)) {
        return;
    }
    setTouch(false);
    // The target has to outlive this window: the scouting request reads it after the window is
    // removed, and the attack from the result window reads it again.
    m_ReconnaissanceTarget = target;
    // The touch handler tests this stored count, not a fresh one, and nothing here lowers it when
    // an item is used.
    m_ReconnaissanceItemCount = itemCount;
    CTouchGroup* window = CPopupWindow::open(kQuestion);
    if (!window) {
        setTouch(true);
        return;
    }
    m_isQuestionDiverted = false;
    // A choice of 0 means no scouting, so a close that comes without a press cannot repeat the
    // kind chosen last time.
    m_PopupChoice = 0;
    CPopupWindow::setLabel(window, "name1", globalText(this, kQuestionFirstText));
    CPopupWindow::setLabel(window, "name2", globalText(this, kQuestionFirstText));
    CPopupWindow::setLabel(window, "scout_txt", globalText(this, kQuestionFirstText + 1));
    CPopupWindow::setLabel(window, "item_name", globalText(this, kQuestionFirstText + 2));
    CPopupWindow::setLabel(window, "have_txt", globalText(this, kQuestionFirstText + 3));
    CPopupWindow::setLabel(window, "item_expl", globalText(this, kQuestionFirstText + 4));
    CPopupWindow::setLabel(window, "have_num", CUtility::getCommaNumber(itemCount));
    CPopupWindow::setLabel(window, "ds_txt", globalText(this, kQuestionFirstText + 5));
    CPopupWindow::setLabel(window, "as_txt", globalText(this, kQuestionFirstText + 6));
    CPopupWindow::wireButton(window, "close_button", this, &CGameMain::touchReconnaissanceQuestion);
    CPopupWindow::wireButton(window, "button_ds", this, &CGameMain::touchReconnaissanceQuestion);
    CPopupWindow::wireButton(window, "button_as", this, &CGameMain::touchReconnaissanceQuestion);
}

// Serves all three buttons. It only records the choice and starts the close; the request itself is
// sent from the closing callback, once the window is gone.
void CGameMain::touchReconnaissanceQuestion(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    // Here 0 stands for the close button, so neither scouting kind may have the value 0.
    int kind = 0;
    if (CPopupWindow::isNamed(sender, "button_ds")) {
        kind = CReconnaissance::kKindFirst;
    } else if (CPopupWindow::isNamed(sender, "button_as")) {
        kind = CReconnaissance::kKindSecond;
    } else if (!CPopupWindow::isNamed(sender, "close_button")) {
        return;
    }
    // An earlier press without an item may have left this set while the window stayed open. If it
    // were still set, a press on close would take the diverted path and return without unlocking
    // touches.
    m_isQuestionDiverted = false;
    setTouch(false);
    if (kind == 0) {
        m_PopupChoice = 0;
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        setCloseReconnaissanceQuestion();
        return;
    }
    if (m_ReconnaissanceItemCount > 0) {
        m_PopupChoice = kind;
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        setCloseReconnaissanceQuestion();
        return;
    }
    // No scouting item: the shop instead, over this window; going there
    // takes this window away, staying gives it its touches back.
    CGameSound::playEFF(CPopupWindow::kErrorSound);
    // Set before the shop question opens, because the callback handed to it below chooses its path
    // by this flag.
    m_isQuestionDiverted = true;
    setWindowGotoShopQuestion(globalText(this, kNoItemTitleText), globalText(this, kNoItemText),
                              kScoutingItemShopPage, kScoutingItem, CPopupWindow::getWindow(kQuestion), this,
                              &CGameMain::setCloseReconnaissanceQuestion);
}

void CGameMain::setCloseReconnaissanceQuestion()
{
    // On the way to the shop the window is removed at once instead of through CPopupWindow::close.
    // The callback ignores both arguments, so null is fine for them.
    if (m_isQuestionDiverted) {
        cbCloseReconnaissanceQuestion(nullptr, nullptr);
        return;
    }
    CPopupWindow::close(kQuestion, this, &CGameMain::cbCloseReconnaissanceQuestion);
}

void CGameMain::cbCloseReconnaissanceQuestion(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::remove(kQuestion);
    CPopupWindow::restoreRunPosition(kQuestion);
    if (m_isQuestionDiverted) {
        // The shop's reply gives the touches back.
        return;
    }
    CGameApp* app = CGameApp::getInstance();
    CNetworkManager* manager = app ? app->m_NetworkManager : nullptr;
    switch (m_PopupChoice) {
    case CReconnaissance::kKindFirst:
    case CReconnaissance::kKindSecond:
        if (manager) {
            // The request numbers the kinds one lower than the choice does: a choice of 2 is sent
            // as 1. Touches stay locked after sending, and m_PopupChoice keeps its value because
            // the win chance needs it later.
            manager->RequestBattleReconnaissanceResult(m_ReconnaissanceTarget, m_PopupChoice - 1);
            break;
        }
        // Nothing was sent, so no reply can end the lock and it is lifted here.
        setTouch(true);
        break;
    default:
        setTouch(true);
        break;
    }
}

// ---------------------------------------------------------------------------
// The result

void CGameMain::setWindowReconnaissanceResult(const char* attackName, int attackNormal, int attackUnique,
                                              int attackGuild, int attackItem, int attackStat,
                                              const char* defenseName, int defenseNormal, int defenseUnique,
                                              int defenseGuild, int defenseItem, int defenseStat)
{
    if (CPopupWindow::getWindow(kResult)) {
        return;
    }
    setTouch(false);
    // Both sides go through the same formula with the same argument order, which keeps the two
    // totals comparable. The raw item and stat values go in, and the bonuses shown in the window
    // come out.
    const CReconnaissance::CStrength attack =
        CReconnaissance::getStrength(attackNormal, attackUnique, attackGuild, attackItem, attackStat);
    const CReconnaissance::CStrength defense =
        CReconnaissance::getStrength(defenseNormal, defenseUnique, defenseGuild, defenseItem, defenseStat);
    // The scouting kind chosen in the question window also enters the chance, so m_PopupChoice
    // must not be changed between the request and this call.
    const int chance = CReconnaissance::getWinChance(attack.m_Total, defense.m_Total, m_PopupChoice);

    CTouchGroup* window = CPopupWindow::open(kResult);
    if (!window) {
        setTouch(true);
        return;
    }
    // This flag is shared with other popups, such as recovery and the roulette, so an old
    // confirmation has to be cleared or a close without a press could start an attack.
    m_isPopupConfirmed = false;
    if (CWidget* hidden = window->getWidgetByName("ab_le_num_0")) {
        hidden->setVisible(false);
    }
    if (CWidget* hidden = window->getWidgetByName("ab_ri_num_0")) {
        hidden->setVisible(false);
    }
    CPopupWindow::setLabel(window, "name1", globalText(this, kResultFirstText));
    CPopupWindow::setLabel(window, "name2", globalText(this, kResultFirstText));
    // The order here is the order of the global texts: "nt_att_txt" gets 76, "total_txt" at index
    // 6 gets 82 and "item_txt" at index 9 gets 85. Inserting or moving a name shifts the texts of
    // those after it.
    const char* const captions[] = {"nt_att_txt", "nt_shd_txt", "kkmon_txt", "nnmon_txt", "cl_txt",
                                    "ab_txt",     "total_txt",  "attpct_txt", "ds_txt",   "item_txt"};
    for (int i = 0; i < static_cast<int>(sizeof(captions) / sizeof(captions[0])); ++i) {
        CPopupWindow::setLabel(window, captions[i], globalText(this, kResultFirstText + 1 + i));
    }
    CPopupWindow::setLabel(window, "myname_txt", attackName ? attackName : "");
    CPopupWindow::setLabel(window, "otname_txt", defenseName ? defenseName : "");
    // Names with "le" take the attacker's values and names with "ri" the defender's.
    CPopupWindow::setLabel(window, "kkmon_le_num", CUtility::getCommaNumber(attackUnique));
    CPopupWindow::setLabel(window, "nnmon_le_num", CUtility::getCommaNumber(attackNormal));
    CPopupWindow::setLabel(window, "cl_le_num", CUtility::getCommaNumber(attackGuild));
    // The computed bonus is shown here, not the raw stat that was passed in; the item rows do the
    // same.
    CPopupWindow::setLabel(window, "ab_le_num", CUtility::getCommaNumber(attack.m_StatBonus));
    CPopupWindow::setLabel(window, "item_le_num", CUtility::getCommaNumber(attack.m_ItemBonus));
    CPopupWindow::setLabel(window, "total_le_num", CUtility::getCommaNumber(attack.m_Total));
    CPopupWindow::setLabel(window, "kkmon_ri_num", CUtility::getCommaNumber(defenseUnique));
    CPopupWindow::setLabel(window, "nnmon_ri_num", CUtility::getCommaNumber(defenseNormal));
    CPopupWindow::setLabel(window, "cl_ri_num", CUtility::getCommaNumber(defenseGuild));
    CPopupWindow::setLabel(window, "ab_ri_num", CUtility::getCommaNumber(defense.m_StatBonus));
    CPopupWindow::setLabel(window, "item_ri_num", CUtility::getCommaNumber(defense.m_ItemBonus));
    CPopupWindow::setLabel(window, "total_ri_num", CUtility::getCommaNumber(defense.m_Total));
    // Sixteen bytes hold any 32-bit int with its sign, the percent sign and the terminator, 13 at
    // most.
    char percent[16];
    std::snprintf(percent, sizeof(percent), "%d%%", chance);
    CPopupWindow::setLabel(window, "attpct_num", percent);
    CPopupWindow::wireButton(window, "close_button", this, &CGameMain::touchReconnaissanceResult);
    // The name "button_ds" also occurs in the question window, where it picks a scouting kind.
    // Here it means attack, and the separate handlers keep the two meanings apart.
    CPopupWindow::wireButton(window, "button_ds", this, &CGameMain::touchReconnaissanceResult);
}

void CGameMain::touchReconnaissanceResult(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    if (CPopupWindow::isNamed(sender, "close_button")) {
        m_isPopupConfirmed = false;
    } else if (CPopupWindow::isNamed(sender, "button_ds")) {
        m_isPopupConfirmed = true;
    } else {
        // An unknown sender leaves before the window starts to close, with the flag unchanged.
        return;
    }
    CPopupWindow::accept();
    setCloseReconnaissanceResult();
}

void CGameMain::setCloseReconnaissanceResult()
{
    CPopupWindow::close(kResult, this, &CGameMain::cbCloseReconnaissanceResult);
}

// Runs once the window is closing for good and decides what follows: unlock, attack or shop. The
// window is removed first, which is why the shop question below gets null for a window and a
// callback.
void CGameMain::cbCloseReconnaissanceResult(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::remove(kResult);
    CPopupWindow::restoreRunPosition(kResult);
    if (!m_isPopupConfirmed) {
        setTouch(true);
        return;
    }
    // Power is read at this moment, not when the window opened. Missing user info counts as no
    // power and leads to the shop question, whose texts are then empty.
    if (m_UserInfo && m_UserInfo->power > 0) {
        CGameApp* app = CGameApp::getInstance();
        if (app && app->m_NetworkManager) {
            // Attacks the opponent that was scouted, and returns with touches still locked while
            // the request is under way.
            app->m_NetworkManager->RequestBattleUserAttack(m_ReconnaissanceTarget, 0, 0);
            return;
        }
        setTouch(true);
        return;
    }
    // No power for an attack: the shop, where power is sold.
    setWindowGotoShopQuestion(globalText(this, kNoPowerTitleText), globalText(this, kNoPowerText),
                              kPowerItemShopPage, kPowerItem, nullptr, nullptr, nullptr);
}
