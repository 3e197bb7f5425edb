#pragma once

// Auction tab 1: the listings matching the player's filters, one page at a
// time, with the sort bar, the page bar (groups of five pages, never past
// page 100), the search options popup with its nine check boxes, and buying
// (the listing's popup, then a confirmation, or the go-to-shop question
// when the gold is short). Built only by CNetworkManager::CallbackAuctionSearch
// (in CGameMain::m_GameAuctionSearch); every search rebuilds it.

#include "auction/CAuctionEntry.h"
#include "auction/CAuctionFrame.h"
#include "main/CGameListScreen.h"
#include "main/CPopupWindow.h"

#include <cstdint>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}
class CTouchGroup;

// The words of `search_options`; the first thirteen go back with every
// search.
struct CAuctionSearchOptions {
    int32_t grade_2 = 1, grade_3 = 1, grade_4 = 1, grade_5 = 1, grade_6 = 1, grade_7 = 1;
    int32_t attribute_1 = 1, attribute_2 = 1, attribute_3 = 1, attribute_4 = 1, attribute_5 = 1;
    int32_t page = 1;
    int32_t sort = 0;
    int32_t page_entry_count = 0;
};

class CGameAuctionSearch : public CGameListScreen {
  public:
    static constexpr int kTextCount = CAuctionFrame::kTextCount;
    static constexpr int kRunPosition = 108;
    static constexpr int kTab = 1;
    static constexpr const char* kHeaderLayout = "uieditor/bazaarUi_search.json";
    static constexpr const char* kRowLayout = "uieditor/bazaarUi_search_table.json";
    static constexpr const char* kPageLayout = "uieditor/bazaarUi_search_page_button.json";
    static constexpr int kRowTagBase = 20000;
    static constexpr int kPageTag = 30000;
    static constexpr float kRowHeight = 63;
    static constexpr int kLastPage = 100;
    static constexpr int kPagesShown = 5;
    // The item shop row the go-to-shop question opens at.
    static constexpr int kShopGoldItem = 111;

    static inline const CPopupSpec kSearchOptionPopup{"uieditor/bazaarUi_ww_search.json", 584, 257, 256, 111};
    static inline const CPopupSpec kBuyPopup{"uieditor/bazaarUi_ww_kkmon_buy.json", 795, 513, 512, 109};
    static inline const CPopupSpec kBuyConfirmPopup{"uieditor/bazaarUi_ww_buy_confm.json", 318, 769, 768,
                                                    110};

    static CGameAuctionSearch* create();
    CGameAuctionSearch() : CGameListScreen(kRunPosition, CDragList::kBlockedFromTop) {}
    void draw() override;

    // L of a page of n rows.
    static float getListHeight(int64_t rows);
    // Pages of `total` matches at `perPage` a page (one page at least; a
    // count below 1 a page counts as one page).
    static int64_t getPageCount(int64_t total, int64_t perPage);

    void setDisplayFrame() override;
    void setGameContents() override;
    void setSearchSortOption();
    // The reply's options, rows, empty text and page bar.
    void setReply(const tinyxml2::XMLElement* root);
    void setContentsMonster(float y, const CAuctionEntry& entry);
    void setBottomPageView(float y);
    void setEmptyText(float y, int item);
    void touchEvent(CRef* sender, CTouchEventType type);

    void setWindowSearchOption();
    void touchSearchOption(CRef* sender, CTouchEventType type);
    void setCloseSearchOption();
    void cbCloseSearchOption(CNode* node, void* data);

    void setWindowMonsterBuy();
    void touchMonsterBuy(CRef* sender, CTouchEventType type);
    void setCloseMonsterBuy();
    void cbCloseMonsterBuy(CNode* node, void* data);

    void setWindowMonsterBuyConfirm();
    void touchMonsterBuyConfirm(CRef* sender, CTouchEventType type);
    void setCloseMonsterBuyConfirm();
    void cbCloseMonsterBuyConfirm(CNode* node, void* data);

    // A search with the current filters at `page` and `sort`.
    void requestSearch(int64_t page, int sort) const;
    const CAuctionEntry* getSelected() const { return CAuctionEntry::find(m_Rows, m_SelectedRow); }
    CTouchGroup* getHeader() const;
    CTouchGroup* getPageBar() const;

    // ---- fields ----
    CAuctionSearchOptions m_SearchOptions;
    // `monster_page_count` (capped at the rows the reply holds) and
    // `monster_total_count`.
    int32_t m_PageRowCount = 0;
    int32_t m_TotalCount = 0;
    std::vector<CAuctionEntry> m_Rows;
    int32_t m_SelectedRow = -1;
    bool m_isSearchPressed = false;
    bool m_isFilterChanged = false;
    bool m_isConfirmed = false;
    bool m_isGotoShop = false;
};
