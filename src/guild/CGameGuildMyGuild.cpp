/*
 * Shows the player's own clan, with a header, the waiting applicants and the members, and runs the
 * popups that act on them. A popup is opened by its setWindow method, its touch method keeps the
 * answer in a member, and the cbClose callback finishes it and sends the request, if there is one.
 * m_SelectedIndex, set by a row press, tells those steps which person is meant. The counts and the
 * list height must be set before the contents are built. The grade confirmation lies over the
 * admin card and the mark chooser over the settings, so their callbacks hand touches back to the
 * popup beneath.
 */
#include "guild/CGameGuildMyGuild.h"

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
#include "net/CReplyReader.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CTouchGroup.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using Screen = CGameGuildMyGuild;

// The leave, applicant and grade confirmations share one layout and are told apart by tag and run
// position. Each spec also uses the number just below its window tag, so two window tags that
// differ by one would collide.
const CPopupSpec kLeavePopup = {Screen::kConfirmLayout, 318, Screen::kLeaveWindowTag, Screen::kLeaveWindowTag - 1,
                                Screen::kLeaveRunPosition};
const CPopupSpec kNewUserPopup = {Screen::kConfirmLayout, 318, Screen::kNewUserWindowTag,
                                  Screen::kNewUserWindowTag - 1, Screen::kNewUserRunPosition};
const CPopupSpec kSetGradePopup = {Screen::kConfirmLayout, 318, Screen::kSetGradeWindowTag,
                                   Screen::kSetGradeWindowTag - 1, Screen::kSetGradeRunPosition};
const CPopupSpec kUserInfoPopup = {CGuildMember::kCardLayout, CGuildMember::kCardHeight, Screen::kUserInfoWindowTag,
                                   Screen::kUserInfoWindowTag - 1, Screen::kUserInfoRunPosition};
const CPopupSpec kAdminPopup = {Screen::kAdminLayout, 502, Screen::kUserInfoAdminWindowTag,
                                Screen::kUserInfoAdminWindowTag - 1, Screen::kUserInfoAdminRunPosition};
const CPopupSpec kSettingPopup = {Screen::kSettingLayout, 589, Screen::kSettingWindowTag,
                                  Screen::kSettingWindowTag - 1, Screen::kSettingRunPosition};
const CPopupSpec kMarkPopup = CGuildMarkChooser::getSpec(Screen::kMarkWindowTag, Screen::kMarkRunPosition);

// The applicant popup registers button_close and not button_cancle, because button_cancle is a
// real answer there and sends a request. The && chain stops at the first registration that returns
// false.
const bool s_BackKeyRows =
    CRunPosition::registerPopup(Screen::kLeaveRunPosition, Screen::kLeaveWindowTag, "button_cancle") &&
    CRunPosition::registerPopup(Screen::kNewUserRunPosition, Screen::kNewUserWindowTag, "button_close") &&
    CRunPosition::registerPopup(Screen::kSetGradeRunPosition, Screen::kSetGradeWindowTag, "button_cancle") &&
    CRunPosition::registerPopup(Screen::kUserInfoRunPosition, Screen::kUserInfoWindowTag, "close_button") &&
    CRunPosition::registerPopup(Screen::kUserInfoAdminRunPosition, Screen::kUserInfoAdminWindowTag,
                                "close_button") &&
    CRunPosition::registerPopup(Screen::kSettingRunPosition, Screen::kSettingWindowTag, "close_button") &&
    CRunPosition::registerPopup(Screen::kMarkRunPosition, Screen::kMarkWindowTag, "close_button");

int myUid()
{
    CNetworkManager* net = CGameApp::getNetworkManager();
    // Without a network manager the player's id reads as 0, so a member with any other uidx is
    // then treated as somebody else.
    return net ? net->m_Uid : 0;
}

std::string medalFile(int honor)
{
    char file[32];
    // The index is padded to two digits: 7 gives img/Medal/07.png.
    std::snprintf(file, sizeof(file), "img/Medal/%02d.png", CUtility::getMedalIndex(honor));
    return file;
}

bool isDragWidget(const std::string& name)
{
    // These buttons sit in the scrolled content, in the header and in the rows.
    // CGuildTabBar::takeTouch receives this function as its test, so a button added to the list
    // has to be named here too.
    return name == "button_out" || name == "button_set" || name == "button_emp";
}

std::string nameOf(CRef* sender)
{
    auto* widget = dynamic_cast<CWidget*>(sender);
    // A sender that is no widget gives an empty name, which matches none of the button names
    // compared by the callers.
    return widget ? widget->getName() : std::string();
}

// The length checks of a clan name and description as typed; 0 when both
// pass, else the screen text of the refusal.
int checkNameAndComment(const std::string& name, const std::string& comment)
{
    // The empty name is tested first and gives 72. A name of 10 characters passes and one of 11
    // gives 71; a description of 70 passes and one of 71 gives 73. An empty description is
    // accepted.
    if (CUtility::UTF8StrLenOldStyle(name.c_str()) <= 0) {
        return 72;
    }
    if (CUtility::UTF8StrLen(name.c_str()) >= 11) {
        return 71;
    }
    if (CUtility::UTF8StrLen(comment.c_str()) >= 71) {
        return 73;
    }
    return 0;
}

} // namespace

// Naming s_BackKeyRows here keeps the constant from counting as unused; the registrations
// themselves are made by its initializer, not by this call.
CGameGuildMyGuild* CGameGuildMyGuild::create()
{
    (void)s_BackKeyRows;
    return vcCreate<CGameGuildMyGuild>();
}

