/*
 * Shows the bank page and runs its deposit and withdrawal popups. A button on the page opens a
 * popup, whose slider, step buttons and typed field all feed one shared count selector. Confirming
 * checks the amount against the gold and limits held here, marks the popup as confirmed and starts
 * closing it; the request goes out only from the close callback. Both popups share the selector
 * and the confirmed flag, so each opening sets them anew. The bank figures must be filled in
 * before the page is built, because they are written into it as plain text.
 */
#include "bank/CGameBank.h"

#include "app/CGameApp.h"
#include "kit/CGameSound.h"
#include "kit/CInputLabelTTF.h"
#include "kit/CSaturating.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CRunPosition.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/base/CClock.h"
#include "platform/scene/CDirector.h"
#include "platform/ui/CTouchGroup.h"

#include <algorithm>
#include <limits>

namespace {

using Set = CWidgetSetter;

constexpr int kPortuguese = 10;

// These flags exist for their initialisers, which register both popups with their close buttons
// before any bank is created. The numbers 257 and 513 also appear in the popup specs below and
// have to be changed together with them.
const bool s_isSaveRow = CRunPosition::registerPopup(CGameBank::kSaveRunPosition, 257, "close_button");
const bool s_isDebitRow = CRunPosition::registerPopup(CGameBank::kDebitRunPosition, 513, "close_button");

CGameMain* mainScene()
{
    return CGameMain::getInstance();
}

// Gives 0 without a scene or user info, so the deposit popup then offers nothing to pay in.
int64_t playerGold()
{
    CGameMain* main = mainScene();
    return main && main->m_UserInfo ? main->m_UserInfo->gold : 0;
}

} // namespace

const CPopupSpec CGameBank::kSavePopup = {kSaveLayout, 577, 257, 256, kSaveRunPosition, true, 0};
const CPopupSpec CGameBank::kDebitPopup = {kDebitLayout, 497, 513, 512, kDebitRunPosition, true, 0};

// An amount and its fee of one fifth must fit in the gold, so the amount is at most five sixths of
// it. With 300 of 1,000 in the bank and 600 gold, the room is 700 and the affordable part 500, so
// the result is 500; its fee of 100 uses up the rest. A bank already over its limit gives a
// negative result.
int64_t CGameBank::getMaxDeposit(int64_t bankGold, int64_t bankLimit, int64_t gold)
{
    const double room = static_cast<double>(CSaturating::sub(bankLimit, bankGold));
    const double affordable = static_cast<double>(gold) - static_cast<double>(gold) / 6.0;
    const double chosen = room < affordable ? room : affordable;
    // Doubles past the 64-bit range are held at its ends.
    if (chosen >= 9.2e18) {
        // Converting a double outside the 64-bit range is undefined in C++, so such values must
        // not reach the cast at the end.
        return std::numeric_limits<int64_t>::max();
    }
    if (chosen <= -9.2e18) {
        return std::numeric_limits<int64_t>::min();
    }
    // Drops the fraction: 1,000 gold gives 833.33, hence 833, and with the fee of 166 the total is
    // 999.
    return static_cast<int64_t>(chosen);
}

int64_t CGameBank::getFee(int64_t amount)
{
    // Amounts below 5 would cost nothing: 4 gives 0.8 and so 0, while 5 gives 1. The deposit popup
    // refuses amounts under 5.
    return static_cast<int64_t>(static_cast<double>(amount) * 0.2);
}

CGameBank* CGameBank::create()
{
    return vcCreate<CGameBank>();
}

CGameBank::CGameBank() : CGameListScreen(kRunPosition)
{
    (void)s_isSaveRow;
    (void)s_isDebitRow;
}

void CGameBank::onExit()
{
    // A held step button may still be repeating, so it is stopped before the base class takes the
    // screen down.
    m_CountSelector.stopRepeat();
    CGameListScreen::onExit();
}

void CGameBank::setDisplayFrame()
{
    CGameMain* main = mainScene();
    // Without a main scene the full window height stands in for the content area.
    const float height = main ? main->getContentHostHeight() : CDirector::getInstance()->getWinSize().height;
    addList(CSize(CDirector::getInstance()->getWinSize().width, height));
}

