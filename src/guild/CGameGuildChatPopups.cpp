// The clan chat's two popups: the member card of an entry's poster and the
// support-monster popup of a support request.
#include "guild/CGameGuildChat.h"

#include "app/CGameApp.h"
#include "guild/CGuildMember.h"
#include "guild/CGuildText.h"
#include "kit/CGameSound.h"
#include "kit/CInputLabelTTF.h"
#include "kit/CMonsterTable.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CPopupWindow.h"
#include "main/CRunPosition.h"
#include "net/CNetworkManager.h"
#include "net/CReplyReader.h"
#include "platform/scene/CLayer.h"
#include "platform/scene/CScrollView.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CTouchGroup.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using Chat = CGameGuildChat;

// The same spec goes to open, close and finish, so the three calls address one window. Its fourth
// value sits one below the window tag; keep both tags free of other use.
const CPopupSpec kUserInfoPopup = {CGuildMember::kCardLayout, CGuildMember::kCardHeight, Chat::kUserInfoWindowTag,
                                   Chat::kUserInfoWindowTag - 1, Chat::kUserInfoRunPosition};
const CPopupSpec kSupportPopup = {Chat::kSupportWindowLayout, Chat::kSupportHeight, Chat::kSupportWindowTag,
                                  Chat::kSupportWindowTag - 1, Chat::kSupportRunPosition};

// Evaluated at load time for its side effect, the registration of both popups' close buttons. The
// && makes the second registration depend on the first returning true. Nothing reads the value,
// and setWindowUserInfo casts it to void to count as a use.
const bool s_BackKeyRows =
    CRunPosition::registerPopup(Chat::kUserInfoRunPosition, Chat::kUserInfoWindowTag, "close_button") &&
    CRunPosition::registerPopup(Chat::kSupportRunPosition, Chat::kSupportWindowTag, "close_button");

// Formats the footer as received(sent)/wanted, so 12, 3 and 40 give "12(3)/40". Three 64-bit
// numbers take at most 60 characters, which with the punctuation and terminator fits the buffer.
std::string supportCount(int64_t received, int64_t sent, int64_t wanted)
{
    char text[96];
    std::snprintf(text, sizeof(text), "%lld(%lld)/%lld", static_cast<long long>(received),
                  static_cast<long long>(sent), static_cast<long long>(wanted));
    return text;
}

} // namespace

// ---------------------------------------------------------------------------
// The member card

CGuildMember CGameGuildChat::getPoster(int id) const
{
    // Copies the entry's poster fields into a card record. m_isSet is raised only when the entry
    // is found, and setWindowUserInfo tests it before opening a window.
    CGuildMember member;
    if (const CGuildChatEntry* entry = getEntry(id)) {
        member.m_isSet = true;
        member.uidx = entry->user_idx;
        member.guild_grade = entry->user_guild_grade;
        member.guild_support_send = entry->user_guild_support_send;
        member.guild_support_recv = entry->user_guild_support_recv;
        member.time = entry->user_time;
        member.user_name = entry->user_name;
        member.user_level = entry->user_level;
        member.user_honor = entry->user_honor;
        member.delegate_midx = entry->delegate_midx;
    }
    return member;
}

void CGameGuildChat::setWindowUserInfo()
{
    (void)s_BackKeyRows;
    const CGuildMember poster = getPoster(m_SelectedIndex);
    CTouchGroup* window = poster.m_isSet ? CPopupWindow::open(kUserInfoPopup) : nullptr;
    if (!window) {
        return;
    }
    poster.setCard(window, this, 0);
    CPopupWindow::wireButton(window, "close_button", this, &CGameGuildChat::touchUserInfo);
    CPopupWindow::wireButton(window, "button_conf", this, &CGameGuildChat::touchUserInfo);
}

void CGameGuildChat::touchUserInfo(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    // The card keeps its touches through its closing, as it always has.
    CGameSound::playEFF(CPopupWindow::kButtonSound, false);
    setCloseUserInfo();
}

void CGameGuildChat::setCloseUserInfo()
{
    // Closing has two stages: close is given the callback, and cbCloseUserInfo then calls finish
    // on the same spec.
    CPopupWindow::close(kUserInfoPopup, this, &CGameGuildChat::cbCloseUserInfo);
}

