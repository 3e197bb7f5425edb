/*
 * Extends the clan list with ranking data: places, movement since the previous ranking, a
 * countdown and a reward table. setRanking parses the reply into members first, since
 * setGameContents copies the rank and the top reward into the header once and later refreshes
 * nothing but the time. Each row is built by CGameGuildList and then decorated in
 * setContentsGuild. The reward popup reads the same m_Reward slots through getReward, so they stay
 * filled until onExit stops the timer and clears them.
 */
#include "guild/CGameGuildRanking.h"

#include "kit/CGameSound.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CPopupWindow.h"
#include "main/CRunPosition.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CLayer.h"
#include "platform/scene/CScrollView.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CTouchGroup.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>

namespace {

// Opening, closing and finishing the popup all take this one spec. Its 257 and run position appear
// again in the back key registration below, so change them together.
const CPopupSpec kRewardPopup = {CGameGuildRanking::kRewardLayout, 737, 257, 256, CGameGuildRanking::kRewardRunPosition};

const bool s_BackKeyRow = CRunPosition::registerPopup(CGameGuildRanking::kRewardRunPosition, 257, "close_button");

// The reward rows a reply announces, never more than it holds.
int boundedCount(const tinyxml2::XMLElement* root, const char* countName, const char* rowName)
{
    const int announced = CReplyReader::intText(CReplyReader::firstChild(root, countName));
    int present = 0;
    // Counting stops at the announced number, so 2 announced with 5 rows gives 2, and 5 announced
    // with 3 rows gives 3.
    for (const tinyxml2::XMLElement* row = root ? root->FirstChildElement(rowName) : nullptr;
         row && present < announced; row = row->NextSiblingElement(rowName)) {
        ++present;
    }
    // A negative announcement skips the loop and would come out of min as is; max turns it into 0,
    // which keeps the later cast to size_t valid.
    return std::max(0, std::min(announced, present));
}

} // namespace

CGameGuildRanking* CGameGuildRanking::create()
{
    return vcCreate<CGameGuildRanking>();
}

void CGameGuildRanking::onExit()
{
    (void)s_BackKeyRow;
    // Pairs with the schedule call at the end of setGameContents.
    unschedule(&CGameGuildRanking::callbackRemainingTimer);
    // The vector and its count are reset together because getReward checks the index against the
    // count before it reads the vector.
    m_Reward.clear();
    m_RewardCount = 0;
    CGameGuildList::onExit();
}

float CGameGuildRanking::getContentHeight(int count)
{
    // The fixed 353 holds the header and margins. An empty list gets 80 more, so count 0 gives
    // 433.
    return kRowHeight * static_cast<float>(count) + 353 + (count < 1 ? 80 : 0);
}

std::string CGameGuildRanking::getRemainingText(int seconds)
{
    // Negative means the time is unknown and shows a dash; 0 is a real value and is still
    // formatted.
    return seconds < 0 ? std::string("-") : std::string(CUtility::getDateTimeToShortString(seconds));
}

