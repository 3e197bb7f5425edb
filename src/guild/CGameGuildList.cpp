/*
 * Turns a server reply into a scrolled column of clan rows, and a press on a row into a request
 * for that clan's page. setRowCount has to run before the rows are added, since a row whose id has
 * no slot is dropped. The id ties the parts together: it indexes m_Guild, it is added to
 * kRowTagBase as the row's node tag, and getRowOf takes it back from that tag on a press. Rows are
 * placed downwards from a given top, so the list height must be set first.
 */
#include "guild/CGameGuildList.h"

#include "app/CGameApp.h"
#include "guild/CGuildTabBar.h"
#include "guild/CGuildText.h"
#include "kit/CGameSound.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CPopupWindow.h"
#include "net/CNetworkManager.h"
#include "net/CReplyReader.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CTouchGroup.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

CGameGuildList::CGameGuildList(int runPosition, int ownTab, int from)
    : CGameListScreen(runPosition), m_OwnTab(ownTab), m_From(from)
{
}

void CGameGuildList::onExit()
{
    // A clan page opened from this list goes with it.
    if (CGameMain* main = CGameMain::getInstance()) {
        if (main->m_OverlayHost) {
            CScrollView* overlay = main->m_OverlayHost;
            // The pointer is cleared before the removal, so code that runs during it no longer
            // finds the old overlay through m_OverlayHost.
            main->m_OverlayHost = nullptr;
            overlay->removeFromParent();
        }
    }
    // Rows and count are emptied together; getGuild checks ids against the count and then indexes
    // the vector.
    m_Guild.clear();
    m_GuildCount = 0;
    CGameListScreen::onExit();
}

void CGameGuildList::setDisplayFrame()
{
    CGuildTabBar::add(this, m_OwnTab, &CGameGuildList::touchEvent);
    const CSize win = CDirector::getInstance()->getWinSize();
    addList(CSize(win.width, getContentSize().height - 57));
}

void CGameGuildList::setListHeight(float contentHeight)
{
    CGameMain* main = CGameMain::getInstance();
    if (!main || !m_ListView || !m_ListContainer) {
        return;
    }
    const float hostHeight = main->getContentHostHeight();
    // With a host height of 800 the least height is 697: content of 500 is raised to 697 and the
    // offset is 0, while content of 1000 gives an offset of -303, which brings the top into view.
    const float height = std::max(contentHeight, hostHeight - 103);
    m_ListContainer->setContentSize(CSize(640, height + 46));
    m_ListView->setContentSize(m_ListContainer->getContentSize());
    m_ListView->setContentOffset(CPoint(0, -(height + 103 - hostHeight)), false);
}

int CGameGuildList::getGuildCount(const tinyxml2::XMLElement* root)
{
    const int announced = CReplyReader::intText(CReplyReader::firstChild(root, "guild_count"));
    if (announced < 1 || !root) {
        return 0;
    }
    int present = 0;
    // Counting stops at the announced number: 3 announced with 5 elements gives 3, and 5 announced
    // with 3 elements also gives 3. A large announced count alone therefore can't create slots.
    for (const tinyxml2::XMLElement* guild = root->FirstChildElement("guild"); guild && present < announced;
         guild = guild->NextSiblingElement("guild")) {
        ++present;
    }
    return std::min(announced, present);
}

void CGameGuildList::setRowCount(const tinyxml2::XMLElement* root)
{
    m_GuildCount = getGuildCount(root);
    // Assigning fresh rows also resets m_isSet, which frees each id for the new reply.
    m_Guild.assign(static_cast<size_t>(m_GuildCount), CGuildRow());
}

float CGameGuildList::setContentsGuilds(const tinyxml2::XMLElement* root, float top)
{
    for (const tinyxml2::XMLElement* guild = root ? root->FirstChildElement("guild") : nullptr; guild;
         guild = guild->NextSiblingElement("guild")) {
        // A refused row uses no height, so the next one moves up into its place and no gap is
        // left.
        if (setContentsGuild(top, guild)) {
            top -= kRowHeight;
        }
    }
    return top;
}

std::string CGameGuildList::getMarkFile(int mark)
{
    if (mark < 0 || mark >= kMarkCount) {
        return std::string();
    }
    // Marks count from 0 and files from 1: mark 0 is coat_of_arms01.png and mark 53 is
    // coat_of_arms54.png.
    char file[64];
    std::snprintf(file, sizeof(file), "uieditor/ar_clma/coat_of_arms%02d.png", mark + 1);
    return file;
}

const char* CGameGuildList::getRowLayout(int /*idx*/) const
{
    return kRowLayout;
}

