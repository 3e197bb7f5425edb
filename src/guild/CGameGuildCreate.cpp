/*
 * Builds the form for creating a guild and carries its values through two popups to the network
 * request. The list container must exist and have its height before setGameContents adds the form,
 * whose buttons all report to touchEvent. Recruit type, request point and mark live in members,
 * while name and comment stay in their input widgets and are read when needed. touchMake checks
 * the texts and opens the confirmation, and the request leaves only from that popup's close
 * callback after a yes.
 */
#include "guild/CGameGuildCreate.h"

#include "app/CGameApp.h"
#include "guild/CGameGuildList.h"
#include "guild/CGuildMarkChooser.h"
#include "guild/CGuildTabBar.h"
#include "guild/CGuildText.h"
#include "kit/CGameSound.h"
#include "kit/CInputLabelTTF.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CConfirmBox.h"
#include "main/CGameMain.h"
#include "main/CPopupWindow.h"
#include "main/CRunPosition.h"
#include "net/CNetworkManager.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CTouchGroup.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

const CPopupSpec kMarkPopup = CGuildMarkChooser::getSpec(257, CGameGuildCreate::kMarkRunPosition);
const CPopupSpec kConfirmPopup = {CGameGuildCreate::kConfirmLayout, 318, 513, 512,
                                  CGameGuildCreate::kConfirmRunPosition};

// The tags 513 and 257 repeat those in the specs above, so a change has to be made in both places.
// As the terms are joined by &&, the second is registered only if the first succeeds.
const bool s_BackKeyRows =
    CRunPosition::registerPopup(CGameGuildCreate::kConfirmRunPosition, 513, "button_cancle") &&
    CRunPosition::registerPopup(CGameGuildCreate::kMarkRunPosition, 257, "close_button");

// Passed to takeTouch as the test for this form's own buttons. A new button needs its name here as
// well as in the wiring list of setGameContents.
bool isFormButton(const std::string& name)
{
    return name == "button_mark" || name == "button_pre_1" || name == "button_next_1" || name == "button_pre_2" ||
           name == "button_next_2" || name == "button_make";
}

// The medal index is padded to two digits, so index 3 gives "img/Medal/03.png".
std::string medalFile(int honor)
{
    char file[32];
    std::snprintf(file, sizeof(file), "img/Medal/%02d.png", CUtility::getMedalIndex(honor));
    return file;
}

} // namespace

CGameGuildCreate* CGameGuildCreate::create()
{
    (void)s_BackKeyRows;
    return vcCreate<CGameGuildCreate>();
}

void CGameGuildCreate::setDisplayFrame()
{
    CGuildTabBar::add(this, 2, &CGameGuildCreate::touchEvent);
    const CSize win = CDirector::getInstance()->getWinSize();
    addList(CSize(win.width, getContentSize().height - 57));
}

void CGameGuildCreate::setListHeight()
{
    CGameMain* main = CGameMain::getInstance();
    if (!main || !m_ListView || !m_ListContainer) {
        return;
    }
    const float hostHeight = main->getContentHostHeight();
    // The content fills the host less 103 units but never drops below kContentHeight, so a short
    // screen scrolls instead of squeezing the form.
    const float height = std::max(kContentHeight, hostHeight - 103);
    m_ListContainer->setContentSize(CSize(640, height + 46));
    m_ListView->setContentSize(m_ListContainer->getContentSize());
    // The offset is the amount by which content plus 103 exceeds the host. On a tall host height
    // is hostHeight - 103 and the offset is 0; if the minimum exceeds that by 50, it is -50 and
    // the top shows first.
    m_ListView->setContentOffset(CPoint(0, -(height + 103 - hostHeight)), false);
}

