/*
 * Shows one clan picked from the search, join or ranking list, with its members, and sends the
 * request to join it. init learns which list the page came from, setGameContents copies the clan's
 * values out of that list, and setMemberCount must size the member table before setContentsUsers
 * fills it and lays out the rows. Touches arrive in touchEvent, which goes back, opens the join
 * question or opens a member's card through m_SelectedIndex. Both popups close in two steps, and
 * the work after closing, such as the join request, waits for the second one.
 */
#include "guild/CGameGuildSearchDetail.h"

#include "app/CGameApp.h"
#include "guild/CGameGuildJoin.h"
#include "guild/CGameGuildRanking.h"
#include "guild/CGameGuildSearch.h"
#include "guild/CGuildTabBar.h"
#include "guild/CGuildText.h"
#include "kit/CGameSound.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CConfirmBox.h"
#include "main/CGameMain.h"
#include "main/CPopupWindow.h"
#include "main/CRunPosition.h"
#include "net/CNetworkManager.h"
#include "net/CReplyReader.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CTouchGroup.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// 257 and 513 are the window tags that registerPopup below must be given too, so that the back key
// reaches the right popup; each dim layer sits one tag lower.
const CPopupSpec kUserInfoPopup = {CGuildMember::kCardLayout, CGuildMember::kCardHeight, 257, 256,
                                   CGameGuildSearchDetail::kUserInfoRunPosition};
const CPopupSpec kJoinPopup = {CGameGuildSearchDetail::kJoinLayout, 318, 513, 512,
                               CGameGuildSearchDetail::kJoinRunPosition};

// The list under the page stays untouchable while the page is up.
void lockListUnder()
{
    if (CGameMain* main = CGameMain::getInstance()) {
        if (main->m_ContentHost) {
            main->setTouchChildNode(main->m_ContentHost, false);
        }
    }
}

// The rules are registered once while static objects are built, before a page exists, so the
// lambda asks CGameMain for the current page whenever it runs. The && chain stops at the first
// registration that returns false.
const bool s_BackKeyRows =
    CRunPosition::registerRule(CGameGuildSearchDetail::kRunPosition,
                               [](CGameMain* main) {
                                   CGameGuildSearchDetail* page = main ? main->m_GameGuildSearchDetail : nullptr;
                                   CTouchGroup* panel = page ? page->getPanel() : nullptr;
                                   if (!panel || !panel->isTouchEnabled()) {
                                       return;
                                   }
                                   // button_back follows the drag rule, so a canceled mark left by
                                   // an earlier touch is cleared before the release is simulated.
                                   page->setTouchCanceled(false);
                                   if (CWidget* back = panel->getWidgetByName("button_back")) {
                                       page->touchEvent(back, CTouchEventType::ENDED);
                                   }
                               }) &&
    CRunPosition::registerPopup(CGameGuildSearchDetail::kJoinRunPosition, 513, "button_cancle") &&
    CRunPosition::registerPopup(CGameGuildSearchDetail::kUserInfoRunPosition, 257, "close_button");

} // namespace

CGameGuildSearchDetail* CGameGuildSearchDetail::create()
{
    return vcCreate<CGameGuildSearchDetail>();
}

CGameGuildSearchDetail::CGameGuildSearchDetail() : CGameListScreen(0) {}

bool CGameGuildSearchDetail::init()
{
    if (!CGameListScreen::init()) {
        return false;
    }
    (void)s_BackKeyRows;
    CNetworkManager* net = CGameApp::getNetworkManager();
    m_From = net ? net->m_GuildSearchFrom : 0;
    return true;
}

void CGameGuildSearchDetail::onExit()
{
    // Table and count are emptied together, because getMember checks an id against the count
    // before it indexes the table.
    m_Member.clear();
    m_MemberCount = 0;
    CGameListScreen::onExit();
}

CGameGuildList* CGameGuildSearchDetail::getListScreen(int from)
{
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return nullptr;
    }
    switch (from) {
    case 0:
        return main->m_GameGuildSearch;
    case 1:
        return main->m_GameGuildJoin;
    case 2:
        return main->m_GameGuildRanking;
    default:
        return nullptr;
    }
}

float CGameGuildSearchDetail::getContentHeight(int count)
{
    // 404 is the part without rows. setListHeight adds 46 and the first row starts 359 below the
    // top, so 404 + 46 - 359 = 91 remain under the last row when the members fill the page.
    return CGuildMember::kRowHeight * static_cast<float>(count) + 404;
}