void CGameGuildMyGuild::onExit()
{
    // Lists and counts are emptied together. After this getMember and getApplicant return null for
    // each index, so a lookup by an old m_SelectedIndex finds nobody.
    m_Applicant.clear();
    m_Member.clear();
    m_ApplicantCount = 0;
    m_MemberCount = 0;
    CGameListScreen::onExit();
}

void CGameGuildMyGuild::setDisplayFrame()
{
    CGuildTabBar::add(this, 2, &CGameGuildMyGuild::touchEvent);
    const CSize win = CDirector::getInstance()->getWinSize();
    addList(CSize(win.width, getContentSize().height - 57));
}

int CGameGuildMyGuild::getCount(const tinyxml2::XMLElement* root, const char* countName, const char* name)
{
    const int announced = CReplyReader::intText(CReplyReader::firstChild(root, countName));
    int present = 0;
    for (const tinyxml2::XMLElement* user = root ? root->FirstChildElement(name) : nullptr;
         user && present < announced; user = user->NextSiblingElement(name)) {
        ++present;
    }
    // The lower bound is for a negative announced count: with -2 the loop doesn't run, min gives
    // -2 and max turns it into 0. With 4 announced and 2 elements present the result is 2.
    return std::max(0, std::min(announced, present));
}

void CGameGuildMyGuild::setListHeight(int members, int applicants)
{
    CGameMain* main = CGameMain::getInstance();
    if (!main || !m_ListView || !m_ListContainer) {
        return;
    }
    // Ten members and two applicants need 860 + 350 + 172 + 60 + 55 = 1497. The 60 is the space of
    // the title bar, which setContentsList adds only when there are applicants, so both places
    // must change together.
    float height = 86.0f * static_cast<float>(members) + 350 + 86.0f * static_cast<float>(applicants) +
                   (applicants > 0 ? 60 : 0) + 55;
    const float hostHeight = main->getContentHostHeight();
    // In a host 900 high the height is at least 797, which gives an offset of 0. A height of 1497
    // gives -(1497 - 900 + 103) = -700, so the list opens at its top.
    height = std::max(height, hostHeight - 103);
    m_ListContainer->setContentSize(CSize(640, height + 46));
    m_ListView->setContentSize(m_ListContainer->getContentSize());
    m_ListView->setContentOffset(CPoint(0, -(height - hostHeight + 103)), false);
}

void CGameGuildMyGuild::setGameContents(const tinyxml2::XMLElement* information)
{
    using R = CReplyReader;
    // The values are stored even when there is no container to draw in, because the settings popup
    // starts from them and the permission checks read m_MyGrade.
    m_RequestPoint = R::intAttribute(information, "request_point");
    m_RecruitType = R::intAttribute(information, "recruit_type");
    m_GuildHonor = R::intAttribute(information, "honor");
    m_GuildIcon = R::intAttribute(information, "icon");
    m_MyGrade = R::intAttribute(information, "user_guild_grade");
    m_GuildName = R::textAttribute(information, "name");
    m_GuildComment = R::textAttribute(information, "comment");
    if (!m_ListContainer) {
        return;
    }
    const float height = m_ListContainer->getContentSize().height;
    if (CTouchGroup* header = CWidgetSetter::loadGroup(kHeaderLayout)) {
        // The header takes the top 304. The 46 is the same amount that setListHeight adds to the
        // container, so it has to be taken off again wherever a position is measured from the top.
        header->setPosition(0, height - 304 - 46);
        m_ListContainer->addChild(header, 1, kHeaderTag);
        const char* const captions[] = {"trop_txt", "type_txt", "member_txt", "jointes_txt", "out_txt", "set_txt"};
        // The captions take texts 57 to 62 in array order, so moving a name in the array gives it
        // another caption.
        for (int i = 0; i < 6; ++i) {
            CWidgetSetter::setText(header, captions[i], getUiText(57 + i));
        }
        CWidgetSetter::setText(header, "clanname_txt", m_GuildName);
        CWidgetSetter::setText(header, "trop_num", CUtility::getCommaNumber(m_GuildHonor));
        // Types 0 to 2 use texts 12 to 14. A type outside that range shows an empty label instead
        // of an unrelated text.
        CWidgetSetter::setText(header, "type_num", m_RecruitType >= 0 && m_RecruitType <= 2
                                                       ? getUiText(12 + m_RecruitType)
                                                       : "");
        char members[32];
        std::snprintf(members, sizeof(members), "%d/50", m_MemberCount);
        CWidgetSetter::setText(header, "member_num", members);
        CWidgetSetter::setText(header, "jointes_num", CUtility::getCommaNumber(m_RequestPoint));
        CWidgetSetter::setText(header, "clandd_txt", m_GuildComment);
        CWidgetSetter::setImage(header, "tropic", "img/Medal/clan.png");
        // This medal stands for the points asked of somebody who joins, not for the clan's own
        // honor shown in trop_num.
        CWidgetSetter::setImage(header, "tropic_0", medalFile(m_RequestPoint));
        const std::string mark = CGameGuildList::getMarkFile(m_GuildIcon);
        // For a mark outside the known range the file name is empty, and the picture from the
        // layout is left in place.
        if (!mark.empty()) {
            CWidgetSetter::setImage(header, "clan_mark", mark);
        }
        // Text 64 is used when nobody waits and 65 from one applicant on, so m_ApplicantCount has
        // to be known by now.
        const char* waiting = getUiText(m_ApplicantCount < 1 ? 64 : 65);
        CWidgetSetter::setText(header, "joinwait_txt", waiting);
        CWidgetSetter::setText(header, "joinwait_txt_0", waiting);
        CWidgetSetter::setVisible(header, "joinwait_num", false);
        CWidgetSetter::setLive(header, "button_out", this, &CGameGuildMyGuild::touchEvent);
        // Only grade 3 can open the settings. The choice is made while the header is built, so a
        // later change of m_MyGrade doesn't show until the contents are built again.
        if (m_MyGrade == 3) {
            CWidgetSetter::setLive(header, "button_set", this, &CGameGuildMyGuild::touchEvent);
        } else {
            CWidgetSetter::setLive(header, "button_set", false);
        }
    }
    if (CSprite* back = CSprite::create("img/Common/dot_combination.png")) {
        const CSize win = CDirector::getInstance()->getWinSize();
        const float below = win.height - 158 - 50;
        const CSize size = back->getContentSize();
        back->setAnchorPoint(CPoint(0, 0));
        back->setPosition(0, -below);
        if (size.width > 0 && size.height > 0) {
            back->setScaleX(win.width / size.width);
            // The backdrop reaches from `below` under the container to 20 above the header's lower
            // edge. With a container of 1200 and a window of 960, it starts at -752 and ends at
            // 870, while the header begins at 850; the overlap leaves no seam.
            back->setScaleY(((height - 304 - 46) + below + 20) / size.height);
        }
        m_ListContainer->addChild(back, 0);
    }
}

