#pragma once

// Auction tab 4: the player's finished trades waiting to be collected, in
// two grids: monsters bought (a popup takes them into the collection,
// refused at the unique holding limit) and monsters sold (a popup collects
// the gold and shows the auction's commission). The ages grow each second.
// Built only by CNetworkManager::CallbackAuctionCompleted (in
// CGameMain::m_GameAuctionCompleted); each collection rebuilds it.

#include "auction/CAuctionGridScreen.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}
class CTouchGroup;

class CGameAuctionCompleted : public CAuctionGridScreen {
  public:
    static constexpr int kTextCount = CAuctionFrame::kTextCount;
    static constexpr int kRunPosition = 101;
    static constexpr int kTab = 4;
    static constexpr const char* kHeaderLayout = "uieditor/bazaarUi_complete.json";

    static inline const CPopupSpec kBoughtPopup{"uieditor/bazaarUi_ww_kkmon_buy_complete.json", 769, 257, 256,
                                                102};
    static inline const CPopupSpec kSoldPopup{"uieditor/bazaarUi_ww_kkmon_sale_complete.json", 785, 513, 512,
                                              103};

    static CGameAuctionCompleted* create();
    static constexpr CAuctionGrids kGrids{kTab, kHeaderLayout, 80, 53, {54, 55}, {81, 82}};
    CGameAuctionCompleted() : CAuctionGridScreen(kRunPosition, kGrids) {}
    void onExit() override;
    void draw() override;

    static float getListHeight(int64_t bought, int64_t sold);
    // The commission of a sale: price x percent / 100, truncated toward 0.
    static int64_t getCommission(int64_t price, int64_t percent);
    // "<elapsed> ago".
    static std::string getAgoText(int32_t time);

    void setReply(const tinyxml2::XMLElement* root);
    void setMonsterUniqueEntryBuy(int column, float y, const CAuctionEntry& entry);
    void setMonsterUniqueEntrySale(int column, float y, const CAuctionEntry& entry);
    void callbackAuctionTimer(float dt);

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

  protected:
    void setFirstEntry(int column, float y, const CAuctionEntry& entry) override
    {
        setMonsterUniqueEntryBuy(column, y, entry);
    }
    void setSecondEntry(int column, float y, const CAuctionEntry& entry) override
    {
        setMonsterUniqueEntrySale(column, y, entry);
    }
    const std::vector<CAuctionEntry>& getFirst() const override { return m_Bought; }
    const std::vector<CAuctionEntry>& getSecond() const override { return m_Sold; }
    void setWindowFirst() override { setWindowMonsterPurchasedGetMonster(); }
    void setWindowSecond() override { setWindowMonsterSoldGetMoney(); }

  public:
    // ---- fields ----
    int32_t m_BoughtCount = 0;
    int32_t m_SoldCount = 0;
    std::vector<CAuctionEntry> m_Bought;
    std::vector<CAuctionEntry> m_Sold;
};