void CGameGuildSearchDetail::setDisplayFrame()
{
    const int tab = m_From == 0 ? 4 : (m_From == 2 ? 3 : 1);
    CGuildTabBar::add(this, tab, &CGameGuildSearchDetail::touchEvent);
    const CSize win = CDirector::getInstance()->getWinSize();
    addList(CSize(win.width, getContentSize().height - 57));
}

void CGameGuildSearchDetail::setListHeight(float contentHeight)
{
    CGameMain* main = CGameMain::getInstance();
    if (!main || !m_ListView || !m_ListContainer) {
        return;
    }
    const float hostHeight = main->m_OverlayHost ? main->m_OverlayHost->getViewSize().height
                                                 : main->getContentHostHeight();
    // A short list is stretched to the host. With a host of 900, content of 500 becomes 797 and
    // the offset is 0; content of 1000 gives a container of 1046 and an offset of -203, which
    // brings the top into view.
    const float height = std::max(contentHeight, hostHeight - 103);
    m_ListContainer->setContentSize(CSize(640, height + 46));
    m_ListView->setContentSize(m_ListContainer->getContentSize());
    m_ListView->setContentOffset(CPoint(0, -(height + 103 - hostHeight)), false);
}

void CGameGuildSearchDetail::setGameContents()
{
    // The row is copied by value, so the page and the join request no longer depend on the list.
    // This comes before the container check, so m_Guild is filled even when nothing can be drawn.
    if (const CGameGuildList* list = getListScreen(m_From)) {
        if (const CGuildRow* row = list->getGuild(list->m_SelectedIndex)) {
            m_Guild = *row;
        }
    }
    if (!m_ListContainer) {
        return;
    }
    const float height = m_ListContainer->getContentSize().height;
    if (CTouchGroup* panel = CWidgetSetter::loadGroup(kPanelLayout)) {
        panel->setPosition(0, height - 349);
        m_ListContainer->addChild(panel, 1, kPanelTag);
        CWidgetSetter::setText(panel, "clanname_txt", m_Guild.m_GuildName);
        CWidgetSetter::setText(panel, "trop_num", CUtility::getCommaNumber(m_Guild.m_GuildHonor));
        char members[32];
        std::snprintf(members, sizeof(members), "%d/50", m_Guild.m_GuildUserCount);
        CWidgetSetter::setText(panel, "member_num", members);
        // Only the three recruit types name a text.
        const int type = m_Guild.m_GuildRecruitType;
        CWidgetSetter::setText(panel, "type_num", type >= 0 && type <= 2 ? getUiText(12 + type) : "");
        CWidgetSetter::setText(panel, "clandd_txt", m_Guild.m_GuildComment);
        CWidgetSetter::setText(panel, "jointes_num", CUtility::getCommaNumber(m_Guild.m_GuildRequestPoint));
        const char* const captions[] = {"trop_txt", "type_txt", "member_txt", "jointes_txt", "back_txt", "joinb_txt"};
        // The order of captions is tied to the text numbers: trop_txt takes 28 and joinb_txt takes
        // 33, so a new name in the middle would shift those after it.
        for (int i = 0; i < 6; ++i) {
            CWidgetSetter::setText(panel, captions[i], getUiText(28 + i));
        }
        CWidgetSetter::setText(panel, "clmembers_txt", getUiText(64));
        CWidgetSetter::setText(panel, "clmembers_txt_0", getUiText(64));
        CWidgetSetter::setImage(panel, "tropic", "img/Medal/clan.png");
        char medal[32];
        // The medal is chosen by m_GuildRequestPoint, the number shown in jointes_num, and not by
        // the clan's honor.
        std::snprintf(medal, sizeof(medal), "img/Medal/%02d.png", CUtility::getMedalIndex(m_Guild.m_GuildRequestPoint));
        CWidgetSetter::setImage(panel, "tropic_0", medal);
        const std::string mark = CGameGuildList::getMarkFile(m_Guild.m_GuildIcon);
        if (!mark.empty()) {
            CWidgetSetter::setImage(panel, "clan_mark", mark);
        }
        CWidgetSetter::setLive(panel, "button_back", this, &CGameGuildSearchDetail::touchEvent);
        CWidgetSetter::setLive(panel, "button_join", this, &CGameGuildSearchDetail::touchEvent);
    }
    if (CSprite* back = CSprite::create("img/Common/dot_combination.png")) {
        const CSize win = CDirector::getInstance()->getWinSize();
        const float below = win.height - 208;
        const CSize size = back->getContentSize();
        back->setAnchorPoint(CPoint(0, 0));
        back->setPosition(0, -below);
        if (size.width > 0 && size.height > 0) {
            back->setScaleX(win.width / size.width);
            // The backdrop starts `below` under the container and ends 10 above the panel's lower
            // edge, so no gap shows between them. With a window of 960 and a container of 1000 it
            // runs from -752 to 661, a height of 1413.
            back->setScaleY((height - 349 + below + 10) / size.height);
        }
        m_ListContainer->addChild(back, 0);
    }
    if (CGameMain* main = CGameMain::getInstance()) {
        // The position current until now is passed on as the parent, which touchBack later returns
        // to.
        main->setRunPosition(kRunPosition, main->getRunPosition());
    }
}

