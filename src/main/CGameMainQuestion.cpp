// CGameMain: the question popups that screens of every part of the game open
// when the player lacks something: the go-to-shop question, the free-charge
// window (a rewarded advertisement or gems for a refill) and the quick-charge
// question (gems only; nothing opens it).
#include "main/CGameMain.h"

#include "app/CGameApp.h"
#include "app/CGateBridge.h"
#include "kit/CGameSound.h"
#include "kit/CUtility.h"
#include "main/CConfirmBox.h"
#include "main/CPopupWindow.h"
#include "net/CUserInfo.h"
#include "platform/ui/CTouchGroup.h"

#include <utility>

namespace {

// Run positions.
const int kQuickChargePosition = 9;
const int kFreeChargePosition = 10;
const int kGotoShopPosition = 11;

const CPopupSpec kGotoShop = {
    "uieditor/bazaarUi_ww_buy_confm.json", 318, CGameMain::kGotoShopWindowTag, CGameMain::kGotoShopDimTag,
    kGotoShopPosition,                     true, 0,
};
const CPopupSpec kQuickCharge = {
    "uieditor/shopUi_ww_quick_charge.json", 365, CGameMain::kQuickChargeWindowTag, CGameMain::kQuickChargeDimTag,
    kQuickChargePosition,                   true, 0,
};
const CPopupSpec kFreeCharge = {
    "uieditor/shopUi_ww_free_charge.json", 480, CGameMain::kFreeChargeWindowTag, CGameMain::kFreeChargeDimTag,
    kFreeChargePosition,                   true, 0,
};

// The back key leaves each of them as its cancel or close button does.
const bool s_isGotoShopRowRegistered = CRunPosition::registerPopup(
    kGotoShopPosition, CGameMain::kGotoShopWindowTag, "button_cancle", &CGameMain::touchGotoShopQuestion);
// The button name has to be one that the handler compares against; with an unknown name the
// handler returns and the window stays open.
const bool s_isQuickChargeRowRegistered = CRunPosition::registerPopup(
    kQuickChargePosition, CGameMain::kQuickChargeWindowTag, "button_cancle", &CGameMain::touchQuickChargeQuestion);
const bool s_isFreeChargeRowRegistered = CRunPosition::registerPopup(
    kFreeChargePosition, CGameMain::kFreeChargeWindowTag, "button_close", &CGameMain::touchQuickADChargeQuestion);

// Shop kinds of the go-to-shop question.
const int kShopItemFirstPage = 0;
// Kinds 0 and 1 are passed on as they are to RequestShopItem, so their values are part of the
// request and not just labels for the switch.
const int kShopItemSecondPage = 1;
const int kShopGem = 2;

// Global texts: the answers' captions, the refusals.
const int kConfirmText = 88;
const int kCancelText = 89;
const int kNotEnoughGemsText = 133;
const int kRandomBallTutorialText = 111;

const char* globalText(const CGameMain* main, int item)
{
    // Before the user data exists the captions are empty, never null. main itself must not be
    // null.
    return main->m_UserInfo ? main->m_UserInfo->getText(item) : "";
}

// The yes/no question's captions and its two answers.
void setQuestionTexts(CGameMain* main, CTouchGroup* window, const char* title, const char* text,
                      void (CGameMain::*handler)(CRef*, CTouchEventType))
{
    CConfirmBox::setTexts(window, title, text, globalText(main, kConfirmText), globalText(main, kCancelText));
    // Both answers share one handler, which tells them apart by the button's name.
    CConfirmBox::setAnswers(window, main, handler);
}

// A closed question lets go of its caller: the call-back is handed back, the
// node comes out through `node`, and the window leaves with its run position.
std::function<void()> releaseQuestion(CGameMain* main, const CPopupSpec& popupSpec, CNode*& node)
{
    // Only the caller's node, target and call-back are let go. The shop kind, charge kind and
    // parameter stay in their members, because the closing call-backs read them after this
    // function returns.
    node = main->m_QuestionNode;
    std::function<void()> callback = std::move(main->m_QuestionCallback);
    // A moved-from std::function may still hold something, so it is emptied explicitly. With the
    // members cleared before the call-back runs, that call-back can open a new question without
    // its values being wiped afterwards.
    main->m_QuestionCallback = nullptr;
    main->m_QuestionTarget = nullptr;
    main->m_QuestionNode = nullptr;

    CPopupWindow::remove(popupSpec);
    CPopupWindow::restoreRunPosition(popupSpec);
    return callback;
}

// Touches go back to the caller's node, or to the whole screen without one.
void returnTouches(CGameMain* main, CNode* node)
{
    if (node) {
        main->setTouchChildNode(node, true);
    } else {
        main->setTouch(true);
    }
}

void requestQuickCharge(CNetworkManager* manager, int kind, int param)
{
    // Without a manager, or with an unknown kind, nothing is sent and the caller is not told; its
    // own call-back still runs afterwards.
    if (!manager) {
        return;
    }
    switch (kind) {
    case CGameMain::kChargeHP:
        manager->RequestShopQuickChargeHP(param);
        break;
    case CGameMain::kChargeEnergy:
        manager->RequestShopQuickChargeEnergy(param);
        break;
    case CGameMain::kChargePower:
        manager->RequestShopQuickChargePower(param);
        break;
    default:
        break;
    }
}

} // namespace