void CGameGuildChat::cbCloseUserInfo(CNode* /*node*/, void* /*data*/)
{
    // The card asks no question, so finish gets a fixed false, where the support popup passes on
    // its answer.
    CPopupWindow::finish(kUserInfoPopup, false, nullptr);
}

// ---------------------------------------------------------------------------
// The support popup

void CGameGuildChat::setSupportList(const tinyxml2::XMLElement* root)
{
    using R = CReplyReader;
    // Fetched here but tested only after the reply has been stored, so the counts and slots are
    // updated even when there is no main scene to show them.
    CGameMain* main = CGameMain::getInstance();
    // A reply without this element leaves the earlier count standing, while the two values below
    // are read again from each reply.
    if (const tinyxml2::XMLElement* count = R::firstChild(root, "monster_count")) {
        m_SupportMonsterCount = R::intText(count);
    }
    m_SupportMonsterMax = R::intText(R::firstChild(root, "environment_guild_support_monster_max"));
    m_SupportSentCount = R::intText(R::firstChild(root, "sent_count"));
    // Never more slots than kinds, nor than the reply lists.
    m_Support.clear();
    // A negative count becomes 0 and a count above kSupportSlots becomes kSupportSlots, so the
    // loop below has a bounded target whatever the reply says.
    const int wanted = std::min(std::max(m_SupportMonsterCount, 0), kSupportSlots);
    for (const tinyxml2::XMLElement* monster = root ? root->FirstChildElement("monster") : nullptr;
         monster && static_cast<int>(m_Support.size()) < wanted; monster = monster->NextSiblingElement("monster")) {
        CGuildSupportSlot slot;
        slot.m_SupportKind = R::intAttribute(monster, "idx");
        slot.m_SupportGrade = R::intAttribute(monster, "grade");
        // A negative stock is raised to 0. The remaining number shown is owned minus chosen, and
        // the lock test compares chosen with owned, so both rely on this floor.
        slot.m_SupportOwned = std::max(0, R::intAttribute(monster, "count"));
        m_Support.push_back(slot);
    }
    // Lowers the count to the slots really stored: a count of 4 with two listed monsters becomes
    // 2. setWindowSupportMonster indexes m_Support up to this count, so a larger value would read
    // past the end.
    if (m_SupportMonsterCount > 0) {
        m_SupportMonsterCount = static_cast<int32_t>(m_Support.size());
    }
    if (!main) {
        return;
    }
    // Three outcomes: the popup opens when there are monsters and sends remain, text 147 appears
    // when the sent count has reached the maximum, and text 143 when there is no monster to offer.
    if (m_SupportMonsterCount > 0 && m_SupportSentCount < m_SupportMonsterMax) {
        setWindowSupportMonster();
    } else if (m_SupportMonsterCount > 0) {
        main->setOneTimeMessage(getUiText(147));
    } else {
        main->setOneTimeMessage(getUiText(143));
    }
}

// Finds the scroll view by widget name and tag on each call instead of keeping a pointer, so no
// member can outlive the window. A missing link on the way gives null, which callers must expect.
CScrollView* CGameGuildChat::getSupportBox() const
{
    CTouchGroup* window = CPopupWindow::getWindow(kSupportPopup);
    CWidget* box = window ? window->getWidgetByName("scroll_box_Ly_7") : nullptr;
    return box ? dynamic_cast<CScrollView*>(box->getChildByTag(kSupportScrollTag)) : nullptr;
}

// Slots are tagged kSupportSlotTagBase plus their index in m_Support. touchSupportMonster
// subtracts the same base to get back to the index, so the two must change together.
CTouchGroup* CGameGuildChat::getSupportSlot(int slot) const
{
    CScrollView* box = getSupportBox();
    CNode* content = box ? box->getContainer() : nullptr;
    return content ? dynamic_cast<CTouchGroup*>(content->getChildByTag(kSupportSlotTagBase + slot)) : nullptr;
}