void CGameBank::setBank(float listHeight)
{
    CTouchGroup* page = m_ListContainer ? Set::loadGroup(kBankLayout) : nullptr;
    if (!page) {
        return;
    }
    // The page is placed from the top of the list: a height of 788 puts its origin at 120.
    page->setPosition(0, listHeight - 668);
    m_ListContainer->addChild(page, 10, kBankTag);
    if (CUtility::getCurrentLanguage() == kPortuguese) {
        Set::setImage(page, "title_img", "localization/portuguese/t_bank.png");
    }
    Set::setText(page, "expl_txt", getUiText(0));
    Set::setText(page, "kkmoney", getUiText(1));
    // The limit's caption depends on m_ItemBank: slot 2 below 1, slot 13 from 1 up.
    Set::setText(page, "save_limit", getUiText(m_ItemBank < 1 ? 2 : 13));
    Set::setText(page, "save_txt", getUiText(3));
    Set::setText(page, "out_txt", getUiText(4));
    Set::setText(page, "kkmoney_num", CUtility::getCommaNumber(m_BankGold));
    Set::setText(page, "limit_num", CUtility::getCommaNumber(m_BankLimit));
    Set::setLive(page, "button_save", this, &CGameBank::touchEvent);
    Set::setLive(page, "button_out", this, &CGameBank::touchEvent);
}

void CGameBank::touchEvent(CRef* sender, CTouchEventType type)
{
    if (CGameMain* main = mainScene()) {
        // Set before the press test, so touch events that are not presses count as activity too.
        main->m_LastActivityTime = CClock::now();
    }
    if (!isPress(sender, type)) {
        return;
    }
    if (CPopupWindow::isNamed(sender, "button_save")) {
        setWindowSave();
    } else if (CPopupWindow::isNamed(sender, "button_out")) {
        setWindowDebit();
    }
}

// Sets up the shared selector for either popup, with 0 as the lowest amount. Only a deposit passes
// withFee; a withdrawal leaves the total and refresh hooks at their defaults.
void CGameBank::openSelector(int windowTag, int64_t maximum, bool withFee)
{
    CCountSelector::CRules rules;
    rules.m_WindowTag = windowTag;
    rules.m_Floor = CCountSelector::EFloor::Zero;
    rules.m_hasTypedField = true;
    if (withFee) {
        // The selector's total is the fee alone, not amount plus fee; touchSave relies on this
        // when it reads m_CountTotal.
        rules.m_Total = &CGameBank::getFee;
        rules.m_Refreshed = [](CTouchGroup* window, int64_t count, int64_t fee) {
            Set::setText(window, "susu_num", CUtility::getCommaNumber(fee));
            // Shows what the player pays altogether: 500 with a fee of 100 reads 600.
            Set::setText(window, "total_num", CUtility::getCommaNumber(CSaturating::add(count, fee)));
        };
    }
    m_CountSelector.open(this, rules, maximum);
}

void CGameBank::addTypedField(CTouchGroup* window, void (CGameBank::*ended)(CNode*, void*))
{
    CWidget* holder = window ? window->getWidgetByName(CCountSelector::kTypedHolder) : nullptr;
    // The tag test keeps a second field from being added to a holder that already has one.
    if (!holder || holder->getNodeByTag(CCountSelector::kTypedFieldTag)) {
        return;
    }
    CInputLabelTTF* field = CInputLabelTTF::create(holder->getSize(), "");
    if (!field) {
        return;
    }
    field->setAnchorPoint(CPoint(0, 0));
    field->setInputMode(CEditBoxInputMode::NUMERIC);
    // Eighteen digits stay below the 64-bit maximum, which has nineteen, so a typed number cannot
    // overflow.
    field->setMaxLength(kTypedDigits);
    field->setString("0");
    field->setCallbackEditingDidEnd(this, ended);
    holder->addNode(field, 10, CCountSelector::kTypedFieldTag);
}

// ---------------------------------------------------------------------------
// Deposit