bool CGameGuildList::setContentsGuild(float top, const tinyxml2::XMLElement* guild)
{
    using R = CReplyReader;
    const int id = R::intAttribute(guild, "id");
    // An id is taken once. A second element with the same id is refused, which also keeps two rows
    // from sharing a node tag.
    if (id < 0 || id >= m_GuildCount || m_Guild[static_cast<size_t>(id)].m_isSet || !m_ListContainer) {
        return false;
    }
    CGuildRow& row = m_Guild[static_cast<size_t>(id)];
    row.m_isSet = true;
    row.m_GuildIdx = R::intAttribute(guild, "idx");
    row.m_GuildRequestPoint = R::intAttribute(guild, "request_point");
    row.m_GuildRecruitType = R::intAttribute(guild, "recruit_type");
    row.m_GuildHonor = R::intAttribute(guild, "honor");
    row.m_GuildIcon = R::intAttribute(guild, "icon");
    row.m_GuildName = R::textAttribute(guild, "name");
    row.m_GuildComment = R::textAttribute(guild, "comment");
    row.m_GuildUserCount = R::intAttribute(guild, "user_count");

    CTouchGroup* group = CWidgetSetter::loadGroup(getRowLayout(row.m_GuildIdx));
    if (!group) {
        // The slot is filled although nothing is drawn, so the caller still moves down one row.
        return true;
    }
    group->setPosition(0, top - kRowHeight);
    m_ListContainer->addChild(group, 2, kRowTagBase + id);
    CWidgetSetter::setText(group, "clanname_txt", row.m_GuildName);
    char members[32];
    std::snprintf(members, sizeof(members), "%d/50", row.m_GuildUserCount);
    CWidgetSetter::setText(group, "mem_num", members);
    CWidgetSetter::setText(group, "trp_num", CUtility::getCommaNumber(row.m_GuildHonor));
    const std::string mark = getMarkFile(row.m_GuildIcon);
    if (!mark.empty()) {
        CWidgetSetter::setImage(group, "clan_mark", mark);
    }
    CWidgetSetter::setImage(group, "ic_trop", "img/Medal/clan.png");
    CWidgetSetter::setLive(group, "button_emp", this, &CGameGuildList::touchEvent);
    return true;
}

void CGameGuildList::setEmptyText(float top, int item)
{
    if (!m_ListContainer) {
        return;
    }
    CTextLabel* label = CTextLabel::create();
    if (!label) {
        return;
    }
    label->setFontName("unknown");
    label->setFontSize(20);
    label->setTextAreaSize(CSize(600, 0));
    label->setTextHorizontalAlignment(CTextHAlignment::LEFT);
    label->setTextVerticalAlignment(CTextVAlignment::CENTER);
    label->setColor(CColor3B(255, 255, 255));
    label->setText(getUiText(item));
    label->setAnchorPoint(CPoint(0, 0));
    const float height = label->getContentSize().height;
    // A label up to 40 high has its lower edge 50 under `top`. A taller one is moved down by the
    // excess, so that its upper edge stays 10 under `top`: a height of 70 puts the lower edge at
    // top - 80.
    label->setPosition(20, top - 50 - std::max(0.0f, height + 10 - 50));
    m_ListContainer->addChild(label, 10);
}

void CGameGuildList::setBackdrop(float panelBottom)
{
    if (!m_ListContainer) {
        return;
    }
    CSprite* back = CSprite::create("img/Common/dot_combination.png");
    if (!back) {
        return;
    }
    const CSize win = CDirector::getInstance()->getWinSize();
    const float below = win.height - 208;
    const CSize size = back->getContentSize();
    back->setAnchorPoint(CPoint(0, 0));
    back->setPosition(0, -below);
    // The picture starts `below` under the container and is stretched up to panelBottom. The size
    // test keeps an empty picture from causing a division by zero.
    if (size.width > 0 && size.height > 0) {
        back->setScaleX(win.width / size.width);
        back->setScaleY((panelBottom + below) / size.height);
    }
    m_ListContainer->addChild(back, 1);
}

CTouchGroup* CGameGuildList::getPanel() const
{
    return m_ListContainer ? dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kPanelTag)) : nullptr;
}

CTouchGroup* CGameGuildList::getRow(int id) const
{
    if (!m_ListContainer || !getGuild(id)) {
        return nullptr;
    }
    return dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kRowTagBase + id));
}

int CGameGuildList::getRowOf(CRef* sender) const
{
    for (auto* node = dynamic_cast<CNode*>(sender); node; node = node->getParent()) {
        // The pressed button lies inside the row, so the walk goes up to the container's direct
        // child, which carries the tag. A child that is no set row gives -1.
        if (node->getParent() == m_ListContainer) {
            const int id = node->getTag() - kRowTagBase;
            return getGuild(id) ? id : -1;
        }
    }
    return -1;
}

const CGuildRow* CGameGuildList::getGuild(int id) const
{
    if (id < 0 || id >= m_GuildCount || !m_Guild[static_cast<size_t>(id)].m_isSet) {
        return nullptr;
    }
    return &m_Guild[static_cast<size_t>(id)];
}

bool CGameGuildList::isListButton(const std::string& name) const
{
    return name == "button_emp";
}

void CGameGuildList::touchEvent(CRef* sender, CTouchEventType type)
{
    std::string name;
    if (!CGuildTabBar::takeTouch(
            this, sender, type, [this](const std::string& n) { return isListButton(n); }, &name)) {
        return;
    }
    if (name == "button_emp") {
        const int id = getRowOf(sender);
        const CGuildRow* row = getGuild(id);
        CGameApp* app = CGameApp::getInstance();
        // A press that belongs to no row has id -1, for which getGuild returns null, so it ends
        // here without a sound or a request.
        if (!row || !app || !app->m_NetworkManager) {
            return;
        }
        m_SelectedIndex = id;
        CGameSound::playEFF(CPopupWindow::kButtonSound, false);
        app->m_NetworkManager->RequestGuildSearchDetail(row->m_GuildIdx, m_From);
        return;
    }
    touchButton(name);
}