void CGameGuildChat::setWindowSupportMonster()
{
    const CGuildChatEntry* entry = getEntry(m_SelectedIndex);
    if (!entry) {
        return;
    }
    // The chat input stops taking touches while the popup is up. Both ways out must turn it on
    // again: the failed open below and cbCloseSupportMonster.
    if (CInputLabelTTF* input = getInput()) {
        input->setTouchEnabled(false);
    }
    // Cleared before opening, so that an answer from an earlier popup cannot count for this one.
    m_isSupportConfirmed = false;
    CTouchGroup* window = CPopupWindow::open(kSupportPopup);
    if (!window) {
        if (CInputLabelTTF* input = getInput()) {
            input->setTouchEnabled(true);
        }
        return;
    }
    CPopupWindow::setLabel(window, "name_01", getUiText(140));
    CPopupWindow::setLabel(window, "name_02", getUiText(140));
    CPopupWindow::setLabel(window, "supp_txt", getUiText(141));
    CPopupWindow::setLabel(window, "support_txt", getUiText(142));
    CPopupWindow::wireButton(window, "close_button", this, &CGameGuildChat::touchSupportMonster);
    CPopupWindow::wireButton(window, "button_support", this, &CGameGuildChat::touchSupportMonster);
    if (CWidget* box = window->getWidgetByName("scroll_box_Ly_7")) {
        const CSize boxSize = box->getContentSize();
        const int count = m_SupportMonsterCount;
        // Division rounded up, with at least one row: kSupportPerRow slots still fill one row, and
        // one slot more starts a second.
        const int rows = count < 2 ? 1 : (count - 1) / kSupportPerRow + 1;
        // Each row takes 96 units plus 20 for the margins, so three rows need 308. The content is
        // never shorter than the box, which keeps the scroll range from turning inside out.
        const float height = std::max(20.0f + 96.0f * static_cast<float>(rows), boxSize.height);
        CLayer* content = CLayer::create();
        CScrollView* scroll = content ? CScrollView::create(boxSize, content) : nullptr;
        if (scroll) {
            content->setContentSize(CSize(boxSize.width, height));
            for (int i = 0; i < count; ++i) {
                CTouchGroup* slot = CWidgetSetter::loadGroup(kSupportSlotLayout);
                // A slot that fails to load leaves a gap and the later ones keep their own index
                // in position and tag. getSupportSlot then returns null for it, which the refresh
                // and opacity loops skip.
                if (!slot) {
                    continue;
                }
                // Rows are laid from the top down while y is measured from the bottom: slot 0 sits
                // at x 6 and y height - 106, its right neighbour at x 83, and the next row at
                // height - 202.
                slot->setPosition(6 + static_cast<float>(i % kSupportPerRow) * 77,
                                  height - static_cast<float>(i / kSupportPerRow) * 96 - 96 - 10);
                content->addChild(slot, 1, kSupportSlotTagBase + i);
                const CGuildSupportSlot& kind = m_Support[static_cast<size_t>(i)];
                // A kind the table does not know keeps the picture of the layout, but its slot is
                // still shown and wired.
                if (CMonsterTable::isKind(kind.m_SupportKind)) {
                    CWidgetSetter::setButtonImage(slot, "mon_nn", CMonsterTable::getIconFile(kind.m_SupportKind));
                }
                CWidgetSetter::setLive(slot, "mon_nn", this, &CGameGuildChat::touchSupportMonster);
                CWidgetSetter::setStars(slot, "star_nn_%d", 5, kind.m_SupportGrade);
            }
            scroll->setAnchorPoint(CPoint(0, 0));
            scroll->setPosition(0, 0);
            scroll->setDirection(CScrollViewDirection::VERTICAL);
            scroll->setBounceable(true);
            scroll->setContentSize(content->getContentSize());
            // Starts at the top of the list. With content 308 high in a box of 200 the offset is
            // -108; content as high as the box gives 0.
            scroll->setContentOffset(CPoint(0, -(height - boxSize.height)), false);
            box->addChild(scroll, 10, kSupportScrollTag);
        }
    }
    // Must follow the attachment of the scroll view, because the refresh finds each slot by
    // walking from the window down through the tags.
    setDataWindowSupportMonster();
    schedule(&CGameGuildChat::callbackSupportOpacity, 0);
}

// Adds in 64 bits and caps the result at INT32_MAX, so large choices cannot wrap to a negative
// total and slip under the limits tested against it.
int CGameGuildChat::getSupportChosenTotal() const
{
    int64_t sum = 0;
    for (const CGuildSupportSlot& slot : m_Support) {
        sum += slot.m_SupportChosen;
    }
    return static_cast<int>(std::min<int64_t>(sum, INT32_MAX));
}