void CGameGuildMyGuild::setContentsList(const tinyxml2::XMLElement* root)
{
    if (!m_ListContainer) {
        return;
    }
    // The first row starts 10 under the header, as 314 is the header's 304 plus that gap. `root`
    // must not be null from here on: getCount accepts null, but the loops below use it directly.
    float y = m_ListContainer->getContentSize().height - 314 - 46;
    if (m_ApplicantCount >= 1) {
        for (const tinyxml2::XMLElement* user = root->FirstChildElement("newuser"); user;
             user = user->NextSiblingElement("newuser")) {
            // The loop offers each element, and only one that gets a slot uses height. A bad or
            // repeated id therefore leaves no hole in the list.
            if (setContentsNewUser(y, user)) {
                y -= CGuildMember::kRowHeight;
            }
        }
        // The bar follows the applicants and parts them from the members. Its gap of 6 and its 54
        // make up the 60 taken off next, the same 60 that setListHeight reserves.
        setTitleBar(y - 6);
        y -= 60;
    }
    for (const tinyxml2::XMLElement* user = root->FirstChildElement("user"); user;
         user = user->NextSiblingElement("user")) {
        if (setContentsUser(y, user)) {
            y -= CGuildMember::kRowHeight;
        }
    }
}

bool CGameGuildMyGuild::setContentsNewUser(float y, const tinyxml2::XMLElement* user)
{
    const int id = CReplyReader::intAttribute(user, "id");
    // The id is checked against the count and not against the vector, so m_Applicant must already
    // have m_ApplicantCount entries. A repeated id is refused, which keeps row tags unique.
    if (id < 0 || id >= m_ApplicantCount || m_Applicant[static_cast<size_t>(id)].m_isSet) {
        return false;
    }
    CGuildMember& applicant = m_Applicant[static_cast<size_t>(id)];
    // The whole entry is replaced, m_isSet included, so the duplicate test above and getApplicant
    // depend on what read puts there.
    applicant = CGuildMember::read(user);
    CTouchGroup* row = CWidgetSetter::loadGroup(kApplicantLayout);
    if (!row) {
        // The applicant is stored even if the layout fails to load. True makes the caller leave
        // the space of one row, and getApplicantRow then returns null for this id.
        return true;
    }
    row->setPosition(0, y - CGuildMember::kRowHeight);
    m_ListContainer->addChild(row, 2, kApplicantTagBase + id);
    CWidgetSetter::setText(row, "time_txt", getUiText(66));
    CWidgetSetter::setText(row, "name_txt", applicant.getNameLevel());
    CWidgetSetter::setText(row, "trp_num", CUtility::getCommaNumber(applicant.user_honor));
    CWidgetSetter::setImage(row, "ic_gold", medalFile(applicant.user_honor));
    CWidgetSetter::setText(row, "time_num",
                           std::string(CUtility::getDateTimeToShortString(applicant.time)) + " ago");
    CGuildMember::setDelegate(row, "cha_mekk", applicant.delegate_midx);
    CWidgetSetter::setLive(row, "button_emp", this, &CGameGuildMyGuild::touchEvent);
    return true;
}

bool CGameGuildMyGuild::setContentsUser(float y, const tinyxml2::XMLElement* user)
{
    const int id = CReplyReader::intAttribute(user, "id");
    // The same rule as for applicants: the id must have a slot that is still free, and m_Member
    // must be sized to m_MemberCount beforehand.
    if (id < 0 || id >= m_MemberCount || m_Member[static_cast<size_t>(id)].m_isSet) {
        return false;
    }
    CGuildMember& member = m_Member[static_cast<size_t>(id)];
    member = CGuildMember::read(user);
    // The player's own row is found by uidx and not by position, and it differs from the others
    // only in its layout.
    const char* layout = member.uidx == myUid() ? CGuildMember::kOwnRowLayout : CGuildMember::kRowLayout;
    CTouchGroup* row = CWidgetSetter::loadGroup(layout);
    if (!row) {
        return true;
    }
    row->setPosition(0, y - CGuildMember::kRowHeight);
    m_ListContainer->addChild(row, 2, kMemberTagBase + id);
    // Ids count from 0 and the number given to the row from 1, so id 4 is passed as 5. The two
    // member cards add one in the same way, which keeps row and card in agreement.
    member.setRow(row, this, id + 1);
    CWidgetSetter::setLive(row, "button_emp", this, &CGameGuildMyGuild::touchEvent);
    return true;
}