void CGameGuildSearchDetail::setMemberCount(const tinyxml2::XMLElement* root)
{
    const int announced = CReplyReader::intText(CReplyReader::firstChild(root, "user_count"));
    int present = 0;
    for (const tinyxml2::XMLElement* user = root ? root->FirstChildElement("user") : nullptr;
         user && present < announced; user = user->NextSiblingElement("user")) {
        ++present;
    }
    // The smaller of the announced and the real number counts: 50 announced with 3 user elements
    // gives 3, and a negative number gives 0. The assign also resets every m_isSet, so the ids can
    // be filled anew.
    m_MemberCount = std::max(0, std::min(announced, present));
    m_Member.assign(static_cast<size_t>(m_MemberCount), CGuildMember());
}

void CGameGuildSearchDetail::setContentsUsers(const tinyxml2::XMLElement* root)
{
    if (!m_ListContainer) {
        return;
    }
    float top = m_ListContainer->getContentSize().height - 359;
    for (const tinyxml2::XMLElement* user = root ? root->FirstChildElement("user") : nullptr; user;
         user = user->NextSiblingElement("user")) {
        // Only an accepted member uses up a row's height, so a repeated or out-of-range id leaves
        // no gap.
        if (setContentsUser(top, user)) {
            top -= CGuildMember::kRowHeight;
        }
    }
}

bool CGameGuildSearchDetail::setContentsUser(float top, const tinyxml2::XMLElement* user)
{
    const int id = CReplyReader::intAttribute(user, "id");
    // The id is the index into m_Member, and the first entry with an id wins. Ids at or above
    // m_MemberCount are refused, so nothing is accepted before setMemberCount has run.
    if (id < 0 || id >= m_MemberCount || m_Member[static_cast<size_t>(id)].m_isSet || !m_ListContainer) {
        return false;
    }
    CGuildMember& member = m_Member[static_cast<size_t>(id)];
    member = CGuildMember::read(user);
    CTouchGroup* row = CWidgetSetter::loadGroup(CGuildMember::kRowLayout);
    if (!row) {
        // The member is already stored, so its place in the list is kept although no row is drawn.
        return true;
    }
    row->setPosition(0, top - CGuildMember::kRowHeight);
    // The tag carries the id for touchEvent: member 4 gets tag 20004 and is shown as place 5.
    m_ListContainer->addChild(row, 2, kRowTagBase + id);
    member.setRow(row, this, id + 1);
    CWidgetSetter::setLive(row, "button_emp", this, &CGameGuildSearchDetail::touchEvent);
    return true;
}

CTouchGroup* CGameGuildSearchDetail::getPanel() const
{
    return m_ListContainer ? dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kPanelTag)) : nullptr;
}

CTouchGroup* CGameGuildSearchDetail::getRow(int id) const
{
    if (!m_ListContainer || !getMember(id)) {
        return nullptr;
    }
    return dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kRowTagBase + id));
}

const CGuildMember* CGameGuildSearchDetail::getMember(int id) const
{
    if (id < 0 || id >= m_MemberCount || !m_Member[static_cast<size_t>(id)].m_isSet) {
        return nullptr;
    }
    // The pointer leads into m_Member and holds until setMemberCount or onExit changes the table.
    return &m_Member[static_cast<size_t>(id)];
}

// ---------------------------------------------------------------------------
// Touches

namespace {

// The page's buttons that follow the drag rule.
bool isPageButton(const std::string& name)
{
    return name == "button_emp" || name == "button_back" || name == "button_join";
}

} // namespace