// Packs the slots with a choice to the front, in list order. Choices of 0, 2, 0, 1 give the kinds
// of slots 1 and 3 with counts 2 and 1. The arrays are zeroed first because the request passes all
// five pairs, used or not.
int CGameGuildChat::getSupportPairs(int32_t kinds[kSupportPairs], int32_t counts[kSupportPairs]) const
{
    int pairs = 0;
    for (int i = 0; i < kSupportPairs; ++i) {
        kinds[i] = 0;
        counts[i] = 0;
    }
    for (const CGuildSupportSlot& slot : m_Support) {
        if (slot.m_SupportChosen > 0 && pairs < kSupportPairs) {
            kinds[pairs] = slot.m_SupportKind;
            counts[pairs] = slot.m_SupportChosen;
            ++pairs;
        }
    }
    return pairs;
}

// Tells whether one more monster can be taken from a slot. A bad index or a vanished entry counts
// as locked, so callers need no check of their own before refusing.
bool CGameGuildChat::isSupportSlotLocked(int slot) const
{
    const CGuildChatEntry* entry = getEntry(m_SelectedIndex);
    if (slot < 0 || slot >= static_cast<int>(m_Support.size()) || !entry) {
        return true;
    }
    const int64_t sum = getSupportChosenTotal();
    const CGuildSupportSlot& kind = m_Support[static_cast<size_t>(slot)];
    // Counts kinds, not monsters. When the five are used up, a kind already picked can still grow;
    // only slots with nothing chosen are shut out.
    int picked = 0;
    for (const CGuildSupportSlot& other : m_Support) {
        picked += other.m_SupportChosen > 0 ? 1 : 0;
    }
    // A send carries five kinds: a sixth kind cannot be picked.
    const bool kindsFull = picked >= kSupportPairs && kind.m_SupportChosen == 0;
    // The first and third limits use the total over all slots, so one tap can lock the whole list.
    // With 3 sent, a maximum of 5 and 2 chosen, 5 >= 5 locks every slot. The casts keep the sums
    // in 64 bits.
    return static_cast<int64_t>(m_SupportSentCount) + sum >= m_SupportMonsterMax ||
           kind.m_SupportChosen >= kind.m_SupportOwned ||
           static_cast<int64_t>(entry->request_count) + sum >= entry->request_count_max || kindsFull;
}

// Redraws the open popup from m_Support without changing the choices. It runs once on opening and
// after each accepted tap.
void CGameGuildChat::setDataWindowSupportMonster()
{
    const CGuildChatEntry* entry = getEntry(m_SelectedIndex);
    CTouchGroup* window = CPopupWindow::getWindow(kSupportPopup);
    if (!entry || !window) {
        return;
    }
    const int64_t sum = getSupportChosenTotal();
    for (int i = 0; i < static_cast<int>(m_Support.size()); ++i) {
        CTouchGroup* slot = getSupportSlot(i);
        if (!slot) {
            continue;
        }
        const CGuildSupportSlot& kind = m_Support[static_cast<size_t>(i)];
        CWidgetSetter::setText(slot, "mjoin_num",
                               CUtility::getCommaNumber(static_cast<int64_t>(kind.m_SupportOwned) - kind.m_SupportChosen));
        CWidgetSetter::setText(slot, "spp_num", CUtility::getCommaNumber(kind.m_SupportChosen));
        CWidgetSetter::setVisible(slot, "spp_num", kind.m_SupportChosen > 0);
        if (CWidget* count = slot->getWidgetByName("spp_num")) {
            CNode* parent = count->getParent();
            // The dark backing is a sibling of the number, found by its tag. That lookup keeps
            // repeated refreshes from stacking a new sprite at each tap.
            CNode* shade = parent ? parent->getChildByTag(kSupportShadeTag) : nullptr;
            if (kind.m_SupportChosen > 0 && parent && !shade) {
                if (CSprite* sprite = CSprite::create("img/Common/dot_black_alpha.png")) {
                    const CSize own = sprite->getContentSize();
                    const CSize size = count->getContentSize();
                    // An image of zero size would make the scale a division by zero, so it stays
                    // unscaled.
                    if (own.width > 0 && own.height > 0) {
                        sprite->setScaleX(size.width / own.width);
                        sprite->setScaleY(size.height / own.height);
                    }
                    sprite->setAnchorPoint(count->getAnchorPoint());
                    sprite->setPosition(count->getPosition());
                    // One z step below the number, so that the digits are drawn over the backing.
                    parent->addChild(sprite, count->getLocalZOrder() - 1, kSupportShadeTag);
                }
            } else if (kind.m_SupportChosen <= 0 && shade) {
                shade->removeFromParent();
            }
        }
        // Locking is applied here but not undone: taps only raise a choice, so within one popup a
        // limit once reached stays reached. A way to take monsters back would also have to restore
        // the colour and touch.
        if (isSupportSlotLocked(i)) {
            if (CWidget* panel = slot->getWidgetByName("Panel_20")) {
                panel->setColor(CColor3B(102, 102, 102));
            }
            if (CWidget* button = slot->getWidgetByName("mon_nn")) {
                button->setTouchEnabled(false);
            }
        }
    }
    // The numbers read as though the choice were already sent. A request at 4 of 20, with 1 sent
    // before and 3 chosen now, shows "7(4)/20".
    CPopupWindow::setLabel(window, "supp_num",
                           supportCount(entry->request_count + sum, m_SupportSentCount + sum,
                                        entry->request_count_max)
                               .c_str());
}