void CGameGuildMyGuild::setTitleBar(float y)
{
    if (CTouchGroup* bar = CWidgetSetter::loadGroup(kBarLayout)) {
        bar->setPosition(0, y - 54);
        // The container is used without a test because setContentsList, which calls this, has
        // already returned if it is null.
        m_ListContainer->addChild(bar, 10);
        CWidgetSetter::setText(bar, "complete_txt", getUiText(64));
    }
}

CTouchGroup* CGameGuildMyGuild::getHeader() const
{
    return m_ListContainer ? dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kHeaderTag)) : nullptr;
}

CTouchGroup* CGameGuildMyGuild::getApplicantRow(int id) const
{
    // The id goes through getApplicant first, so a negative or unused id is never turned into a
    // tag that might belong to another child.
    return m_ListContainer && getApplicant(id)
               ? dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kApplicantTagBase + id))
               : nullptr;
}

CTouchGroup* CGameGuildMyGuild::getMemberRow(int id) const
{
    return m_ListContainer && getMember(id)
               ? dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kMemberTagBase + id))
               : nullptr;
}

const CGuildMember* CGameGuildMyGuild::getApplicant(int id) const
{
    // The bounds are tested before the vector is indexed, and the order of the conditions matters.
    // The pointer leads into m_Applicant, so it must not be kept past a change of that list.
    return id >= 0 && id < m_ApplicantCount && m_Applicant[static_cast<size_t>(id)].m_isSet
               ? &m_Applicant[static_cast<size_t>(id)]
               : nullptr;
}

const CGuildMember* CGameGuildMyGuild::getMember(int id) const
{
    // The pointer is borrowed from m_Member in the same way, which is why the popups keep
    // m_SelectedIndex and look the member up again at each step.
    return id >= 0 && id < m_MemberCount && m_Member[static_cast<size_t>(id)].m_isSet
               ? &m_Member[static_cast<size_t>(id)]
               : nullptr;
}

// ---------------------------------------------------------------------------
// Touches

void CGameGuildMyGuild::touchEvent(CRef* sender, CTouchEventType type)
{
    std::string name;
    if (!CGuildTabBar::takeTouch(this, sender, type, isDragWidget, &name)) {
        return;
    }
    auto* widget = dynamic_cast<CWidget*>(sender);
    if (name == "button_out") {
        CGameSound::playEFF(CPopupWindow::kButtonSound, false);
        setWindowLeaveConfirm();
    } else if (name == "button_set") {
        CGameSound::playEFF(CPopupWindow::kButtonSound, false);
        setWindowSetting();
    } else if (name == "button_emp") {
        int tag = -1;
        for (CNode* node = widget; node; node = node->getParent()) {
            // The button is nested in its row, so the search climbs to the direct child of the
            // container, where the row's tag is. If the container isn't among the ancestors, the
            // tag stays -1.
            if (node->getParent() == m_ListContainer) {
                tag = node->getTag();
                break;
            }
        }
        // Each tag from kMemberTagBase upwards is taken as a member, so that base must lie above
        // the highest applicant tag.
        if (tag >= kMemberTagBase) {
            if (!getMember(tag - kMemberTagBase)) {
                return;
            }
            // The index is changed only after the lookup has succeeded, so no popup opens for an
            // empty slot. Members and applicants share this field; the kind of popup decides which
            // list it indexes.
            m_SelectedIndex = tag - kMemberTagBase;
            CGameSound::playEFF(CPopupWindow::kButtonSound, false);
            // Grades 2 and 3 get the admin card even for their own row. The three permission
            // checks then refuse each action, as they exclude the player's own uidx.
            if (m_MyGrade == 2 || m_MyGrade == 3) {
                setWindowUserInfoAdmin();
            } else {
                setWindowUserInfo();
            }
        } else if (getApplicant(tag - kApplicantTagBase)) {
            m_SelectedIndex = tag - kApplicantTagBase;
            CGameSound::playEFF(CPopupWindow::kButtonSound, false);
            setWindowNewUserConfirm();
        }
    }
}

// ---------------------------------------------------------------------------
// Leaving

void CGameGuildMyGuild::setWindowLeaveConfirm()
{
    CTouchGroup* window = CPopupWindow::open(kLeavePopup);
    if (!window) {
        return;
    }
    CConfirmBox::setTexts(window, getUiText(74), getUiText(75), getUiText(76), getUiText(77));
    CConfirmBox::setAnswers(window, this, &CGameGuildMyGuild::touchLeaveConfirm);
}

void CGameGuildMyGuild::touchLeaveConfirm(CRef* sender, CTouchEventType type)
{
    // The answer goes into m_isConfirmed and has to stay there until cbCloseLeaveConfirm reads it.
    // The settings and grade popups use the same flag.
    if (!CConfirmBox::isAnswer(sender, type, &m_isConfirmed)) {
        return;
    }
    CPopupWindow::accept();
    setCloseLeaveConfirm();
}

void CGameGuildMyGuild::setCloseLeaveConfirm()
{
    CPopupWindow::close(kLeavePopup, this, &CGameGuildMyGuild::cbCloseLeaveConfirm);
}