void CGameGuildSearchDetail::touchEvent(CRef* sender, CTouchEventType type)
{
    std::string name;
    if (!CGuildTabBar::takeTouch(this, sender, type, isPageButton, &name)) {
        return;
    }
    auto* widget = dynamic_cast<CWidget*>(sender);
    if (name == "button_back") {
        touchBack();
    } else if (name == "button_join") {
        CGameSound::playEFF(CPopupWindow::kButtonSound, false);
        setWindowJoinConfirm();
    } else if (name == "button_emp") {
        int id = -1;
        // The button sits somewhere inside its row, so the climb goes on to the direct child of
        // the list container, whose tag gives the id: 20004 becomes 4. If none is found, id stays
        // -1 and getMember refuses it.
        for (CNode* node = widget; node; node = node->getParent()) {
            if (node->getParent() == m_ListContainer) {
                id = node->getTag() - kRowTagBase;
                break;
            }
        }
        if (!getMember(id)) {
            return;
        }
        m_SelectedIndex = id;
        CGameSound::playEFF(CPopupWindow::kButtonSound, false);
        setWindowUserInfo();
    }
}

void CGameGuildSearchDetail::touchBack()
{
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return;
    }
    CGameSound::playEFF(CPopupWindow::kButtonSound, false);
    // The overlay host holds this page; the page outlives its own handler.
    CRefHolder<CGameGuildSearchDetail> keep(this);
    if (main->m_OverlayHost) {
        CScrollView* overlay = main->m_OverlayHost;
        // The pointer is cleared before the removal, so code run by the removal no longer finds an
        // overlay that is going away.
        main->m_OverlayHost = nullptr;
        overlay->removeFromParent();
    }
    main->setRunPosition(main->getRunPositionParent(), 0);
    main->setTouch(true);
}

// ---------------------------------------------------------------------------
// The member card

void CGameGuildSearchDetail::setWindowUserInfo()
{
    const CGuildMember* member = getMember(m_SelectedIndex);
    if (!member) {
        return;
    }
    CTouchGroup* window = CPopupWindow::open(kUserInfoPopup);
    if (!window) {
        return;
    }
    member->setCard(window, this, m_SelectedIndex + 1);
    CPopupWindow::wireButton(window, "close_button", this, &CGameGuildSearchDetail::touchUserInfo);
    CPopupWindow::wireButton(window, "button_conf", this, &CGameGuildSearchDetail::touchUserInfo);
}

void CGameGuildSearchDetail::touchUserInfo(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    CPopupWindow::accept();
    setCloseUserInfo();
}

void CGameGuildSearchDetail::setCloseUserInfo()
{
    CPopupWindow::close(kUserInfoPopup, this, &CGameGuildSearchDetail::cbCloseUserInfo);
}

void CGameGuildSearchDetail::cbCloseUserInfo(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::finish(kUserInfoPopup, false, nullptr);
    // The page still covers the list once the card is gone, so the lock is set again after finish.
    lockListUnder();
}

// ---------------------------------------------------------------------------
// The join request

void CGameGuildSearchDetail::setWindowJoinConfirm()
{
    CTouchGroup* window = CPopupWindow::open(kJoinPopup);
    if (!window) {
        return;
    }
    CConfirmBox::setTexts(window, getUiText(117), getUiText(118), getUiText(119), getUiText(120));
    CConfirmBox::setAnswers(window, this, &CGameGuildSearchDetail::touchJoinConfirm);
}

void CGameGuildSearchDetail::touchJoinConfirm(CRef* sender, CTouchEventType type)
{
    // isAnswer stores the choice in m_isJoinConfirmed, which has to last until cbCloseJoinConfirm
    // reads it after the popup has closed.
    if (!CConfirmBox::isAnswer(sender, type, &m_isJoinConfirmed)) {
        return;
    }
    CPopupWindow::accept();
    setCloseJoinConfirm();
}

void CGameGuildSearchDetail::setCloseJoinConfirm()
{
    CPopupWindow::close(kJoinPopup, this, &CGameGuildSearchDetail::cbCloseJoinConfirm);
}

void CGameGuildSearchDetail::cbCloseJoinConfirm(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::finish(kJoinPopup, false, nullptr);
    lockListUnder();
    // The request goes out only after the popup is finished; a refusal just closes it.
    if (m_isJoinConfirmed) {
        if (CNetworkManager* net = CGameApp::getNetworkManager()) {
            net->RequestGuildSearchDetailJoin(m_Guild.m_GuildIdx, m_From);
        }
    }
}
