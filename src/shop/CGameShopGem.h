#pragma once

// The gem shop, the third page of the shop: gem packs bought through the
// platform store and two offer-wall rows. The store's signed answer is
// reported to the server, which credits the gems; the client only shows.

#include "main/CGameListScreen.h"
#include "main/CPopupWindow.h"

#include <cstdint>
#include <vector>

class CTouchGroup;

class CGameShopGem : public CGameListScreen {
public:
    static constexpr int kTextCount = 104;
    static constexpr int kRunPosition = 59;
    static constexpr int kRowTagBase = 500000;
    static constexpr int kOfferwallRow = 100;
    static constexpr float kRowHeight = 132;
    static constexpr float kListBase = 528;
    static constexpr const char* kPurchaseFile = "ngc.tmp";
    static constexpr const char* kCreditFile = "ia.tmp";

    static const CPopupSpec kBuyGem;
    static const CPopupSpec kBuyGemFirst;
    static const CPopupSpec kBuyGemResult;
    static const CPopupSpec kVIPInfo;

    struct CPack {
        int idx = 0;
        int count_original = 0;
        int count_bonus = 0;
        double price = 0;
        int bonus_rate = 0;
        bool isSet = false;
    };

    static CGameShopGem* create() { return vcCreate<CGameShopGem>(); }
    CGameShopGem() : CGameListScreen(kRunPosition) {}

    void onExit() override;

    void setDisplayFrame() override;
    void setGameContents() override;
    void setListGeometry(float listHeight, float viewHeight);
    void setItemCount(int count);
    void setItem(float y, int id, int idx, int count_original, int count_bonus, double price, int bonus_rate);
    void setItemQuarlenOfferwallAD(int which, float y);
    void touchEvent(CRef* sender, CTouchEventType type);

    void setWindowBuyGem();
    void touchBuyGem(CRef* sender, CTouchEventType type);
    void setCloseBuyGem();
    void cbCloseBuyGem(CNode* node, void* data);

    void setWindowBuyGemResult();
    void touchBuyGemResult(CRef* sender, CTouchEventType type);
    void setCloseBuyGemResult();
    void cbCloseBuyGemResult(CNode* node, void* data);
    void refreshList();

    void setWindowVIPInfo();
    void touchVIPInfo(CRef* sender, CTouchEventType type);
    void setCloseVIPInfo();
    void cbCloseVIPInfo(CNode* node, void* data);

    const CPack* getPack(int id) const;
    // The row of the pack with store number `idx` (-1 when none).
    int findPack(int idx) const;
    // T (gems of a pack with its bonus) and what the player gets: three
    // times T before the first purchase.
    static int64_t getTotal(const CPack& pack);
    int64_t getReceived(const CPack& pack) const;
    CTouchGroup* getRowLayout(int id) const;

    int m_PurchasedCount = 0;
    int m_ItemCount = 0;
    std::vector<CPack> m_Packs;
    int m_VipPoint = 0;
    int m_SelectedIndex = -1;
    bool m_isVipRaised = false;
    bool m_isConfirmed = false;
    float m_ListHeight = 0;

private:
    void setPackText(int id);
};