void CGameGuildMyGuild::cbCloseLeaveConfirm(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::finish(kLeavePopup, m_isConfirmed, nullptr);
    // The request is sent from the close callback and not from the touch, so the popup has been
    // finished before the network is used.
    if (m_isConfirmed) {
        if (CNetworkManager* net = CGameApp::getNetworkManager()) {
            net->RequestGuildMyGuildLeave();
        }
    }
}

// ---------------------------------------------------------------------------
// An applicant

void CGameGuildMyGuild::setWindowNewUserConfirm()
{
    CTouchGroup* window = CPopupWindow::open(kNewUserPopup);
    if (!window) {
        return;
    }
    CConfirmBox::setTexts(window, getUiText(99), getUiText(100), getUiText(101), getUiText(102));
    // This popup has three outcomes: accept, refuse, and close without deciding. That is why
    // touchNewUserConfirm stores a number instead of using the yes or no of CConfirmBox::isAnswer.
    CPopupWindow::wireButton(window, "button_close", this, &CGameGuildMyGuild::touchNewUserConfirm);
    CConfirmBox::setAnswers(window, this, &CGameGuildMyGuild::touchNewUserConfirm);
}

void CGameGuildMyGuild::touchNewUserConfirm(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    const std::string name = nameOf(sender);
    if (name == "button_cancle") {
        // Value 1 refuses the applicant and 2 accepts; 0, from button_close, leaves the applicant
        // waiting and sends nothing.
        m_ApplicantAnswer = 1;
    } else if (name == "button_cfm") {
        m_ApplicantAnswer = 2;
    } else if (name == "button_close") {
        m_ApplicantAnswer = 0;
    } else {
        return;
    }
    CPopupWindow::accept();
    setCloseNewUserConfirm();
}

void CGameGuildMyGuild::setCloseNewUserConfirm()
{
    CPopupWindow::close(kNewUserPopup, this, &CGameGuildMyGuild::cbCloseNewUserConfirm);
}

void CGameGuildMyGuild::cbCloseNewUserConfirm(CNode* /*node*/, void* /*data*/)
{
    const CGuildMember* applicant = getApplicant(m_SelectedIndex);
    // The applicant is looked up again at this point. If the entry is gone, the answer is treated
    // like a plain close.
    const bool answered = m_ApplicantAnswer != 0 && applicant;
    CPopupWindow::finish(kNewUserPopup, answered, nullptr);
    if (answered) {
        if (CNetworkManager* net = CGameApp::getNetworkManager()) {
            // The stored answer is translated for the server: 2 becomes 1 and 1 becomes 0.
            net->RequestGuildMyGuildNewUserConfirm(applicant->uidx, m_ApplicantAnswer == 2 ? 1 : 0);
        }
    }
}

// ---------------------------------------------------------------------------
// The member card

void CGameGuildMyGuild::setWindowUserInfo()
{
    const CGuildMember* member = getMember(m_SelectedIndex);
    // Without a member the popup isn't opened at all, so the later use of `member` is covered by
    // the window test alone.
    CTouchGroup* window = member ? CPopupWindow::open(kUserInfoPopup) : nullptr;
    if (!window) {
        return;
    }
    member->setCard(window, this, m_SelectedIndex + 1);
    CPopupWindow::wireButton(window, "close_button", this, &CGameGuildMyGuild::touchUserInfo);
    // Both buttons share one handler that doesn't look at the name, since this card offers nothing
    // but closing.
    CPopupWindow::wireButton(window, "button_conf", this, &CGameGuildMyGuild::touchUserInfo);
}

void CGameGuildMyGuild::touchUserInfo(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    CPopupWindow::accept();
    setCloseUserInfo();
}

void CGameGuildMyGuild::setCloseUserInfo()
{
    CPopupWindow::close(kUserInfoPopup, this, &CGameGuildMyGuild::cbCloseUserInfo);
}

void CGameGuildMyGuild::cbCloseUserInfo(CNode* /*node*/, void* /*data*/)
{
    // No request follows this card, so finish is given a fixed false where the confirmations pass
    // their answer.
    CPopupWindow::finish(kUserInfoPopup, false, nullptr);
}

// ---------------------------------------------------------------------------
// The admin card and its grade changes

bool CGameGuildMyGuild::isExpelAllowed(const CGuildMember& target) const
{
    // Grade 3 may expel anybody else and grade 2 only members of grade 1. A grade 2 player who
    // looks at another grade 2 member is refused, and nobody can expel themselves.
    return target.uidx != myUid() && (m_MyGrade == 3 || (m_MyGrade == 2 && target.guild_grade == 1));
}

bool CGameGuildMyGuild::isDemoteAllowed(const CGuildMember& target) const
{
    // Demotion is left to grade 3 and needs a target of grade 2 or more, as the rule treats grade
    // 1 as having nothing to lose.
    return target.uidx != myUid() && m_MyGrade == 3 && target.guild_grade >= 2;
}

bool CGameGuildMyGuild::isPromoteAllowed(const CGuildMember& target) const
{
    // The target's grade isn't tested, because promoting a grade 2 member is a case of its own,
    // with its own question in setWindowSetGradeConfirm.
    return target.uidx != myUid() && m_MyGrade == 3;
}