// Copies the window panel's opacity to each slot's own panel, so the slots fade along with the
// window. It unschedules itself when the window or panel is gone.
void CGameGuildChat::callbackSupportOpacity(float /*dt*/)
{
    CTouchGroup* window = CPopupWindow::getWindow(kSupportPopup);
    CWidget* panel = window ? CPopupWindow::getPanel(window) : nullptr;
    if (!panel) {
        unschedule(&CGameGuildChat::callbackSupportOpacity);
        return;
    }
    for (int i = 0; i < static_cast<int>(m_Support.size()); ++i) {
        CTouchGroup* slot = getSupportSlot(i);
        if (CWidget* slotPanel = slot ? slot->getWidgetByName("Panel_20") : nullptr) {
            slotPanel->setOpacity(panel->getOpacity());
        }
    }
}

// Serves the slot buttons and the two window buttons. A touch that begins on a slot may be a tap
// or a drag of the list, so this method tells them apart and scrolls the box itself.
void CGameGuildChat::touchSupportMonster(CRef* sender, CTouchEventType type)
{
    CGuildText::touchActivity();
    auto* widget = dynamic_cast<CWidget*>(sender);
    if (!widget) {
        return;
    }
    const std::string name = widget->getName();
    CScrollView* box = getSupportBox();
    if (name == "mon_nn" && box) {
        const CPoint start = widget->getTouchStartPos();
        switch (type) {
        case CTouchEventType::BEGAN: {
            m_isSupportTouchCanceled = false;
            m_isSupportTouchLocked = false;
            m_SupportTouchStart = start;
            const CPoint bottom = box->convertToWorldSpace(CPoint(0, 0));
            const float top = bottom.y + box->getViewSize().height;
            // A touch starting above or below the visible band sets both flags: cancelled means it
            // cannot pick a monster, locked means it cannot scroll either.
            if (start.y < bottom.y || start.y > top) {
                m_isSupportTouchCanceled = true;
                m_isSupportTouchLocked = true;
            }
            return;
        }
        case CTouchEventType::MOVED: {
            const CPoint at = widget->getTouchMovePos();
            // Up to 20 units of vertical travel still count as a tap. From 300, a move to 315
            // keeps the tap and 325 turns it into a drag, which stays one even if the finger
            // returns.
            if (!m_isSupportTouchCanceled && std::fabs(at.y - m_SupportTouchStart.y) > 20) {
                m_isSupportTouchCanceled = true;
                // Measured from the start, the first scroll step covers the whole distance so far,
                // and the list catches up with the finger.
                m_SupportTouchPoint = m_SupportTouchStart;
            }
            if (m_isSupportTouchCanceled && !m_isSupportTouchLocked) {
                const CPoint offset = box->getContentOffset();
                // Moves by the distance since the last event and sets no bounds, so the list can
                // be pulled past its ends until the release brings it back.
                box->setContentOffset(CPoint(offset.x, offset.y + (at.y - m_SupportTouchPoint.y)), false);
                m_SupportTouchPoint = at;
            }
            return;
        }
        case CTouchEventType::CANCELED:
        case CTouchEventType::ENDED:
            if (m_isSupportTouchCanceled) {
                if (!m_isSupportTouchLocked) {
                    // The resting range runs from lowest to 0. A view of 200 over content of 308
                    // gives -108, so an offset of -130 glides back to -108 and one of 15 to 0.
                    const float lowest = box->getViewSize().height - box->getContainer()->getContentSize().height;
                    const float y = box->getContentOffset().y;
                    if (y > 0) {
                        box->setContentOffsetInDuration(CPoint(0, 0), 0.2f);
                    } else if (y < lowest) {
                        box->setContentOffsetInDuration(CPoint(0, lowest), 0.2f);
                    }
                }
                return;
            }
            if (type == CTouchEventType::CANCELED) {
                return;
            }
            break;
        }
        int slot = -1;
        // The touched button lies somewhere inside its slot, so the walk climbs to the direct
        // child of the container, whose tag holds the index. Without such a parent the slot stays
        // -1 and the tap is dropped.
        for (CNode* node = widget; node; node = node->getParent()) {
            if (node->getParent() == box->getContainer()) {
                slot = node->getTag() - kSupportSlotTagBase;
                break;
            }
        }
        // The lock is tested again at the tap itself, so the limits do not depend only on the
        // button having been disabled. It also keeps the increment below the owned count.
        if (slot < 0 || slot >= static_cast<int>(m_Support.size()) || isSupportSlotLocked(slot)) {
            return;
        }
        CGuildSupportSlot& kind = m_Support[static_cast<size_t>(slot)];
        kind.m_SupportChosen = std::min(kind.m_SupportOwned, kind.m_SupportChosen + 1);
        CGameSound::playEFF(CPopupWindow::kButtonSound, false);
        setDataWindowSupportMonster();
        return;
    }
    if (type != CTouchEventType::ENDED) {
        return;
    }
    if (name == "button_support") {
        // An empty choice is refused with a message and leaves the popup open, so a confirmed
        // close has at least one monster to send.
        if (getSupportChosenTotal() < 1) {
            CPopupWindow::refuse(getUiText(144));
            return;
        }
        m_isSupportConfirmed = true;
        CPopupWindow::accept();
        setCloseSupportMonster();
    } else if (name == "close_button") {
        m_isSupportConfirmed = false;
        CPopupWindow::accept();
        setCloseSupportMonster();
    }
}

