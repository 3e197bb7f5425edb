#pragma once

// What the four auction tabs share: the tab bar "uieditor/bazaarUi_titlemenu.json"
// (1 search, 2 register, 3 my listings, 4 completed trades), the list's
// height and first offset, the header background, the empty-list text and
// the saturating arithmetic on the server's numbers. Each tab is its own
// screen built from its own reply; a tab press asks for the other tab's list.

#include "platform/ui/CWidget.h"

#include <cstdint>

class CGameListScreen;
class CNode;
class CTouchGroup;

class CAuctionFrame {
  public:
    CAuctionFrame() = delete;

    static constexpr int kTextCount = 89;
    static constexpr int kTabs = 4;
    static constexpr int kTitleTag = 10000;
    static constexpr int kTitleZ = 10;
    static constexpr float kTitleHeight = 103;
    static constexpr const char* kTitleLayout = "uieditor/bazaarUi_titlemenu.json";
    static constexpr int kPortuguese = 10;
    // The list's container is this much taller than the list height.
    static constexpr float kContainerExtra = 46;
    // The grids of the register, my-listings and completed tabs.
    static constexpr float kCellOffset = 224;
    static constexpr float kGridLine = 230;
    static constexpr int kEndedCellTagBase = 700000;
    // The header's own tag in the list.
    static constexpr int kHeaderTag = 10000;
    static constexpr const char* kBackground = "img/Common/dot_combination.png";
    static constexpr const char* kGridTitleLayout = "uieditor/bazaarUi_complete_baa.json";
    // Listing period of my listings, in seconds.
    static constexpr int64_t kListingSeconds = 172800;
    // The error box's plain close.
    static constexpr int kCloseCode = 0x6000;

    // The tab bar on `screen` with tab `current` lit, its captions the
    // screen's texts 0..3, the other tabs' "off" buttons going to `handler`.
    template <typename T>
    static CTouchGroup* add(T* screen, int current, void (T::*handler)(CRef*, CTouchEventType))
    {
        CTouchGroup* bar = addLayout(screen);
        wireTabs(bar, current,
                 [screen, handler](CRef* sender, CTouchEventType type) { (screen->*handler)(sender, type); });
        return bar;
    }
    // The tab a widget is the "off" button of (1..4), or 0.
    static int getTab(CRef* sender);
    // A tab's press: the button sound and the tab's list request (the
    // search tab with every filter on, page 1, sort 0).
    static void press(int tab);
    // The search tab as the town and the tabs open it.
    static void requestFirstSearch();

    // The list view of an auction tab: the window's width, the screen's
    // height less 57, at z 5.
    static void addList(CGameListScreen* screen);
    // The list made `listHeight` (L) high: the container 640 x (L + 46), the
    // view's content that size, opened at its top (offset -(L - V + 103)).
    static void setListHeight(CGameListScreen* screen, float listHeight);
    // L never below the content host's visible height less 103.
    static float atLeastView(float listHeight);
    // Grid lines of `count` cells, five to a line (0 for no cells).
    static int64_t getGridLines(int64_t count);
    // The header background, stretched over `height` from `bottom` up.
    static void addBackground(CNode* container, float bottom, float height);
    // A grid title "uieditor/bazaarUi_complete_baa.json" at (0, y - 51).
    static void addGridTitle(CNode* container, float y, const char* text);
    // The empty-list text: 600 wide, left aligned, under `y`.
    static void addEmptyText(CNode* container, float y, const char* text);

    // The tag of the touch group a pressed widget lies in (-1: none).
    static int getGroupTag(CRef* pressed);

    // Saturating 64-bit arithmetic on the server's numbers.
    static int64_t add64(int64_t a, int64_t b);
    static int64_t multiply64(int64_t a, int64_t b);
    // A 32-bit time one second older, stopping at the type's end.
    static int32_t nextSecond(int32_t time);
    // The unique holding limit of `buildings` buildings: 30 + 10 b.
    static int64_t getHoldingLimit(int64_t buildings);

  private:
    static CTouchGroup* addLayout(CGameListScreen* screen);
    static void wireTabs(CTouchGroup* bar, int current, const CTouchEventListener& listener);
};