void CGameGuildMyGuild::setWindowUserInfoAdmin()
{
    const CGuildMember* member = getMember(m_SelectedIndex);
    if (!member) {
        return;
    }
    // The flag may still be true from an earlier popup. Without this reset, simply closing the
    // card would hand that old answer to finish in cbCloseUserInfoAdmin.
    m_isConfirmed = false;
    CTouchGroup* window = CPopupWindow::open(kAdminPopup);
    if (!window) {
        return;
    }
    CGuildCardTexts texts;
    texts.m_Title = 88;
    texts.m_Captions = 89;
    texts.m_Place = 93;
    texts.m_Days = 94;
    texts.m_Button = -1;
    member->setCard(window, this, m_SelectedIndex + 1, texts);
    // Each caption is written twice, on the button and on its lock, because the loop below decides
    // which of the two the player gets.
    CPopupWindow::setLabel(window, "out_txt", getUiText(95));
    CPopupWindow::setLabel(window, "outlock_txt", getUiText(95));
    CPopupWindow::setLabel(window, "down_txt", getUiText(96));
    CPopupWindow::setLabel(window, "downlock_txt", getUiText(96));
    CPopupWindow::setLabel(window, "up_txt", getUiText(97));
    CPopupWindow::setLabel(window, "uplock_txt", getUiText(97));
    CPopupWindow::wireButton(window, "close_button", this, &CGameGuildMyGuild::touchUserInfoAdmin);
    const struct {
        const char* m_Button;
        const char* m_Lock;
        bool m_isAllowed;
    } actions[] = {{"button_out", "button_out_lock", isExpelAllowed(*member)},
                   {"button_down", "button_down_lock", isDemoteAllowed(*member)},
                   {"button_up", "button_up_lock", isPromoteAllowed(*member)}};
    // For each action either the button is wired and the lock hidden, or the button is switched
    // off and the lock shown. Adding an action means a row here and a matching branch in
    // touchUserInfoAdmin.
    for (const auto& action : actions) {
        if (action.m_isAllowed) {
            CPopupWindow::wireButton(window, action.m_Button, this, &CGameGuildMyGuild::touchUserInfoAdmin);
        } else {
            CWidgetSetter::setLive(window, action.m_Button, false);
        }
        CWidgetSetter::setVisible(window, action.m_Lock, !action.m_isAllowed);
    }
}

void CGameGuildMyGuild::touchUserInfoAdmin(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    const std::string name = nameOf(sender);
    // The member is looked up and the permission rules are asked again on the press, so an action
    // depends on the data as it is now and not as it was when the card opened.
    const CGuildMember* member = getMember(m_SelectedIndex);
    if (name == "close_button" || name == "button_close") {
        CPopupWindow::accept();
        setCloseUserInfoAdmin();
        return;
    }
    // The value stays -1 for an unknown button, a missing member and an action that isn't allowed,
    // so a single test below ends all three cases.
    int action = -1;
    if (name == "button_up" && member && isPromoteAllowed(*member)) {
        action = kPromote;
    } else if (name == "button_down" && member && isDemoteAllowed(*member)) {
        action = kDemote;
    } else if (name == "button_out" && member && isExpelAllowed(*member)) {
        action = kExpel;
    }
    if (action < 0) {
        return;
    }
    CGameSound::playEFF(CPopupWindow::kButtonSound, false);
    // The card isn't closed here. It stays under the confirmation, so that a refusal can return to
    // it.
    setWindowSetGradeConfirm(action);
}

void CGameGuildMyGuild::setCloseUserInfoAdmin()
{
    CPopupWindow::close(kAdminPopup, this, &CGameGuildMyGuild::cbCloseUserInfoAdmin);
}

void CGameGuildMyGuild::cbCloseUserInfoAdmin(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::finish(kAdminPopup, m_isConfirmed, nullptr);
}

void CGameGuildMyGuild::setWindowSetGradeConfirm(int action)
{
    const CGuildMember* member = getMember(m_SelectedIndex);
    // The action is kept for cbCloseSetGradeConfirm, which chooses the request by it after the
    // answer.
    m_GradeAction = action;
    CTouchGroup* window = member ? CPopupWindow::open(kSetGradePopup) : nullptr;
    if (!window) {
        return;
    }
    // Promoting asks with text 111, or with 112 when the target already has grade 2; demoting uses
    // 113 and expelling 114. The window test above also proves that `member` isn't null.
    int text = 111;
    if (action == kDemote) {
        text = 113;
    } else if (action == kExpel) {
        text = 114;
    } else if (member->guild_grade == 2) {
        text = 112;
    }
    // The title is text 108 plus the action, so the values of kPromote, kDemote and kExpel must
    // keep the order of those titles in the text table.
    CConfirmBox::setTexts(window, getUiText(108 + action), getUiText(text), getUiText(115), getUiText(116));
    CConfirmBox::setAnswers(window, this, &CGameGuildMyGuild::touchSetGradeConfirm);
}

void CGameGuildMyGuild::touchSetGradeConfirm(CRef* sender, CTouchEventType type)
{
    // This writes the same m_isConfirmed that the admin card passes to finish, so the answer given
    // here also goes with the card when it closes.
    if (!CConfirmBox::isAnswer(sender, type, &m_isConfirmed)) {
        return;
    }
    CPopupWindow::accept();
    setCloseSetGradeConfirm();
}

void CGameGuildMyGuild::setCloseSetGradeConfirm()
{
    CPopupWindow::close(kSetGradePopup, this, &CGameGuildMyGuild::cbCloseSetGradeConfirm);
}

