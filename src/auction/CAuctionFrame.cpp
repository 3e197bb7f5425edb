/*
 * Builds the frame around each auction tab and sends the request behind a tab press. The bar is
 * loaded and captioned first, then its buttons are wired so that only the tabs not on show react;
 * a press is traced back to a tab number by the button's name. The remaining functions compute
 * list heights and grid lines, place backgrounds, titles and texts in a container, and do
 * arithmetic that stops at the type's limits. No state is kept here: everything works on the nodes
 * and numbers passed in.
 */
#include "auction/CAuctionFrame.h"

#include "app/CGameApp.h"
#include "kit/CGameSound.h"
#include "kit/CSaturating.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameListScreen.h"
#include "main/CGameMain.h"
#include "main/CPopupWindow.h"
#include "net/CNetworkManager.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CTouchGroup.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

// The three caption labels of each tab.

} // namespace

CTouchGroup* CAuctionFrame::addLayout(CGameListScreen* screen)
{
    if (!screen) {
        return nullptr;
    }
    CTouchGroup* bar = CWidgetSetter::loadGroup(kTitleLayout);
    if (!bar) {
        return nullptr;
    }
    bar->setPosition(0, screen->getContentSize().height - kTitleHeight);
    // Removing the old bar by its tag first means a second call replaces the bar and does not
    // stack another one on it.
    screen->removeChildByTag(kTitleTag);
    screen->addChild(bar, kTitleZ, kTitleTag);
    if (CUtility::getCurrentLanguage() == kPortuguese) {
        CWidgetSetter::setImage(bar, "title_img", "localization/portuguese/t_trade.png");
    }
    for (int tab = 0; tab < kTabs; ++tab) {
        // Texts count from 0 and the bar's widgets from 1, so text 0 is the caption of tab 1.
        CWidgetSetter::setTabCaption(bar, tab + 1, screen->getUiText(tab));
    }
    return bar;
}

void CAuctionFrame::wireTabs(CTouchGroup* bar, int current, const CTouchEventListener& listener)
{
    // The bar is null when the screen or its layout was missing, as add passes on the result of
    // addLayout unchecked.
    if (!bar) {
        return;
    }
    for (int tab = 1; tab <= kTabs; ++tab) {
        char on[32];
        char off[32];
        std::snprintf(on, sizeof(on), "button_%d_on", tab);
        std::snprintf(off, sizeof(off), "button_%d_off", tab);
        CWidget* lit = bar->getWidgetByName(on);
        CWidget* unlit = bar->getWidgetByName(off);
        const bool isCurrent = tab == current;
        if (lit) {
            lit->setVisible(isCurrent);
            lit->setEnabled(isCurrent);
            // The lit button takes no touches, so pressing the current tab does not ask for its
            // list again.
            lit->setTouchEnabled(false);
        }
        if (unlit) {
            CWidgetSetter::setLive(unlit, !isCurrent);
            unlit->setEnabled(!isCurrent);
            if (!isCurrent) {
                unlit->setPressedActionEnabled(true);
                unlit->addTouchEventListener(listener);
            }
        }
    }
}

// Only the "off" names are compared, which are the buttons that wireTabs gives a listener. Screens
// use the 0 to go on to their other widgets.
int CAuctionFrame::getTab(CRef* sender)
{
    for (int tab = 1; tab <= kTabs; ++tab) {
        char off[32];
        std::snprintf(off, sizeof(off), "button_%d_off", tab);
        if (CPopupWindow::isNamed(sender, off)) {
            return tab;
        }
    }
    return 0;
}

void CAuctionFrame::requestFirstSearch()
{
    if (CNetworkManager* manager = CGameApp::getNetworkManager()) {
        manager->RequestAuctionSearch(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0);
    }
}

void CAuctionFrame::press(int tab)
{
    CNetworkManager* manager = CGameApp::getNetworkManager();
    if (!manager || tab < 1 || tab > kTabs) {
        return;
    }
    CGameSound::playEFF(CPopupWindow::kButtonSound);
    switch (tab) {
    case 1:
        requestFirstSearch();
        break;
    case 2:
        manager->RequestAuctionSelling();
        break;
    case 3:
        manager->RequestAuctionMyMonster();
        break;
    // The range check above leaves only tab 4 for this case.
    default:
        manager->RequestAuctionCompleted();
        break;
    }
}

