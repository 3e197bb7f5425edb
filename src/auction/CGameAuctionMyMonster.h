#pragma once

// Auction tab 3: the player's own listings in two grids, those on sale
// (their age growing each second; a popup shows the time left of the
// 48-hour period and withdraws the listing after a confirmation) and those
// that ended unsold (a popup takes the monster back, refused at the unique
// holding limit). Built only by CNetworkManager::CallbackAuctionMyMonster
// (in CGameMain::m_GameAuctionMyMonster); each withdrawal or take-back
// rebuilds it.

#include "auction/CAuctionGridScreen.h"

#include <cstdint>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}
class CTouchGroup;

class CGameAuctionMyMonster : public CAuctionGridScreen {
  public:
    static constexpr int kTextCount = CAuctionFrame::kTextCount;
    static constexpr int kRunPosition = 104;
    static constexpr int kTab = 3;
    static constexpr const char* kHeaderLayout = "uieditor/bazaarUi_saleing.json";

    static inline const CPopupSpec kCancelPopup{"uieditor/bazaarUi_ww_kkmon_sale_cancel.json", 795, 257, 256,
                                                105};
    static inline const CPopupSpec kCancelConfirmPopup{"uieditor/bazaarUi_ww_buy_confm.json", 318, 513, 512,
                                                       106};
    static inline const CPopupSpec kTimeOutPopup{"uieditor/bazaarUi_ww_kkmon_sale_fail.json", 779, 769, 768,
                                                 107};

    static CGameAuctionMyMonster* create();
    static constexpr CAuctionGrids kGrids{kTab, kHeaderLayout, 79, 42, {75, 76}, {79, 80}};
    CGameAuctionMyMonster() : CAuctionGridScreen(kRunPosition, kGrids) {}
    void onExit() override;
    void draw() override;

    static float getListHeight(int64_t selling, int64_t timeout);
    // The time left of a listing `time` seconds old: never below 0.
    static int64_t getRemaining(int64_t time);

    void setReply(const tinyxml2::XMLElement* root);
    void setMonsterUniqueEntrySelling(int column, float y, const CAuctionEntry& entry);
    void setMonsterUniqueEntryTimeOut(int column, float y, const CAuctionEntry& entry);
    void callbackAuctionTimer(float dt);

    void setWindowMonsterCancel();
    void touchMonsterCancel(CRef* sender, CTouchEventType type);
    void setCloseMonsterCancel();
    void cbCloseMonsterCancel(CNode* node, void* data);

    void setWindowMonsterCancelConfirm();
    void touchMonsterCancelConfirm(CRef* sender, CTouchEventType type);
    void setCloseMonsterCancelConfirm();
    void cbCloseMonsterCancelConfirm(CNode* node, void* data);

    void setWindowMonsterTimeOutGetMonster();
    void touchMonsterTimeOutGetMonster(CRef* sender, CTouchEventType type);
    void setCloseMonsterTimeOutGetMonster();
    void cbCloseMonsterTimeOutGetMonster(CNode* node, void* data);

    const CAuctionEntry* getSelling() const { return CAuctionEntry::find(m_Selling, m_SelectedRow); }
    const CAuctionEntry* getTimeout() const { return CAuctionEntry::find(m_Timeout, m_SelectedRow); }

  protected:
    void setFirstEntry(int column, float y, const CAuctionEntry& entry) override
    {
        setMonsterUniqueEntrySelling(column, y, entry);
    }
    void setSecondEntry(int column, float y, const CAuctionEntry& entry) override
    {
        setMonsterUniqueEntryTimeOut(column, y, entry);
    }
    const std::vector<CAuctionEntry>& getFirst() const override { return m_Selling; }
    const std::vector<CAuctionEntry>& getSecond() const override { return m_Timeout; }
    void setWindowFirst() override { setWindowMonsterCancel(); }
    void setWindowSecond() override { setWindowMonsterTimeOutGetMonster(); }

  public:
    // ---- fields ----
    // The two counts, capped at the entries the reply holds.
    int32_t m_SellingCount = 0;
    int32_t m_TimeoutCount = 0;
    std::vector<CAuctionEntry> m_Selling;
    std::vector<CAuctionEntry> m_Timeout;
    bool m_isConfirmed = false;
};