void CGameGuildCreate::setGameContents()
{
    if (!m_ListContainer) {
        return;
    }
    const float height = m_ListContainer->getContentSize().height;
    CTouchGroup* form = CWidgetSetter::loadGroup(kFormLayout);
    if (!form) {
        return;
    }
    // Placed from the container's top edge, so the container needs its final height by now; a
    // later resize would not move the form.
    form->setPosition(0, height - 680);
    m_ListContainer->addChild(form, 1, kFormTag);
    const char* const captions[] = {"clname_txt", "expl_txt", "clmark_txt", "joinkk_txt", "join_txt", "cost_txt"};
    for (int i = 0; i < 6; ++i) {
        // Captions follow the text numbers in order: clname_txt takes 6 and cost_txt takes 11.
        // Reordering the array changes which text lands where.
        CWidgetSetter::setText(form, captions[i], getUiText(6 + i));
    }
    CWidgetSetter::setText(form, "make_txt", getUiText(17));
    CWidgetSetter::setText(form, "cost_num", getUiText(15));
    // Passing the members back through their setters draws the current values. This has to come
    // after addChild, because the setters find the form through the container.
    setRecruitType(m_RecruitType);
    setRequestPoint(m_RequestPoint);
    const char* const boxes[] = {"empty_txtbox_1", "empty_txtbox_2"};
    for (const char* name : boxes) {
        CWidget* box = form->getWidgetByName(name);
        CInputLabelTTF* input = box ? CInputLabelTTF::create(box->getContentSize(), kPlaceholder) : nullptr;
        if (input) {
            input->setAnchorPoint(CPoint(0, 0));
            input->setPosition(0, 0);
            input->setInputMode(CEditBoxInputMode::SINGLE_LINE);
            input->setInputFlag(CEditBoxInputFlag::CAPS_SENTENCES);
            // kInputTag is how getInput finds the field again; no pointer to it is kept.
            box->addChild(input, kInputTag, kInputTag);
        }
    }
    for (const char* name :
         {"button_mark", "button_pre_1", "button_next_1", "button_pre_2", "button_next_2", "button_make"}) {
        CWidgetSetter::setLive(form, name, this, &CGameGuildCreate::touchEvent);
    }
}

// Works in 128 bits, so the subtraction cannot overflow for any pair of 64-bit values. The result
// is not held at zero: gold 100 and price 300 give -200.
int64_t CGameGuildCreate::getGoldAfter(int64_t gold, int64_t price)
{
    const __int128 left = static_cast<__int128>(gold) - static_cast<__int128>(price);
    if (price < 0) {
        // A negative price adds gold: up to the cap, never below what was held.
        const int64_t cap = 999999999999999999LL;
        // Gold 10 with price -5 gives 15. If the sum passes the cap, the cap is returned, unless
        // the player already held more, in which case the old amount stays.
        return left > cap ? std::max(gold, cap) : static_cast<int64_t>(left);
    }
    // With a price of zero or more the result cannot exceed gold, so only the lower end needs a
    // clamp.
    return left < static_cast<__int128>(INT64_MIN) ? INT64_MIN : static_cast<int64_t>(left);
}

CTouchGroup* CGameGuildCreate::getForm() const
{
    return m_ListContainer ? dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kFormTag)) : nullptr;
}

// Field 1 is the name; any other number selects the comment box.
CInputLabelTTF* CGameGuildCreate::getInput(int field) const
{
    CTouchGroup* form = getForm();
    CWidget* box = form ? form->getWidgetByName(field == 1 ? "empty_txtbox_1" : "empty_txtbox_2") : nullptr;
    return box ? dynamic_cast<CInputLabelTTF*>(box->getChildByTag(kInputTag)) : nullptr;
}

std::string CGameGuildCreate::getInputText(int field) const
{
    CInputLabelTTF* input = getInput(field);
    const char* text = input ? input->getString() : nullptr;
    // A missing form, box or text reads as an empty string, so touchMake then refuses the name as
    // empty.
    return text ? text : "";
}

void CGameGuildCreate::setRecruitType(int type)
{
    // Wraps in both directions. The added 3 is needed because % keeps the sign: -1 becomes 2, and
    // 3 becomes 0. The caption is thus one of texts 12 to 14.
    m_RecruitType = ((type % 3) + 3) % 3;
    CWidgetSetter::setText(getForm(), "joinkknn_txt", getUiText(12 + m_RecruitType));
}

// Stepping past either end jumps to the other: below 0 gives kPointMax and above kPointMax gives
// 0, with the overshoot dropped. The medal picture follows the stored value.
void CGameGuildCreate::setRequestPoint(int point)
{
    if (point < 0) {
        point = kPointMax;
    } else if (point > kPointMax) {
        point = 0;
    }
    m_RequestPoint = point;
    CWidgetSetter::setText(getForm(), "joinkk_num", CUtility::getCommaNumber(m_RequestPoint));
    CWidgetSetter::setImage(getForm(), "ImageView_41997", medalFile(m_RequestPoint));
}

// ---------------------------------------------------------------------------
// Touches

void CGameGuildCreate::touchEvent(CRef* sender, CTouchEventType type)
{
    std::string name;
    if (!CGuildTabBar::takeTouch(this, sender, type, isFormButton, &name)) {
        return;
    }
    // Handled before the common button sound, because touchMake plays either the error or the
    // button sound depending on its checks.
    if (name == "button_make") {
        touchMake();
        return;
    }
    CGameSound::playEFF(CPopupWindow::kButtonSound, false);
    if (name == "button_mark") {
        setWindowGuildMark();
    } else if (name == "button_pre_1") {
        setRecruitType(m_RecruitType - 1);
    } else if (name == "button_next_1") {
        setRecruitType(m_RecruitType + 1);
    } else if (name == "button_pre_2") {
        setRequestPoint(m_RequestPoint - kPointStep);
    } else if (name == "button_next_2") {
        setRequestPoint(m_RequestPoint + kPointStep);
    }
}