void CGameGuildRanking::setRanking(const tinyxml2::XMLElement* root)
{
    using R = CReplyReader;
    const tinyxml2::XMLElement* rank = R::firstChild(root, "user_guild_rank");
    m_MyGuildRank = rank ? R::intText(rank) : 0;
    const tinyxml2::XMLElement* remaining = R::firstChild(root, "remaining_time");
    // A missing element becomes -1 rather than 0, which keeps "unknown" apart from "run out".
    m_RemainingTime = remaining ? R::intText(remaining) : -1;
    m_RewardCount = boundedCount(root, "info_count", "info");
    m_Reward.assign(static_cast<size_t>(m_RewardCount), CGuildReward());
    // Rewards are stored by their id, not by their order in the reply. With a count of 3 and ids
    // 0, 2, 2, slot 1 stays unset and the second 2 is skipped, so the first of a duplicate wins.
    for (const tinyxml2::XMLElement* info = root ? root->FirstChildElement("info") : nullptr; info;
         info = info->NextSiblingElement("info")) {
        const int id = R::intAttribute(info, "id");
        if (id < 0 || id >= m_RewardCount || m_Reward[static_cast<size_t>(id)].m_isSet) {
            continue;
        }
        CGuildReward& reward = m_Reward[static_cast<size_t>(id)];
        reward.m_isSet = true;
        reward.m_RewardRankStart = R::intAttribute(info, "rank_start");
        reward.m_RewardRankEnd = R::intAttribute(info, "rank_end");
        reward.m_RewardGuild = R::intAttribute(info, "reward_guild");
        reward.m_RewardUserFirst = R::intAttribute(info, "reward_user_first");
        reward.m_RewardUserSecond = R::intAttribute(info, "reward_user_second");
        reward.m_RewardUserThird = R::intAttribute(info, "reward_user_third");
    }
}

const CGuildReward* CGameGuildRanking::getReward(int id) const
{
    // The range test must come before m_isSet is read. A slot the reply never filled gives null
    // just like a bad id, so callers have to check.
    if (id < 0 || id >= m_RewardCount || !m_Reward[static_cast<size_t>(id)].m_isSet) {
        return nullptr;
    }
    return &m_Reward[static_cast<size_t>(id)];
}

void CGameGuildRanking::setGameContents()
{
    if (!m_ListContainer) {
        return;
    }
    // The container needs its final height by now, because the header and the background are both
    // placed from it.
    const float height = m_ListContainer->getContentSize().height;
    if (CTouchGroup* header = CWidgetSetter::loadGroup(kHeaderLayout)) {
        header->setPosition(0, height - 298);
        m_ListContainer->addChild(header, 1, kPanelTag);
        const char* const captions[] = {"cl_rank_txt", "rankid_txt", "time_txt", "myrankid_txt", "ind_txt"};
        for (int i = 0; i < 5; ++i) {
            // The order of the captions matters: they take texts 50 to 54 by position.
            CWidgetSetter::setText(header, captions[i], getUiText(50 + i));
        }
        CWidgetSetter::setText(header, "top100_txt", getUiText(55));
        CWidgetSetter::setText(header, "top100_txt_0", getUiText(55));
        CWidgetSetter::setText(header, "bonus_expl_txt", getUiText(151));
        CWidgetSetter::setText(header, "time_num", getRemainingText(m_RemainingTime));
        const CGuildReward* first = getReward(0);
        CWidgetSetter::setText(header, "rank1_num",
                               m_RewardCount < 1 || !first ? std::string("-")
                                                           : std::string(CUtility::getCommaNumber(first->m_RewardGuild)));
        CWidgetSetter::setText(header, "myrankid_num",
                               m_MyGuildRank < 1 ? std::string("-")
                                                 : std::string(CUtility::getCommaNumber(m_MyGuildRank)));
        CWidgetSetter::setLive<CGameGuildList>(header, "button_ind", this, &CGameGuildList::touchEvent);
    }
    if (CSprite* back = CSprite::create("img/Common/dot_combination.png")) {
        const CSize win = CDirector::getInstance()->getWinSize();
        const float below = win.height - 208;
        const CSize size = back->getContentSize();
        // The image is stretched from its bottom left corner, starting below the container and
        // ending 10 above the header's lower edge. With a window height of 1280 and a container of
        // 1000, it runs from -1072 to 712 while the header sits at 702.
        back->setAnchorPoint(CPoint(0, 0));
        back->setPosition(0, -below);
        // An image without a size would cause a division by zero in the scales.
        if (size.width > 0 && size.height > 0) {
            back->setScaleX(win.width / size.width);
            back->setScaleY((height - 298 + below + 10) / size.height);
        }
        m_ListContainer->addChild(back, 0);
    }
    // The interval has to stay at one second, as each tick takes exactly 1 off the remaining time.
    schedule(&CGameGuildRanking::callbackRemainingTimer, 1.0f);
}