void CGameGuildMyGuild::cbCloseSetGradeConfirm(CNode* /*node*/, void* /*data*/)
{
    // The admin card stays open under it: its touches come back alone.
    CPopupWindow::finish(kSetGradePopup, true, nullptr);
    CGameMain* main = CGameMain::getInstance();
    if (!m_isConfirmed) {
        if (main) {
            // After a refusal the card stays usable: only its nodes take touches again, and the
            // player can choose another action or close it.
            if (CTouchGroup* admin = CPopupWindow::getWindow(kAdminPopup)) {
                main->setTouchChildNode(admin, true);
            }
        }
        return;
    }
    const CGuildMember* member = getMember(m_SelectedIndex);
    CNetworkManager* net = CGameApp::getNetworkManager();
    // If the member has vanished in the meantime, no request is sent, but the card is still closed
    // below.
    if (member && net) {
        if (m_GradeAction == kPromote) {
            // The second argument is a direction and not the new grade: 1 is sent for a promotion
            // from grade 1 as well as from grade 2, and 0 for a demotion.
            net->RequestGuildMyGuildSetGrade(member->uidx, 1);
        } else if (m_GradeAction == kDemote) {
            net->RequestGuildMyGuildSetGrade(member->uidx, 0);
        } else {
            net->RequestGuildMyGuildKickOut(member->uidx);
        }
    }
    // Reached only after a confirmation, so m_isConfirmed is still true when the card's own
    // callback passes it on.
    setCloseUserInfoAdmin();
}

// ---------------------------------------------------------------------------
// The clan settings

void CGameGuildMyGuild::setWindowSetting()
{
    // The text fields aren't made here but in cbOpenSetting, which is passed along as a callback.
    // Until it has run, getSettingInput returns null.
    CTouchGroup* window = CPopupWindow::open(kSettingPopup, this, &CGameGuildMyGuild::cbOpenSetting);
    if (!window) {
        return;
    }
    CPopupWindow::setLabel(window, "name_k1", getUiText(79));
    CPopupWindow::setLabel(window, "name_k2", getUiText(79));
    const char* const captions[] = {"clmark_txt", "clname_txt", "expl_txt", "joinkk_txt", "join_txt",
                                    "change_txt", "cancel_txt"};
    // The seven captions take texts 80 to 86 in array order, so names and texts must be moved
    // together.
    for (int i = 0; i < 7; ++i) {
        CPopupWindow::setLabel(window, captions[i], getUiText(80 + i));
    }
    // The popup works on copies. Its buttons change only these, so cancelling leaves the clan's
    // stored values as they were, and each opening starts from them anew.
    m_SettingMark = m_GuildIcon;
    m_SettingRecruitType = m_RecruitType;
    m_SettingRequestPoint = m_RequestPoint;
    const std::string mark = CGameGuildList::getMarkFile(m_SettingMark);
    if (!mark.empty()) {
        CWidgetSetter::setImage(window, "clmark_img", mark);
    }
    CPopupWindow::setLabel(window, "joinkknn_txt",
                           m_SettingRecruitType >= 0 && m_SettingRecruitType <= 2
                               ? getUiText(12 + m_SettingRecruitType)
                               : "");
    CPopupWindow::setLabel(window, "joinkk_num", CUtility::getCommaNumber(m_SettingRequestPoint));
    for (const char* name : {"button_mark", "button_pre_1", "button_next_1", "button_pre_2", "button_next_2",
                             "button_change", "button_cancel", "close_button"}) {
        CPopupWindow::wireButton(window, name, this, &CGameGuildMyGuild::touchSetting);
    }
}

void CGameGuildMyGuild::cbOpenSetting(CNode* /*node*/, void* data)
{
    auto* window = static_cast<CTouchGroup*>(data);
    // `data` is compared with the settings window open now before it is used. A callback that
    // arrives after its window was closed or replaced is thereby ignored.
    if (!window || CPopupWindow::getWindow(kSettingPopup) != window) {
        return;
    }
    const std::string* texts[] = {&m_GuildName, &m_GuildComment};
    const char* const boxes[] = {"empty_txtbox_1", "empty_txtbox_2"};
    for (int i = 0; i < 2; ++i) {
        CWidget* box = window->getWidgetByName(boxes[i]);
        // A box that already holds a field is skipped, so a second call can't put another one over
        // text the player has typed.
        if (!box || box->getChildByTag(kInputTag)) {
            continue;
        }
        if (CInputLabelTTF* input = CInputLabelTTF::create(box->getContentSize(), "")) {
            input->setAnchorPoint(CPoint(0, 0));
            input->setPosition(0, 0);
            input->setInputMode(CEditBoxInputMode::SINGLE_LINE);
            input->setInputFlag(CEditBoxInputFlag::CAPS_SENTENCES);
            input->setString(texts[i]->c_str());
            // The tag is how getSettingInput finds the field again; no pointer to it is kept in
            // the screen.
            box->addChild(input, kInputTag, kInputTag);
        }
    }
}

CInputLabelTTF* CGameGuildMyGuild::getSettingInput(int field) const
{
    CTouchGroup* window = CPopupWindow::getWindow(kSettingPopup);
    // Field 1 is the name, and any other number selects the description.
    CWidget* box = window ? window->getWidgetByName(field == 1 ? "empty_txtbox_1" : "empty_txtbox_2") : nullptr;
    return box ? dynamic_cast<CInputLabelTTF*>(box->getChildByTag(kInputTag)) : nullptr;
}

std::string CGameGuildMyGuild::getSettingText(int field) const
{
    CInputLabelTTF* input = getSettingInput(field);
    const char* text = input ? input->getString() : nullptr;
    // A missing field and a null string both become "", so callers needn't tell them apart.
    return text ? text : "";
}

