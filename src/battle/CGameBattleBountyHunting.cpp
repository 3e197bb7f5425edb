/*
 * Draws a fixed-width hub with a stretched background, a title frame and a row of tabs, and turns
 * a tab press into a server request. setDisplayFrame must come before setGameContents, because the
 * tabs are hung from the content height it sets. Each tab carries two numbers: its menu node is
 * tagged from kTabMenuTagBase, for lookup and replacement, while the button inside carries the
 * plain tab index that the callback switches on.
 */
#include "battle/CGameBattleBountyHunting.h"

#include "app/CGameApp.h"
#include "kit/CDrawLabelTTF.h"
#include "kit/CScrollMenu.h"
#include "kit/CUtility.h"
#include "main/CGameMain.h"
#include "net/CNetworkManager.h"
#include "platform/base/CClock.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CMenuItem.h"
#include "platform/scene/CSprite.h"

#include <algorithm>

namespace {

const char* const kBackground = "img/Common/dot_alpha_greengray.png";
const char* const kTitlePieces[3] = {"img/GameFrame/frame_title_background_0.png",
                                     "img/GameFrame/frame_title_background_1.png",
                                     "img/GameFrame/frame_title_background_2.png"};
const char* const kTabSelected = "img/Common/icon_tab_selected.png";
const char* const kTabNormal = "img/Common/icon_tap_normal.png";

} // namespace

CGameBattleBountyHunting* CGameBattleBountyHunting::create()
{
    return vcCreate<CGameBattleBountyHunting>();
}

CGameBattleBountyHunting::CGameBattleBountyHunting() : CGameScreen(0) {}

CGameBattleBountyHunting::~CGameBattleBountyHunting() = default;

void CGameBattleBountyHunting::setUiText(const CServerTexts& /*texts*/) {}

float CGameBattleBountyHunting::getScreenHeight()
{
    // A window 960 high gives 960 - 135 - 4 = 821. Below a window height of 296 the floor of 157
    // takes over, so the height never reaches zero or less.
    return std::max(157.0f, CDirector::getInstance()->getWinSize().height - 135 - 4);
}

void CGameBattleBountyHunting::setDisplayFrame()
{
    setContentSize(CSize(640, getScreenHeight()));
    const CSize size = getContentSize();
    if (CSprite* field = CSprite::create(kBackground)) {
        field->setAnchorPoint(CPoint(0, 0));
        field->setPosition(0, 0);
        const CSize picture = field->getContentSize();
        // Guards the divisions below. The picture is stretched separately in each direction to
        // cover the whole hub, so a picture 64 wide gets a horizontal scale of 640 / 64 = 10.
        if (picture.width > 0 && picture.height > 0) {
            field->setScaleX(size.width / picture.width);
            field->setScaleY(size.height / picture.height);
        }
        addChild(field, 0);
    }
    // The title frame across the top: its left end, a stretched middle, its
    // right end.
    float x = 0;
    for (int piece = 0; piece < 3; ++piece) {
        CSprite* sprite = CSprite::create(kTitlePieces[piece]);
        if (!sprite) {
            // A piece that cannot be loaded leaves x unchanged, so the next one moves up into its
            // place instead of leaving a gap.
            continue;
        }
        sprite->setAnchorPoint(CPoint(0, 1));
        sprite->setPosition(x, size.height);
        addChild(sprite, 1);
        x += sprite->getContentSize().width;
    }
}

void CGameBattleBountyHunting::setGameContents(int count, const char* const* captions)
{
    // A negative count gives no tabs and anything above four gives four. When captions is not null
    // it must hold at least that many entries; a null entry becomes an empty caption.
    const int tabs = std::clamp(count, 0, kTabCount);
    const float top = getContentSize().height;
    for (int tab = 0; tab < tabs; ++tab) {
        // Removing the old menu first lets the row be laid out again without two menus sharing one
        // tag.
        removeChildByTag(kTabMenuTagBase + tab);
        const char* caption = captions && captions[tab] ? captions[tab] : "";
        CScrollMenu* menu = CUtility::createMenuButtonWithString(
            tab == kSelectedTab ? kTabSelected : kTabNormal, this, &CGameBattleBountyHunting::menuCallbackTopTab,
            tab, caption, "unknown", 24, kDrawLabelTTFShadowBottom, 1, false, CColor3B(255, 255, 255),
            CColor3B(0, 0, 0));
        if (!menu) {
            continue;
        }
        menu->setAnchorPoint(CPoint(0, 0));
        // Tabs are placed by their lower left corner: tab 2 starts at x = 320, and its bottom lies
        // 64 below the hub's top.
        menu->setPosition(kTabSpacing * static_cast<float>(tab), top - kTabHeight);
        addChild(menu, 5, kTabMenuTagBase + tab);
    }
}

CNode* CGameBattleBountyHunting::getTab(int tab) const
{
    return tab >= 0 && tab < kTabCount ? getChildByTag(kTabMenuTagBase + tab) : nullptr;
}

void CGameBattleBountyHunting::menuCallbackTopTab(CRef* sender)
{
    if (CGameMain* main = CGameMain::getInstance()) {
        main->m_LastActivityTime = CClock::now();
    }
    auto* item = dynamic_cast<CNode*>(sender);
    CGameApp* app = CGameApp::getInstance();
    CNetworkManager* net = app ? app->m_NetworkManager : nullptr;
    if (!item || !net) {
        return;
    }
    // The tag is the tab index given to the button. The selected tab is not excluded, so pressing
    // it asks for the hub again, and any other tag does nothing.
    switch (item->getTag()) {
    case 0:
        net->RequestBattleUser(0);
        break;
    case 1:
        net->RequestBattleBountyHunting();
        break;
    case 2:
        net->RequestBattleClanRevenge();
        break;
    case 3:
        net->RequestBattleBossRaid();
        break;
    default:
        break;
    }
}
