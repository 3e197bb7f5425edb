/*
 * Fills the ranking list with a title, a header for the player's own rank and one row per ranked
 * player. The list has to be added first, because the header and the rows do nothing while
 * m_ListContainer is null. The container also needs its final height before the header is built,
 * since the title, header and background are placed from that height once. Header and rows share
 * one routine for the rank change marker, and a row's tag is computed the same way when it is
 * added and when it is looked up.
 */
#include "community/CGameRanking.h"

#include "app/CGameApp.h"
#include "kit/CMonsterTable.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "net/CNetworkManager.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CTouchGroup.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

namespace {

using W = CWidgetSetter;

const int kPortuguese = 10;

// Yields 0 when the app or its network manager is absent, so a row with user_idx 0 would then get
// the own-row layout.
int ownUid()
{
    CGameApp* app = CGameApp::getInstance();
    return app && app->m_NetworkManager ? app->m_NetworkManager->m_Uid : 0;
}

} // namespace

void CGameRanking::setDisplayFrame()
{
    const CSize win = CDirector::getInstance()->getWinSize();
    addList(CSize(win.width, getContentSize().height));
}

void CGameRanking::setRankChange(CTouchGroup* group, int now, int old, bool bigRise)
{
    // All four markers are hidden first, so that exactly one shows whatever the layout or an
    // earlier call left visible.
    for (const char* name : {"ic_upup", "ic_up", "ic_dw", "rank_same"}) {
        W::setVisible(group, name, false);
    }
    // Differences of server numbers in 64 bits.
    const int64_t rise = static_cast<int64_t>(old) - now;
    // An old rank of 0 must be caught here, or it would count as a fall of `now` places. With
    // bigRise, going from 150 to 50 is a rise of 100 and shows as new; without it the same change
    // shows "ic_up" with 100.
    if (old == 0 || (bigRise && rise >= kBigRise)) {
        W::setVisible(group, "ic_upup", true);
    } else if (rise == 0) {
        W::setVisible(group, "rank_same", true);
    } else if (rise < 0) {
        W::setVisible(group, "ic_dw", true);
        // The sign is dropped because the marker already tells the direction: from 5 to 12 gives
        // -7 and shows 7.
        W::setText(group, "dw_num", CUtility::getCommaNumber(-rise));
    } else {
        W::setVisible(group, "ic_up", true);
        W::setText(group, "up_num", CUtility::getCommaNumber(rise));
    }
}

void CGameRanking::setGameContents(int now, int old)
{
    if (!m_ListContainer) {
        return;
    }
    const float c = m_ListContainer->getContentSize().height;
    if (CTouchGroup* title = W::loadGroup(kTitleLayout)) {
        title->setPosition(0, c - 52);
        m_ListContainer->addChild(title, 100, kTitleTag);
        if (CUtility::getCurrentLanguage() == kPortuguese) {
            W::setImage(title, "title_img", "localization/portuguese/t_ranking.png");
        }
    }
    if (CTouchGroup* header = W::loadGroup(kHeaderLayout)) {
        header->setPosition(0, c - 103 - 130 + 46);
        m_ListContainer->addChild(header, 10, kHeaderTag);
        setRankChange(header, now, old, false);
        W::setText(header, "myrankid_txt",
                   CUtility::formatServerText(getUiText(0), CUtility::getCommaNumber(now)));
        W::setText(header, "bonus_expl_txt", getUiText(1));
        W::setText(header, "top100_txt", getUiText(2));
        W::setText(header, "top100_txt_0", getUiText(2));
        W::setText(header, "new_txt", getUiText(3));
    }
    const float winHeight = CDirector::getInstance()->getWinSize().height;
    if (CSprite* background = CSprite::create(kBackground)) {
        // The picture starts this far under the container's bottom and is stretched by the same
        // amount, so its top edge still meets the container's top. With a window 960 high and c =
        // 1000, it runs from -752 to 1000.
        const float below = winHeight - 158 - 50;
        const CSize size = background->getContentSize();
        const float width = m_ListContainer->getContentSize().width;
        background->setAnchorPoint(CPoint(0, 0));
        background->setPosition(0, -below);
        background->setScaleX(size.width > 0 ? width / size.width : width);
        background->setScaleY(size.height > 0 ? (c + below) / size.height : c + below);
        m_ListContainer->addChild(background, 1);
    }
}

void CGameRanking::setUser(float y, int id, int rank, int ranking_old, int user_idx, const char* user_name,
                           int user_level, int user_honor, int delegate_midx)
{
    if (!m_ListContainer) {
        return;
    }
    CTouchGroup* row = W::loadGroup(user_idx == ownUid() ? kOwnRowLayout : kRowLayout);
    if (!row) {
        return;
    }
    // Turns the row's top into its lower edge: y = 500 puts the row at 433.
    row->setPosition(0, y - kRowHeight);
    m_ListContainer->addChild(row, 100, getRowTag(id));

    char line[320];
    std::snprintf(line, sizeof(line), "%d", rank);
    W::setText(row, "lank_num", line);
    std::snprintf(line, sizeof(line), CUtility::getCurrentLanguage() == kPortuguese ? "Nv.%d %s" : "Lv.%d %s",
                  user_level, user_name ? user_name : "");
    W::setText(row, "clanname_txt", line);
    W::setText(row, "trp_num", CUtility::getCommaNumber(user_honor));
    std::snprintf(line, sizeof(line), "img/Medal/%02d.png", CUtility::getMedalIndex(user_honor));
    W::setImage(row, "ic_trop", line);

    W::setVisible(row, "ranking", true);
    // A leader outside the catalogue shows the layout's own picture and no
    // stars.
    if (delegate_midx > 0 && CMonsterTable::isKind(delegate_midx)) {
        W::setImage(row, "ranking", CMonsterTable::getIconFile(delegate_midx));
    }
    W::setStars(row, "ranking_star_%d", 5,
                delegate_midx > 0 ? CMonsterTable::getKindGrade(delegate_midx) : 0);
    W::setText(row, "new_txt", getUiText(3));
    setRankChange(row, rank, ranking_old, true);
}

// Row 7 gets tag 20007. From id 0 up, tags stay clear of the title's and header's, but ids large
// enough to hit the cap share one tag.
int CGameRanking::getRowTag(int id)
{
    // The server's row number, kept from running past the tag's range.
    return static_cast<int>(std::min<int64_t>(static_cast<int64_t>(kRowTagBase) + id, INT_MAX));
}

// Null before the list exists, and when no touch group carries the tag.
CTouchGroup* CGameRanking::getRow(int id) const
{
    return m_ListContainer ? dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(getRowTag(id)))
                           : nullptr;
}