void CGameBank::setWindowSave()
{
    // Worked out once at opening; the same figure is shown as the maximum and given to the
    // selector.
    const int64_t maximum = getMaxDeposit(m_BankGold, m_BankLimit, playerGold());
    CTouchGroup* window = CPopupWindow::open(kSavePopup, this, &CGameBank::cbOpenSave);
    if (!window) {
        return;
    }
    // Clears an answer left by an earlier deposit or withdrawal, as the flag is shared.
    m_isConfirmed = false;
    Set::setText(window, "name1", getUiText(21));
    Set::setText(window, "name2", getUiText(21));
    Set::setText(window, "max_txt", getUiText(22));
    Set::setText(window, "susu_txt", getUiText(23));
    Set::setText(window, "total_txt", getUiText(24));
    Set::setText(window, "bsave_txt", getUiText(25));
    Set::setText(window, "bcancel_txt", getUiText(26));
    Set::setText(window, "kkmoney_num", CUtility::getCommaNumber(maximum));
    if (auto* slider = window->getWidgetByName<CSlider>(CCountSelector::kSlider)) {
        slider->setTouchEnabled(true);
        slider->setPercent(0);
        slider->addSliderEventListener(this, &CGameBank::sliderEventSave);
    }
    for (const char* name : {"sbutton_pl", "sbutton_mi", "close_button", "button_save", "button_cancel"}) {
        CPopupWindow::wireButton(window, name, this, &CGameBank::touchSave);
    }
    openSelector(kSavePopup.m_WindowTag, maximum, true);
}

void CGameBank::cbOpenSave(CNode* /*node*/, void* data)
{
    // The callback's data is the popup window, passed as an untyped pointer.
    addTypedField(static_cast<CTouchGroup*>(data), &CGameBank::cbInputTextEndedSave);
}

void CGameBank::sliderEventSave(CRef* sender, CSliderEventType type)
{
    m_CountSelector.sliderEvent(sender, type);
}

void CGameBank::cbTouchPressedSave(float dt)
{
    m_CountSelector.cbTouchPressed(dt);
}

void CGameBank::cbInputTextEndedSave(CNode* node, void* /*data*/)
{
    if (auto* field = dynamic_cast<CInputLabelTTF*>(node)) {
        m_CountSelector.setTypedAmount(field->getString());
    }
}

void CGameBank::touchSave(CRef* sender, CTouchEventType type)
{
    // The selector sees each event first and returns true for those it handles itself; the rest go
    // on only if they are presses.
    if (m_CountSelector.touchStep(sender, type) || !CPopupWindow::isPressed(sender, type)) {
        return;
    }
    if (CPopupWindow::isNamed(sender, "close_button") || CPopupWindow::isNamed(sender, "button_cancel")) {
        m_isConfirmed = false;
        CPopupWindow::accept();
        setCloseSave();
        return;
    }
    if (!CPopupWindow::isNamed(sender, "button_save")) {
        return;
    }
    CGameMain* main = mainScene();
    const int64_t amount = m_CountSelector.m_Count;
    const int64_t fee = m_CountSelector.m_CountTotal;
    // Refusals stay silent and leave the popup open.
    const char* refusal = nullptr;
    // The gold must cover amount plus fee: with 600 gold, 501 costs 601 and is refused. The
    // saturating sums keep a huge amount from wrapping round and passing. Filling the bank exactly
    // to its limit is allowed.
    if (playerGold() < CSaturating::add(amount, fee)) {
        refusal = getUiText(18);
    } else if (CSaturating::add(m_BankGold, amount) > m_BankLimit) {
        refusal = getUiText(19);
    } else if (amount < 5) {
        refusal = getUiText(17);
    }
    if (refusal) {
        if (main) {
            main->setOneTimeMessage(refusal);
        }
        return;
    }
    m_isConfirmed = true;
    CPopupWindow::accept();
    setCloseSave();
}

void CGameBank::setCloseSave()
{
    // Stopped before closing, because the close callback sends m_Count and a repeating button
    // could still change it.
    m_CountSelector.stopRepeat();
    CPopupWindow::close(kSavePopup, this, &CGameBank::cbCloseSave);
}

