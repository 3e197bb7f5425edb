#pragma once

// Auction tab 2: the player's unique monsters as a grid; a tile opens the
// listing popup, where an asking price is typed (10,000 to 999,999,999,999
// gold) and confirmed, and the upload puts the monster up for sale. The
// first four monsters also fill the town's places. Built only by
// CNetworkManager::CallbackAuctionSelling (in CGameMain::m_GameAuctionSelling).

#include "auction/CAuctionEntry.h"
#include "auction/CAuctionFrame.h"
#include "main/CGameListScreen.h"
#include "main/CPopupWindow.h"

#include <cstdint>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}
class CInputLabelTTF;
class CTouchGroup;

class CGameAuctionSelling : public CGameListScreen {
  public:
    static constexpr int kTextCount = CAuctionFrame::kTextCount;
    static constexpr int kRunPosition = 112;
    static constexpr int kTab = 2;
    static constexpr float kBand = 320;
    static constexpr const char* kHeaderLayout = "uieditor/bazaarUi_saleregist.json";
    // The price field in the listing popup.
    static constexpr int kFieldTag = 500;
    static constexpr int kFieldZ = 10000;
    static constexpr int kFieldLength = 12;
    static constexpr const char* kFieldFull = "999999999999";
    static constexpr int64_t kLowestPrice = 10000;
    static constexpr int64_t kHighestPrice = 999999999999LL;

    static inline const CPopupSpec kSellingPopup{"uieditor/bazaarUi_ww_kkmon_sale.json", 795, 257, 256, 113};
    static inline const CPopupSpec kSellingConfirmPopup{"uieditor/bazaarUi_ww_buy_confm.json", 318, 513, 512,
                                                        114};

    static CGameAuctionSelling* create();
    CGameAuctionSelling() : CGameListScreen(kRunPosition, kBand) {}
    bool init() override;
    void draw() override;

    static float getListHeight(int64_t count);

    void setDisplayFrame() override;
    void setGameContents() override;
    void setReply(const tinyxml2::XMLElement* root);
    void setMonsterUniqueEntry(int column, float y, const CAuctionEntry& entry);
    void setEmptyText(float y, int item);
    void touchEvent(CRef* sender, CTouchEventType type);

    void setWindowMonsterSelling();
    void cbOpenMonsterSelling(CNode* node, void* data);
    void cbMonsterSellingInputTextChanged(CNode* node, void* data);
    void touchMonsterSelling(CRef* sender, CTouchEventType type);
    void setCloseMonsterSelling();
    void cbCloseMonsterSelling(CNode* node, void* data);

    void setWindowMonsterSellingConfirm();
    void touchMonsterSellingConfirm(CRef* sender, CTouchEventType type);
    void setCloseMonsterSellingConfirm();
    void cbCloseMonsterSellingConfirm(CNode* node, void* data);

    // The price typed so far: its digits as one number (0 without a field
    // or a digit).
    int64_t getFieldPrice() const;
    CInputLabelTTF* getField() const;
    const CAuctionEntry* getSelected() const { return CAuctionEntry::find(m_Entries, m_SelectedRow); }

    // ---- fields ----
    // `monster_count`, capped at the monsters the reply holds.
    int32_t m_MonsterCount = 0;
    int32_t m_Commission = 0;
    std::vector<CAuctionEntry> m_Entries;
    int32_t m_SelectedRow = -1;
    int64_t m_Price = 0;
    bool m_isConfirmed = false;
};