void CGameGuildChat::setCloseSupportMonster()
{
    CPopupWindow::close(kSupportPopup, this, &CGameGuildChat::cbCloseSupportMonster);
}

void CGameGuildChat::cbCloseSupportMonster(CNode* /*node*/, void* /*data*/)
{
    // Stops the opacity updates before finish deals with the window they read.
    unschedule(&CGameGuildChat::callbackSupportOpacity);
    CPopupWindow::finish(kSupportPopup, m_isSupportConfirmed, nullptr);
    if (CInputLabelTTF* input = getInput()) {
        input->setTouchEnabled(true);
    }
    // The entry is looked up afresh, since the list may have changed while the popup was open.
    const CGuildChatEntry* entry = getEntry(m_SelectedIndex);
    if (!m_isSupportConfirmed || !entry) {
        // Confirmed but without an entry, no request follows, so touch is given back here. A
        // declined popup passed false to finish and needs no such step.
        if (m_isSupportConfirmed) {
            CGameMain::getInstance()->setTouch(true);
        }
        return;
    }
    int32_t kinds[kSupportPairs];
    int32_t counts[kSupportPairs];
    getSupportPairs(kinds, counts);
    CGameApp* app = CGameApp::getInstance();
    if (app && app->m_NetworkManager) {
        // All kinds come first, then all counts in the same order; unused pairs go out as zeros.
        app->m_NetworkManager->RequestGuildSupportMonsterSend(entry->user_idx, entry->idx, kinds[0], kinds[1],
                                                              kinds[2], kinds[3], kinds[4], counts[0], counts[1],
                                                              counts[2], counts[3], counts[4]);
    }
}
