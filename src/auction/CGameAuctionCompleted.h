#pragma once

// Auction tab 4: the player's finished trades waiting to be collected, in
// two grids: monsters bought (a popup takes them into the collection,
// refused at the unique holding limit) and monsters sold (a popup collects
// the gold and shows the auction's commission). The ages grow each second.
// Built only by CNetworkManager::CallbackAuctionCompleted (in
// CGameMain::m_GameAuctionCompleted); each collection rebuilds it.

#include "auction/CAuctionEntry.h"
#include "auction/CAuctionFrame.h"
#include "main/CGameListScreen.h"
#include "main/CPopupWindow.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}
class CTouchGroup;

class CGameAuctionCompleted : public CGameListScreen {
  public:
    static constexpr int kTextCount = CAuctionFrame::kTextCount;
    static constexpr int kRunPosition = 101;
    static constexpr int kTab = 4;
    static constexpr float kBand = 320;
    static constexpr const char* kHeaderLayout = "uieditor/bazaarUi_complete.json";

    static inline const CPopupSpec kBoughtPopup{"uieditor/bazaarUi_ww_kkmon_buy_complete.json", 769, 257, 256,
                                                102};
    static inline const CPopupSpec kSoldPopup{"uieditor/bazaarUi_ww_kkmon_sale_complete.json", 785, 513, 512,
                                              103};

    static CGameAuctionCompleted* create();
    CGameAuctionCompleted() : CGameListScreen(kRunPosition, kBand) {}
    void onExit() override;
    void draw() override;

    static float getListHeight(int64_t bought, int64_t sold);
    // The commission of a sale: price x percent / 100, truncated toward 0.
    static int64_t getCommission(int64_t price, int64_t percent);
    // "<elapsed> ago".
    static std::string getAgoText(int32_t time);

    void setDisplayFrame() override;
    void setGameContents() override;
    void setReply(const tinyxml2::XMLElement* root);
    void setTitleBar(float y, int which);
    void setMonsterUniqueEntryBuy(int column, float y, const CAuctionEntry& entry);
    void setMonsterUniqueEntrySale(int column, float y, const CAuctionEntry& entry);
    void setEmptyText(float y, int item);
    void callbackAuctionTimer(float dt);
    void touchEvent(CRef* sender, CTouchEventType type);

    void setWindowMonsterPurchasedGetMonster();
    void touchMonsterPurchasedGetMonster(CRef* sender, CTouchEventType type);
    void setCloseMonsterPurchasedGetMonster();
    void cbCloseMonsterPurchasedGetMonster(CNode* node, void* data);

    void setWindowMonsterSoldGetMoney();
    void touchMonsterSoldGetMoney(CRef* sender, CTouchEventType type);
    void setCloseMonsterSoldGetMoney();
    void cbCloseMonsterSoldGetMoney(CNode* node, void* data);

    const CAuctionEntry* getBought() const { return CAuctionEntry::find(m_Bought, m_SelectedRow); }
    const CAuctionEntry* getSold() const { return CAuctionEntry::find(m_Sold, m_SelectedRow); }
    bool isHoldingFull() const;

    // ---- fields ----
    int32_t m_BoughtCount = 0;
    int32_t m_SoldCount = 0;
    int32_t m_Commission = 0;
    int32_t m_UniqueCount = 0;
    int32_t m_BuildingCount = 0;
    std::vector<CAuctionEntry> m_Bought;
    std::vector<CAuctionEntry> m_Sold;
    int32_t m_SelectedRow = -1;
    bool m_isCloseOnly = false;
};