const char* CGameGuildRanking::getRowLayout(int idx) const
{
    CGameMain* main = CGameMain::getInstance();
    // Without a main scene or user info no row counts as the player's own, and the ordinary layout
    // is used.
    const bool own = main && main->m_UserInfo && main->m_UserInfo->guild_idx == idx;
    return own ? kOwnRowLayout : kOtherRowLayout;
}

bool CGameGuildRanking::setContentsGuild(float top, const tinyxml2::XMLElement* guild)
{
    // The base call comes first because it creates the row that getRow looks up below.
    if (!CGameGuildList::setContentsGuild(top, guild)) {
        return false;
    }
    const int id = CReplyReader::intAttribute(guild, "id");
    CTouchGroup* row = getRow(id);
    if (!row) {
        return true;
    }
    // Ids count from 0 and places from 1.
    const int place = id + 1;
    const int before = CReplyReader::intAttribute(guild, "befor_rank");
    CWidgetSetter::setText(row, "lank_num", std::to_string(place));
    // All four markers are hidden first, so that just the one chosen below remains visible.
    for (const char* marker : {"ic_upup", "ic_up", "ic_dw", "rank_same"}) {
        CWidgetSetter::setVisible(row, marker, false);
    }
    // A previous rank of 0 must be tested before the comparisons; otherwise place 3 would fall
    // through to the last branch and show a drop of 3.
    if (before == 0) {
        CWidgetSetter::setVisible(row, "ic_upup", true);
    } else if (place < before) {
        CWidgetSetter::setVisible(row, "ic_up", true);
        // Id 1 with a previous rank of 5 is place 2 and shows 3. The subtraction is done in 64
        // bits so that an extreme rank from the reply can't overflow.
        CWidgetSetter::setText(row, "up_num", std::to_string(static_cast<int64_t>(before) - place));
    } else if (place == before) {
        CWidgetSetter::setVisible(row, "rank_same", true);
    } else {
        CWidgetSetter::setVisible(row, "ic_dw", true);
        CWidgetSetter::setText(row, "dw_num", std::to_string(static_cast<int64_t>(place) - before));
    }
    return true;
}

bool CGameGuildRanking::isListButton(const std::string& name) const
{
    // Both names are accepted here, while touchButton below acts on "button_ind" alone.
    return name == "button_emp" || name == "button_ind";
}

void CGameGuildRanking::touchButton(const std::string& name)
{
    if (name == "button_ind") {
        CGameSound::playEFF(CPopupWindow::kButtonSound, false);
        setWindowReward();
    }
}

void CGameGuildRanking::callbackRemainingTimer(float /*dt*/)
{
    // The countdown stops at 0, and an unknown time of -1 is left alone so that it keeps showing
    // the dash.
    if (m_RemainingTime > 0) {
        --m_RemainingTime;
    }
    CWidgetSetter::setText(getHeader(), "time_num", getRemainingText(m_RemainingTime));
}

// ---------------------------------------------------------------------------
// The reward table