void CGameBank::cbCloseSave(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::finish(kSavePopup, m_isConfirmed, nullptr);
    if (m_isConfirmed) {
        if (CNetworkManager* net = CGameApp::getNetworkManager()) {
            // Sends the amount without the fee. A cancelled popup reaches this callback as well,
            // but sends nothing.
            net->RequestBankSave(m_CountSelector.m_Count);
        }
    }
}

// ---------------------------------------------------------------------------
// Withdrawal

void CGameBank::setWindowDebit()
{
    CTouchGroup* window = CPopupWindow::open(kDebitPopup, this, &CGameBank::cbOpenDebit);
    if (!window) {
        return;
    }
    m_isConfirmed = false;
    Set::setText(window, "name1", getUiText(27));
    Set::setText(window, "name2", getUiText(27));
    Set::setText(window, "max_txt", getUiText(28));
    Set::setText(window, "bsave_txt", getUiText(29));
    Set::setText(window, "bcancel_txt", getUiText(30));
    Set::setText(window, "kkmoney_num", CUtility::getCommaNumber(m_BankGold));
    if (auto* slider = window->getWidgetByName<CSlider>(CCountSelector::kSlider)) {
        slider->setTouchEnabled(true);
        slider->setPercent(0);
        slider->addSliderEventListener(this, &CGameBank::sliderEventDebit);
    }
    for (const char* name : {"sbutton_pl", "sbutton_mi", "close_button", "button_out", "button_cancel"}) {
        CPopupWindow::wireButton(window, name, this, &CGameBank::touchDebit);
    }
    // A withdrawal has no fee, so the whole bank balance is the maximum.
    openSelector(kDebitPopup.m_WindowTag, m_BankGold, false);
}

void CGameBank::cbOpenDebit(CNode* /*node*/, void* data)
{
    addTypedField(static_cast<CTouchGroup*>(data), &CGameBank::cbInputTextEndedDebit);
}

void CGameBank::sliderEventDebit(CRef* sender, CSliderEventType type)
{
    m_CountSelector.sliderEvent(sender, type);
}

void CGameBank::cbTouchPressedDebit(float dt)
{
    m_CountSelector.cbTouchPressed(dt);
}

void CGameBank::cbInputTextEndedDebit(CNode* node, void* /*data*/)
{
    if (auto* field = dynamic_cast<CInputLabelTTF*>(node)) {
        m_CountSelector.setTypedAmount(field->getString());
    }
}

void CGameBank::touchDebit(CRef* sender, CTouchEventType type)
{
    if (m_CountSelector.touchStep(sender, type) || !CPopupWindow::isPressed(sender, type)) {
        return;
    }
    if (CPopupWindow::isNamed(sender, "close_button") || CPopupWindow::isNamed(sender, "button_cancel")) {
        m_isConfirmed = false;
        CPopupWindow::accept();
        setCloseDebit();
        return;
    }
    if (!CPopupWindow::isNamed(sender, "button_out")) {
        return;
    }
    const int64_t amount = m_CountSelector.m_Count;
    // Zero or less gives slot 16 and more than the balance slot 31; taking out exactly the balance
    // passes.
    const char* refusal = amount <= 0 ? getUiText(16) : amount > m_BankGold ? getUiText(31) : nullptr;
    if (refusal) {
        if (CGameMain* main = mainScene()) {
            main->setOneTimeMessage(refusal);
        }
        return;
    }
    m_isConfirmed = true;
    CPopupWindow::accept();
    setCloseDebit();
}

void CGameBank::setCloseDebit()
{
    // As for the deposit, the count must stand still until the close callback has sent it.
    m_CountSelector.stopRepeat();
    CPopupWindow::close(kDebitPopup, this, &CGameBank::cbCloseDebit);
}

void CGameBank::cbCloseDebit(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::finish(kDebitPopup, m_isConfirmed, nullptr);
    if (m_isConfirmed) {
        if (CNetworkManager* net = CGameApp::getNetworkManager()) {
            net->RequestBankDebit(m_CountSelector.m_Count);
        }
    }
}