void CGameGuildMyGuild::touchSetting(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    CTouchGroup* window = CPopupWindow::getWindow(kSettingPopup);
    const std::string name = nameOf(sender);
    if (name == "button_cancel" || name == "close_button") {
        // The flag is set on both ways out: false here and true after the checks. cbCloseSetting
        // reads it to decide whether anything is saved.
        m_isConfirmed = false;
        CPopupWindow::accept();
        setCloseSetting();
    } else if (name == "button_change") {
        // Before the fields exist a missing field reads as empty.
        const int refusal = checkNameAndComment(getSettingText(1), getSettingText(2));
        // A refusal returns before accept and the close, so the popup stays open with the typed
        // text and the player can correct it.
        if (refusal) {
            CPopupWindow::refuse(getUiText(refusal));
            return;
        }
        m_isConfirmed = true;
        CPopupWindow::accept();
        setCloseSetting();
    } else if (name == "button_mark") {
        CGameSound::playEFF(CPopupWindow::kButtonSound, false);
        setWindowGuildMark();
    } else if (name == "button_pre_1" || name == "button_next_1") {
        // The type runs in a circle: back from 0 gives 2, and forward from 2 gives 0.
        if (name == "button_pre_1") {
            m_SettingRecruitType = m_SettingRecruitType == 0 ? 2 : m_SettingRecruitType - 1;
        } else {
            m_SettingRecruitType = m_SettingRecruitType == 2 ? 0 : m_SettingRecruitType + 1;
        }
        CPopupWindow::setLabel(window, "joinkknn_txt",
                               m_SettingRecruitType >= 0 && m_SettingRecruitType <= 2
                                   ? getUiText(12 + m_SettingRecruitType)
                                   : "");
        CGameSound::playEFF(CPopupWindow::kButtonSound, false);
    } else if (name == "button_pre_2" || name == "button_next_2") {
        // The step is computed in 64 bits because the starting value comes from the server, and
        // adding or taking 500 near the 32-bit limits would overflow. The choice wraps: back from
        // 0 gives 5000, forward from 5000 gives 0, and 1500 moves to 1000 or 2000.
        const int64_t point = m_SettingRequestPoint;
        int64_t next = 0;
        if (name == "button_pre_2") {
            next = point == 0 ? 5000 : point - 500;
        } else {
            next = point == 5000 ? 0 : point + 500;
        }
        // The result is clamped to the 32-bit range before the cast, so an extreme starting value
        // stops at the limit instead of changing its sign.
        m_SettingRequestPoint = static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, next)));
        CPopupWindow::setLabel(window, "joinkk_num", CUtility::getCommaNumber(m_SettingRequestPoint));
        CGameSound::playEFF(CPopupWindow::kButtonSound, false);
    }
}

void CGameGuildMyGuild::setCloseSetting()
{
    CPopupWindow::close(kSettingPopup, this, &CGameGuildMyGuild::cbCloseSetting);
}

void CGameGuildMyGuild::cbCloseSetting(CNode* /*node*/, void* /*data*/)
{
    // Both texts are read before finish, while the popup is still there to be searched; once its
    // window is gone, getSettingText returns "". They are cleaned only here, so the length checks
    // in touchSetting saw the text as typed.
    const std::string name = CGuildText::cleanInput(getSettingText(1).c_str());
    const std::string comment = CGuildText::cleanInput(getSettingText(2).c_str());
    CPopupWindow::finish(kSettingPopup, m_isConfirmed, nullptr);
    if (m_isConfirmed) {
        if (CNetworkManager* net = CGameApp::getNetworkManager()) {
            // The chosen points, type and mark come from the popup's copies, and the m_Guild
            // fields aren't updated here.
            net->RequestGuildMyGuildSettingSave(m_SettingRequestPoint, m_SettingRecruitType, m_SettingMark,
                                                name.c_str(), comment.c_str());
        }
    }
}

void CGameGuildMyGuild::setWindowGuildMark()
{
    CGuildMarkChooser::open(kMarkPopup, this, &CGameGuildMyGuild::touchGuildMark);
}

void CGameGuildMyGuild::touchGuildMark(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    const std::string name = nameOf(sender);
    const int mark = CGuildMarkChooser::getMark(name);
    // A mark button gives an index from 0 up. close_button gives none and passes on to the close,
    // which keeps the earlier mark; other names are ignored.
    if (mark >= 0) {
        // Only the popup's copy and its preview change. The mark reaches the server when the
        // settings are saved, and cancelling them drops it.
        m_SettingMark = mark;
        CWidgetSetter::setImage(CPopupWindow::getWindow(kSettingPopup), "clmark_img",
                                CGameGuildList::getMarkFile(mark));
    } else if (name != "close_button") {
        return;
    }
    CPopupWindow::accept();
    setCloseGuildMark();
}

void CGameGuildMyGuild::setCloseGuildMark()
{
    CPopupWindow::close(kMarkPopup, this, &CGameGuildMyGuild::cbCloseGuildMark);
}

void CGameGuildMyGuild::cbCloseGuildMark(CNode* /*node*/, void* /*data*/)
{
    // Only the settings popup under it takes touches again.
    CPopupWindow::finish(kMarkPopup, true, nullptr);
    if (CGameMain* main = CGameMain::getInstance()) {
        // The settings window is looked up afresh instead of being remembered, so if it has gone
        // by now, no touches are handed to it.
        if (CTouchGroup* setting = CPopupWindow::getWindow(kSettingPopup)) {
            main->setTouchChildNode(setting, true);
        }
    }
}