void CGameGuildRanking::setWindowReward()
{
    CTouchGroup* window = CPopupWindow::open(kRewardPopup);
    if (!window) {
        return;
    }
    CPopupWindow::setLabel(window, "name1", getUiText(152));
    CPopupWindow::setLabel(window, "name2", getUiText(152));
    if (CWidget* box = window->getWidgetByName("scroll_box")) {
        const CSize boxSize = box->getContentSize();
        const int rows = m_RewardCount;
        // Each row takes 96, with 30 below the rows and 90 above for the head. Three rows give
        // 408: the head at 318, the rows at 222, 126 and 30, the foot at 20.
        const float contentHeight = 96.0f * static_cast<float>(rows) + 120;
        CLayer* content = CLayer::create();
        CScrollView* scroll = content ? CScrollView::create(boxSize, content) : nullptr;
        if (scroll) {
            content->setContentSize(CSize(boxSize.width, contentHeight));
            // Centres the 536 wide table in the box.
            const float x = (boxSize.width - 536) / 2;
            if (CTouchGroup* head = CWidgetSetter::loadGroup(kRewardHeadLayout)) {
                head->setPosition(x, 30 + 96.0f * static_cast<float>(rows));
                content->addChild(head, 1);
                CWidgetSetter::setVisible(head, "bonus_expl_txt", false);
                const char* const captions[] = {"list_clrank_txt", "list_clbonus_txt", "list_pcrank_txt",
                                                "list_pcbonus_txt"};
                for (int i = 0; i < 4; ++i) {
                    CWidgetSetter::setText(head, captions[i], getUiText(153 + i));
                }
            }
            for (int i = 0; i < rows; ++i) {
                // An unset slot is skipped but its space stays empty, because the position depends
                // on i and not on the lines added so far.
                const CGuildReward* reward = getReward(i);
                CTouchGroup* line = reward ? CWidgetSetter::loadGroup(kRewardRowLayout) : nullptr;
                if (!line) {
                    continue;
                }
                line->setPosition(x, 30 + 96.0f * static_cast<float>(rows - 1 - i));
                content->addChild(line, 1);
                // Two ints of up to 11 characters, the separator and the terminator need 26 bytes
                // at most.
                char range[48];
                if (reward->m_RewardRankStart == reward->m_RewardRankEnd) {
                    std::snprintf(range, sizeof(range), "%d", reward->m_RewardRankStart);
                } else {
                    std::snprintf(range, sizeof(range), "%d ~ %d", reward->m_RewardRankStart, reward->m_RewardRankEnd);
                }
                CWidgetSetter::setText(line, "rank1_num", range);
                CWidgetSetter::setText(line, "jw1_num", CUtility::getCommaNumber(reward->m_RewardGuild));
                CWidgetSetter::setText(line, "jw1_1_num", CUtility::getCommaNumber(reward->m_RewardUserFirst));
                CWidgetSetter::setText(line, "jw1_2_num", CUtility::getCommaNumber(reward->m_RewardUserSecond));
                CWidgetSetter::setText(line, "jw1_3_num", CUtility::getCommaNumber(reward->m_RewardUserThird));
            }
            if (CTouchGroup* foot = CWidgetSetter::loadGroup(kRewardFootLayout)) {
                foot->setPosition(x, 20);
                content->addChild(foot, 1);
            }
            scroll->setAnchorPoint(CPoint(0, 0));
            scroll->setPosition(0, 0);
            scroll->setDirection(CScrollViewDirection::VERTICAL);
            // Bouncing is enabled just when the table is taller than the box.
            scroll->setBounceable(contentHeight > boxSize.height);
            scroll->setContentSize(content->getContentSize());
            // Shows the top of the table first: a box of 300 with a content of 408 gives -108.
            // Shorter content gets a positive offset, which lines it up with the top of the box.
            scroll->setContentOffset(CPoint(0, boxSize.height - contentHeight), false);
            box->addChild(scroll, 10, kScrollTag);
        }
    }
    // Wired outside the scroll box block, so the popup can be closed even when the table could not
    // be built.
    CPopupWindow::wireButton(window, "close_button", this, &CGameGuildRanking::touchReward);
}

void CGameGuildRanking::touchReward(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type) || !CPopupWindow::isNamed(sender, "close_button")) {
        return;
    }
    CPopupWindow::accept();
    setCloseReward();
}

void CGameGuildRanking::setCloseReward()
{
    // Closing has two steps: finish is called from cbCloseReward, which is handed over here, and
    // not directly.
    CPopupWindow::close(kRewardPopup, this, &CGameGuildRanking::cbCloseReward);
}

void CGameGuildRanking::cbCloseReward(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::finish(kRewardPopup, false, nullptr);
}