int64_t CGameMain::getQuickChargePrice(int kind) const
{
    // Missing user data or an unknown kind gives a price of 0, which the gem checks let through,
    // since 0 < 0 is false.
    if (!m_UserInfo) {
        return 0;
    }
    switch (kind) {
    case kChargeHP:
        return m_UserInfo->environment_quick_charge_price_hp;
    case kChargeEnergy:
        return m_UserInfo->environment_quick_charge_price_energy;
    case kChargePower:
        return m_UserInfo->environment_quick_charge_price_power;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------
// The go-to-shop question

void CGameMain::setWindowGotoShopQuestion(const char* title, const char* text, int shopKind, int shopParam,
                                          CNode* node, CRef* target, std::function<void()> callback)
{
    // A second call while the question is open is ignored, and the call-back it brought is dropped
    // without being called.
    if (CPopupWindow::getWindow(kGotoShop)) {
        return;
    }
    CTouchGroup* window = CPopupWindow::open(kGotoShop);
    if (!window) {
        return;
    }
    // Stored only once the window is open, so a failed opening leaves the members as they were.
    // Node, parameter, target and call-back are shared with the other two popups; the shop kind
    // belongs to this one.
    m_QuestionShopKind = shopKind;
    m_QuestionNode = node;
    m_QuestionParam = shopParam;
    m_QuestionTarget = target;
    m_QuestionCallback = std::move(callback);
    // Until the player confirms, closing counts as a cancel.
    m_isPopupConfirmed = false;

    setQuestionTexts(this, window, title, text, &CGameMain::touchGotoShopQuestion);
}

void CGameMain::touchGotoShopQuestion(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    if (CPopupWindow::isNamed(sender, "button_cancle")) {
        m_isPopupConfirmed = false;
    } else if (CPopupWindow::isNamed(sender, "button_cfm")) {
        // The random-ball tutorial keeps the player where it is.
        if (m_UserInfo && m_UserInfo->mission_randomball_idx != 0) {
            // A refusal returns before the closing, so the question stays open and can still be
            // cancelled.
            CPopupWindow::refuse(globalText(this, kRandomBallTutorialText));
            return;
        }
        m_isPopupConfirmed = true;
    } else {
        // A press from any other widget neither changes the answer nor closes the window.
        return;
    }
    CPopupWindow::accept();
    setCloseGotoShopQuestion();
}

void CGameMain::setCloseGotoShopQuestion()
{
    // The answer crosses the closing in m_isPopupConfirmed; the call-back makes no use of its own
    // arguments.
    CPopupWindow::close(kGotoShop, this, &CGameMain::cbCloseGotoShopQuestion);
}

void CGameMain::cbCloseGotoShopQuestion(CNode* /*node*/, void* /*data*/)
{
    // Holds this object through the whole call-back: its members are still read after the window
    // is removed, and the caller's code runs at the end.
    CRefHolder<CGameMain> keep(this);
    // Taken before the question is released, so nothing that runs while the window goes can change
    // the answer.
    const bool confirmed = m_isPopupConfirmed;
    CNode* node = nullptr;
    std::function<void()> callback = releaseQuestion(this, kGotoShop, node);
    if (!confirmed) {
        // On a cancel the caller's call-back is destroyed uncalled; getting the touches back is
        // the only sign the caller receives.
        returnTouches(this, node);
        return;
    }
    CGameApp* app = CGameApp::getInstance();
    CNetworkManager* manager = app ? app->m_NetworkManager : nullptr;
    // From here on the touches are not given back. Without a manager no request goes out, but the
    // call-back still runs.
    if (manager) {
        switch (m_QuestionShopKind) {
        case kShopItemFirstPage:
        case kShopItemSecondPage:
            // The kind, 0 or 1, doubles as the first argument; the gem shop below takes no
            // parameter.
            manager->RequestShopItem(m_QuestionShopKind, false, m_QuestionParam);
            break;
        case kShopGem:
            manager->RequestShopGem(false);
            break;
        default:
            // No such shop: nothing is asked, and the touches stay with the
            // caller's call-back.
            break;
        }
    }
    // The request goes out before the caller is told. The test is needed because calling an empty
    // std::function throws.
    if (callback) {
        callback();
    }
}

// ---------------------------------------------------------------------------
// The free-charge window

void CGameMain::setWindowQuickADChargeQuestion(const char* title, const char* t2, const char* t3, const char* t4,
                                               const char* t5, const char* t6, const char* t7, const char* t8,
                                               int param, int kind, CNode* node, CRef* target,
                                               std::function<void()> callback)
{
    if (CPopupWindow::getWindow(kFreeCharge)) {
        return;
    }
    CTouchGroup* window = CPopupWindow::open(kFreeCharge);
    if (!window) {
        return;
    }
    m_QuestionParam = param;
    // Kept apart from m_QuickChargeKind, so each window checks the price of its own kind.
    m_FreeChargeKind = kind;
    m_QuestionNode = node;
    m_QuestionTarget = target;
    m_QuestionCallback = std::move(callback);
    // Closed is the starting choice, so a window that goes without an answer gives the touches
    // back and charges nothing.
    m_PopupChoice = kChoiceClosed;

    // The title, t3 and t6 each fill two labels, and both labels of a pair must get the same text.
    CPopupWindow::setLabel(window, "title_1", title);
    CPopupWindow::setLabel(window, "title_2", title);
    CPopupWindow::setLabel(window, "need_energy", t2);
    CPopupWindow::setLabel(window, "freecharge_title_2", t3);
    CPopupWindow::setLabel(window, "freecharge_title_3", t3);
    CPopupWindow::setLabel(window, "freecharge_txt", t4);
    CPopupWindow::setLabel(window, "Okay_kor_0", t5);
    CPopupWindow::setLabel(window, "Buyenergy_title2", t6);
    CPopupWindow::setLabel(window, "Buyenergy_title3", t6);
    CPopupWindow::setLabel(window, "Buyenergy_txt", t7);
    CPopupWindow::setLabel(window, "Okay_kor_0_0", t8);
    // The three buttons share one handler, which knows them by these names; a button renamed here
    // must be renamed there too.
    CPopupWindow::wireButton(window, "Freecharge_OK", this, &CGameMain::touchQuickADChargeQuestion);
    CPopupWindow::wireButton(window, "Buyenergy_ok", this, &CGameMain::touchQuickADChargeQuestion);
    CPopupWindow::wireButton(window, "button_close", this, &CGameMain::touchQuickADChargeQuestion);
}

void CGameMain::touchQuickADChargeQuestion(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    if (CPopupWindow::isNamed(sender, "button_close")) {
        m_PopupChoice = kChoiceClosed;
    } else if (CPopupWindow::isNamed(sender, "Buyenergy_ok")) {
        const int64_t gems = m_UserInfo ? m_UserInfo->gem : 0;
        // Having exactly the price is enough: with 50 gems and a price of 50, 50 < 50 is false and
        // the charge goes on. A refusal leaves the window open and the choice unchanged.
        if (gems < getQuickChargePrice(m_FreeChargeKind)) {
            CPopupWindow::refuse(globalText(this, kNotEnoughGemsText));
            return;
        }
        m_PopupChoice = kChoiceGems;
    } else if (CPopupWindow::isNamed(sender, "Freecharge_OK")) {
        // Whether a free charge is allowed now is the server's; the window
        // waits behind the loading layer for its answer.
        CGameApp* app = CGameApp::getInstance();
        if (app && app->m_NetworkManager) {
            app->m_NetworkManager->RequestShopFreeChargeCheck();
        }
        // Neither the choice is set nor the window closed here. Without a manager the press has no
        // effect at all.
        return;
    } else {
        return;
    }
    // Only the close button and an affordable gem charge get this far.
    CPopupWindow::accept();
    setCloseQuickADChargeQuestion();
}

void CGameMain::setCloseQuickADChargeQuestion()
{
    CPopupWindow::close(kFreeCharge, this, &CGameMain::cbCloseQuickADChargeQuestion);
}

void CGameMain::cbCloseQuickADChargeQuestion(CNode* /*node*/, void* /*data*/)
{
    CRefHolder<CGameMain> keep(this);
    CNode* node = nullptr;
    // m_PopupChoice, m_FreeChargeKind and m_QuestionParam are not touched by the release and are
    // read below.
    std::function<void()> callback = releaseQuestion(this, kFreeCharge, node);
    CGameApp* app = CGameApp::getInstance();
    CNetworkManager* manager = app ? app->m_NetworkManager : nullptr;
    switch (m_PopupChoice) {
    case kChoiceAdvertisement:
        // The activity shows it; its result comes back through the
        // advertisement call-back, which asks for the free charge.
        setLoading(true);
        CGameSound::pauseBGM();
        GateFuseShowAD(m_FreeChargeKind);
        break;
    case kChoiceGems:
        // The parameter is the one stored when the window opened and is passed on unchanged.
        requestQuickCharge(manager, m_FreeChargeKind, m_QuestionParam);
        break;
    default:
        // Any choice other than the advertisement or gems ends here: no request, no call-back,
        // only the touches returned.
        returnTouches(this, node);
        return;
    }
    // Reached after both kinds of charge. For the advertisement it runs as soon as GateFuseShowAD
    // returns, so the caller must not take it as proof that anything was charged.
    if (callback) {
        callback();
    }
}

// ---------------------------------------------------------------------------
// The quick-charge question

void CGameMain::setWindowQuickChargeQuestion(const char* title, const char* text, int param, int kind, CNode* node,
                                             CRef* target, std::function<void()> callback)
{
    // As with the other popups, a repeated call is ignored and its call-back dropped.
    if (CPopupWindow::getWindow(kQuickCharge)) {
        return;
    }
    CTouchGroup* window = CPopupWindow::open(kQuickCharge);
    if (!window) {
        return;
    }
    m_QuestionParam = param;
    m_QuickChargeKind = kind;
    m_QuestionNode = node;
    m_QuestionTarget = target;
    m_QuestionCallback = std::move(callback);
    m_isPopupConfirmed = false;

    setQuestionTexts(this, window, title, text, &CGameMain::touchQuickChargeQuestion);
    // The price is read here for display and again when the player confirms, so the check follows
    // the user data of that moment.
    CPopupWindow::setLabel(window, "X", CUtility::getCommaNumber(getQuickChargePrice(kind)));
}

void CGameMain::touchQuickChargeQuestion(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    if (CPopupWindow::isNamed(sender, "button_cancle")) {
        m_isPopupConfirmed = false;
    } else if (CPopupWindow::isNamed(sender, "button_cfm")) {
        const int64_t gems = m_UserInfo ? m_UserInfo->gem : 0;
        // Checked at the press, before the window closes, so a player short of gems sees the
        // refusal with the question still open. A balance equal to the price passes.
        if (gems < getQuickChargePrice(m_QuickChargeKind)) {
            CPopupWindow::refuse(globalText(this, kNotEnoughGemsText));
            return;
        }
        m_isPopupConfirmed = true;
    } else {
        return;
    }
    CPopupWindow::accept();
    // Both answers close the window the same way; cbCloseQuickChargeQuestion acts on the
    // difference.
    setCloseQuickChargeQuestion();
}

void CGameMain::setCloseQuickChargeQuestion()
{
    CPopupWindow::close(kQuickCharge, this, &CGameMain::cbCloseQuickChargeQuestion);
}

void CGameMain::cbCloseQuickChargeQuestion(CNode* /*node*/, void* /*data*/)
{
    CRefHolder<CGameMain> keep(this);
    const bool confirmed = m_isPopupConfirmed;
    CNode* node = nullptr;
    std::function<void()> callback = releaseQuestion(this, kQuickCharge, node);
    // The answer decides who unlocks the screen: a cancel returns the touches at once, a confirmed
    // charge leaves them as they are for what follows.
    if (!confirmed) {
        returnTouches(this, node);
        return;
    }
    CGameApp* app = CGameApp::getInstance();
    // A missing application object or manager becomes null here, and requestQuickCharge then sends
    // nothing.
    requestQuickCharge(app ? app->m_NetworkManager : nullptr, m_QuickChargeKind, m_QuestionParam);
    if (callback) {
        callback();
    }
}
