#pragma once

// The buildings: the kinds of one tab with their price rules, the number
// owned and the level needed to trade them, under a header of the gold they
// produce. Buying and selling go through count popups; the server's reply
// sets the gold and the row shows the new count and the next unit's price.
// The building, bank and clan tutorial tracks pass through here. Held in
// CGameMain::m_GameBuilding.

#include "main/CCountSelector.h"
#include "main/CGameListScreen.h"
#include "main/CPopupWindow.h"

#include <cstdint>
#include <string>
#include <vector>

class CTouchGroup;

class CGameBuilding : public CGameListScreen {
public:
    static constexpr int kTextCount = 28;
    static constexpr int kRunPosition = 74;
    static constexpr int kBuyRunPosition = 75;
    static constexpr int kSaleRunPosition = 76;
    static constexpr int kTitleTag = 10000;
    static constexpr int kHeaderTag = 100;
    static constexpr int kRowTagBase = 500000;
    static constexpr float kRowHeight = 191;
    static constexpr int kMaxRows = 1000;
    // The most gold the game counts to: a price past it shows as it and can
    // never be paid.
    static constexpr int64_t kGoldCap = 999999999999999999LL;

    static constexpr const char* kTitleLayout = "uieditor/buildUi_titlemenu.json";
    static constexpr const char* kHeaderLayout = "uieditor/buildUi_build.json";
    static constexpr const char* kRowLayout = "uieditor/buildUi_build_table.json";
    static constexpr const char* kCountLayout = "uieditor/monsterUi_ww_nn_monster_info_buy.json";

    static const CPopupSpec kBuyPopup;
    static const CPopupSpec kSalePopup;

    // One building kind of the reply.
    struct CBuilding {
        int32_t m_BuildingIdx = 0;
        std::string m_BuildingName;
        int32_t m_RequestLevel = 0;
        int32_t m_Price = 0;
        int32_t m_AttributeType = 0;
        int32_t m_AttributeValue = 0;
        std::string m_AttributeName;
        int32_t m_PriceAdd = 0;
        int32_t m_MaxCount = 0;
        int32_t m_Type = 0;
        int32_t m_OwnedCount = 0;
    };

    // The price rules, in defined, saturating 64-bit arithmetic: the cost of
    // `n` more units with `owned` owned, and the refund of `n` of them.
    static bool isLinear(int attributeType);
    static int64_t getBuyTotal(const CBuilding& building, int64_t n);
    static int64_t getSaleTotal(const CBuilding& building, int64_t n);
    // The header's bonus: G x P / 100.
    static int64_t getBonus(int goldBuilding, int goldItemBonus);

    static CGameBuilding* create();
    CGameBuilding();
    void onExit() override;

    void setDisplayFrame() override;
    void setDisplayFrame(int tab);
    void setGameContents(int goldBuilding, int goldItemBonus);
    void setBuildingCount(int count);
    void setBuilding(float y, int id, int idx, const char* name, int requestLevel, int price, int attributeType,
                     int attributeValue, const char* attributeName, int priceAdd, int maxCount, int type, int count);
    void touchEvent(CRef* sender, CTouchEventType type);

    void setWindowBuyCount();
    void setCloseBuyCount();
    void cbCloseBuyCount(CNode* node, void* data);
    void touchBuyCount(CRef* sender, CTouchEventType type);
    void sliderEventBuyCount(CRef* sender, CSliderEventType type);
    void cbTouchPressedBuyCount(float dt);

    void setWindowSaleCount();
    void setCloseSaleCount();
    void cbCloseSaleCount(CNode* node, void* data);
    void touchSaleCount(CRef* sender, CTouchEventType type);
    void sliderEventSaleCount(CRef* sender, CSliderEventType type);
    void cbTouchPressedSaleCount(float dt);

    void reloadDataListBuyCount(int goldBuilding, int goldItemBonus);
    void reloadDataListSaleCount(int goldBuilding, int goldItemBonus);

    // True when the tutorial waits for this purchase.
    static bool isBuyStepAwaited();

    int32_t m_BuildingCount = 0;
    std::vector<CBuilding> m_Buildings;
    std::vector<bool> m_isBuildingSet;
    CCountSelector m_CountSelector;
    bool m_isGotoShop = false;
    bool m_isConfirmed = false;
    int32_t m_SelectedIndex = -1;
    int32_t m_Tab = 0;

private:
    const CBuilding* getSelected() const;
    void refreshRow(int goldBuilding, int goldItemBonus);
    void setHeaderFigures(CTouchGroup* header, int goldBuilding, int goldItemBonus);
    void fillCountPopup(CTouchGroup* window, int nameText, int buttonText);
};