void CAuctionFrame::addList(CGameListScreen* screen)
{
    if (!screen) {
        return;
    }
    const float width = CDirector::getInstance()->getWinSize().width;
    // At z 5 the list lies under the tab bar, which is added at z 10.
    screen->addList(CSize(width, screen->getContentSize().height - 57), CPoint(0, 0), 5);
}

float CAuctionFrame::atLeastView(float listHeight)
{
    CGameMain* main = CGameMain::getInstance();
    // Without a main scene the view counts as 0 and a list height of 0 or more comes back
    // unchanged. With a view of 900 the least height is 797, so a list of 500 becomes 797.
    const float view = main ? main->getContentHostHeight() : 0;
    return std::max(listHeight, view - 103);
}

void CAuctionFrame::setListHeight(CGameListScreen* screen, float listHeight)
{
    if (!screen || !CGameMain::getInstance()) {
        return;
    }
    screen->setListHeightBelowBar(listHeight);
}

int64_t CAuctionFrame::getGridLines(int64_t count)
{
    // Five cells give 4 / 5 + 1 = 1 line and six give 2. Subtracting first, instead of adding 4,
    // keeps the largest count from overflowing.
    return count < 1 ? 0 : (count - 1) / 5 + 1;
}

void CAuctionFrame::addBackground(CNode* container, float bottom, float height)
{
    CSprite* backing = container ? CSprite::create(kBackground) : nullptr;
    if (!backing) {
        return;
    }
    const CSize dot = backing->getContentSize();
    const float width = CDirector::getInstance()->getWinSize().width;
    backing->setAnchorPoint(CPoint(0, 0));
    backing->setPosition(0, bottom);
    // The scale is the wanted size over the picture's size, so a picture 4 wide in a window of 640
    // is scaled by 160. A picture without a size is scaled as if it were 1 wide, which avoids
    // dividing by zero.
    backing->setScaleX(dot.width > 0 ? width / dot.width : width);
    backing->setScaleY(dot.height > 0 ? height / dot.height : height);
    container->addChild(backing, 1);
}

void CAuctionFrame::addGridTitle(CNode* container, float y, const char* text)
{
    CTouchGroup* title = container ? CWidgetSetter::loadGroup(kGridTitleLayout) : nullptr;
    if (!title) {
        return;
    }
    title->setPosition(0, y - 51);
    container->addChild(title, 10);
    CWidgetSetter::setText(title, "complete_txt", text);
}

void CAuctionFrame::addEmptyText(CNode* container, float y, const char* text)
{
    if (!container) {
        return;
    }
    CLabelTTF* label = CLabelTTF::create(text ? text : "", "unknown", 20, CSize(600, 0),
                                         CTextHAlignment::LEFT, CTextVAlignment::CENTER);
    if (!label) {
        return;
    }
    const float height = label->getContentSize().height;
    label->setAnchorPoint(CPoint(0, 0));
    // The anchor is the bottom left corner, so a taller text has to start lower. Up to a height of
    // 40 the bottom stays at y - 50; at 70 it moves to y - 80, which keeps the top at y - 10.
    label->setPosition(20, y - 50 - std::max(0.0f, height + 10 - 50));
    label->setColor(CColor3B{255, 255, 255});
    container->addChild(label, 10);
}

int CAuctionFrame::getGroupTag(CRef* pressed)
{
    // The walk starts at the pressed widget itself and stops at the nearest group, so groups
    // further out do not matter. A null or non-node sender gives -1.
    for (auto* node = dynamic_cast<CNode*>(pressed); node; node = node->getParent()) {
        if (dynamic_cast<CTouchGroup*>(node)) {
            return node->getTag();
        }
    }
    return -1;
}

int64_t CAuctionFrame::add64(int64_t a, int64_t b)
{
    // The sum is formed in 128 bits, where two 64-bit values cannot overflow, and only then cut to
    // the range.
    return CSaturating::clamp(static_cast<__int128>(a) + b);
}

int64_t CAuctionFrame::multiply64(int64_t a, int64_t b)
{
    return CSaturating::clamp(static_cast<__int128>(a) * b);
}

int32_t CAuctionFrame::nextSecond(int32_t time)
{
    // Adding 1 to INT32_MAX would be signed overflow, which C++ leaves undefined.
    return time == INT32_MAX ? time : time + 1;
}

int64_t CAuctionFrame::getHoldingLimit(int64_t buildings)
{
    // Three buildings give 30 + 10 * 3 = 60. Both steps saturate, so a huge building count cannot
    // wrap round to a small limit.
    return add64(30, multiply64(10, buildings));
}