void CGameGuildCreate::touchMake()
{
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return;
    }
    const std::string name = getInputText(1);
    const std::string comment = getInputText(2);
    // Holds the number of the refusal text, with 0 for none. The first failed check wins. A name
    // of exactly kMaxNameChars passes, and an empty comment is allowed.
    int refusal = 0;
    if (CUtility::UTF8StrLenOldStyle(name.c_str()) == 0) {
        refusal = 72;
    } else if (CUtility::UTF8StrLen(name.c_str()) > kMaxNameChars) {
        refusal = 71;
    } else if (CUtility::UTF8StrLen(comment.c_str()) > kMaxCommentChars) {
        refusal = 73;
    }
    if (refusal) {
        CGameSound::playEFF(CPopupWindow::kErrorSound, false);
        main->setOneTimeMessage(getUiText(refusal));
        return;
    }
    setWindowCreateConfirm();
    CGameSound::playEFF(CPopupWindow::kButtonSound, false);
}

// ---------------------------------------------------------------------------
// The mark chooser

void CGameGuildCreate::setWindowGuildMark()
{
    CGuildMarkChooser::open(kMarkPopup, this, &CGameGuildCreate::touchGuildMark);
}

void CGameGuildCreate::touchGuildMark(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    auto* widget = dynamic_cast<CWidget*>(sender);
    const std::string name = widget ? widget->getName() : std::string();
    const int mark = CGuildMarkChooser::getMark(name);
    // A mark takes effect at once, in the member and on the form, and closes the chooser. The
    // close button leaves the earlier mark in place, and other names are ignored with the window
    // still open.
    if (mark >= 0) {
        m_GuildIcon = mark;
        CWidgetSetter::setImage(getForm(), "clmark_img", CGameGuildList::getMarkFile(mark));
    } else if (name != "close_button") {
        return;
    }
    CPopupWindow::accept();
    setCloseGuildMark();
}

void CGameGuildCreate::setCloseGuildMark()
{
    CPopupWindow::close(kMarkPopup, this, &CGameGuildCreate::cbCloseGuildMark);
}

void CGameGuildCreate::cbCloseGuildMark(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::finish(kMarkPopup, false, nullptr);
}

// ---------------------------------------------------------------------------
// The confirmation

void CGameGuildCreate::setWindowCreateConfirm()
{
    CTouchGroup* window = CPopupWindow::open(kConfirmPopup);
    if (!window) {
        return;
    }
    CConfirmBox::setTexts(window, getUiText(67), getUiText(68), getUiText(69), getUiText(70));
    CConfirmBox::setAnswers(window, this, &CGameGuildCreate::touchCreateConfirm);
}

void CGameGuildCreate::touchCreateConfirm(CRef* sender, CTouchEventType type)
{
    // isAnswer receives the address of m_isCreateConfirmed for the reply, which has to last until
    // cbCloseCreateConfirm reads it after the closing.
    if (!CConfirmBox::isAnswer(sender, type, &m_isCreateConfirmed)) {
        return;
    }
    CPopupWindow::accept();
    setCloseCreateConfirm();
}

void CGameGuildCreate::setCloseCreateConfirm()
{
    CPopupWindow::close(kConfirmPopup, this, &CGameGuildCreate::cbCloseCreateConfirm);
}

void CGameGuildCreate::cbCloseCreateConfirm(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::finish(kConfirmPopup, m_isCreateConfirmed, nullptr);
    if (!m_isCreateConfirmed) {
        return;
    }
    // The texts are read from the form again and cleaned just before sending, since touchMake
    // keeps no copy of what it checked.
    const std::string name = CGuildText::cleanInput(getInputText(1).c_str());
    const std::string comment = CGuildText::cleanInput(getInputText(2).c_str());
    CGameApp* app = CGameApp::getInstance();
    if (app && app->m_NetworkManager) {
        // The order is request point, recruit type, mark, then name and comment. The first three
        // are plain numbers, so a swap could go unnoticed by the compiler.
        app->m_NetworkManager->RequestGuildCreateResult(m_RequestPoint, m_RecruitType, m_GuildIcon, name.c_str(),
                                                        comment.c_str());
    }
}
