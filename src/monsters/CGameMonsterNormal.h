#pragma once

// Monster tab 1: the normal monster kinds of one grade as a grid of kind
// cells with the owned counts, a header with the player's total and battle
// capacity and the grade tabs, and on grades 2 and above a row leading to
// the item shop's monster balls. A cell opens the kind's information popup,
// from which the player buys more of the kind or sells some through the
// count selector. The monster-buy tutorial runs here. Built only by
// CNetworkManager::CallbackMonsterNormalGetList (in
// CGameMain::m_GameMonsterNormal).

#include "main/CCountSelector.h"
#include "main/CGameListScreen.h"
#include "main/CPopupWindow.h"
#include "monsters/CNormalMonsterEntry.h"

#include <cstdint>
#include <vector>

class CTouchGroup;

class CGameMonsterNormal : public CGameListScreen {
public:
    static constexpr int kTextCount = 107;
    static constexpr int kRunPosition = 35;
    static constexpr int kHeaderTag = 10000;
    static constexpr int kBallRowTag = 5000;
    static constexpr int kOwnedCap = 9999;
    static constexpr const char* kHeaderLayout = "uieditor/monsterUi_nomal_monster.json";
    static constexpr const char* kBallRowLayout = "uieditor/monsterUi_nomal_monster_table2.json";
    static constexpr const char* kBacking = "img/Common/dot_combination.png";
    // The list: 259 + 198 per grid line (+ 160 for the monster-ball row),
    // never shorter than the window less 139; the container is 46 taller.
    static constexpr float kListBase = 259;
    static constexpr float kBallRowHeight = 160;
    static constexpr float kContainerExtra = 46;
    static constexpr float kFirstLineDrop = 199;
    static constexpr int kGrades = 6;

    static inline const CPopupSpec kInfoPopup{"uieditor/monsterUi_ww_nn_monster_info.json", 655, 257, 256, 36};
    static inline const CPopupSpec kBuyPopup{"uieditor/monsterUi_ww_nn_monster_info_buy.json", 447, 513, 512, 37};
    static inline const CPopupSpec kSalePopup{"uieditor/monsterUi_ww_nn_monster_info_buy.json", 447, 769, 768, 38};

    static CGameMonsterNormal* create() { return vcCreate<CGameMonsterNormal>(); }
    CGameMonsterNormal() : CGameListScreen(kRunPosition) {}

    void onExit() override;
    void draw() override;

    // The list height L of a grade with `kinds` kinds.
    static float getListHeight(int kinds, int grade, float windowHeight);

    void setDisplayFrame() override;
    void setGameContents() override;
    // The list container and view sized to L, the top in view.
    void setListHeight(float listHeight);
    // The kinds of the reply, one cell each, and the ball row.
    void setEntries(std::vector<CNormalMonsterEntry> entries);
    void setMonsterEntry(int column, float y, const CNormalMonsterEntry& entry);
    void setContentsBuyMonsterBall(float y);
    void touchEvent(CRef* sender, CTouchEventType type);

    // The kind's information popup.
    void setWindowMonsterInfo();
    void touchMonsterInfo(CRef* sender, CTouchEventType type);
    void setCloseMonsterInfo();
    void cbCloseMonsterInfo(CNode* node, void* data);

    // Buying: the count popup over the information popup.
    void setWindowMonsterBuy();
    void touchMonsterBuy(CRef* sender, CTouchEventType type);
    void sliderEventMonsterBuy(CRef* sender, CSliderEventType type);
    void cbTouchPressedMonsterBuy(float elapsed);
    void setCloseMonsterBuy();
    void cbCloseMonsterBuy(CNode* node, void* data);
    void reloadDataListMonsterBuy();

    // Selling.
    void setWindowMonsterSale();
    void touchMonsterSale(CRef* sender, CTouchEventType type);
    void sliderEventMonsterSale(CRef* sender, CSliderEventType type);
    void cbTouchPressedMonsterSale(float elapsed);
    void setCloseMonsterSale();
    void cbCloseMonsterSale(CNode* node, void* data);
    void reloadDataListMonsterSale();

    // The entry of `id`, or null.
    CNormalMonsterEntry* getEntry(int id);
    const CNormalMonsterEntry* getEntry(int id) const;
    CNormalMonsterEntry* getSelected() { return getEntry(m_SelectedIndex); }
    // Totals of the two count popups (64 bits, saturating).
    static int64_t getBuyTotal(const CNormalMonsterEntry& entry, int64_t count);
    static int64_t getSaleTotal(const CNormalMonsterEntry& entry, int64_t count);
    CTouchGroup* getHeader() const;

    // ---- fields ----
    // The buy and sell popups' selector; its m_Count also carries the signed
    // count of the last transaction request.
    CCountSelector m_CountSelector;
    int32_t m_Grade = 0;
    int64_t m_OwnedTotal = 0;
    int64_t m_BattleCapacity = 0;
    // `monster_count`, never negative; ids below it are the kinds.
    int32_t m_MonsterCount = 0;
    // The kinds in reply order (each id once).
    std::vector<CNormalMonsterEntry> m_Entries;
    bool m_isConfirmed = false;
    int32_t m_SelectedIndex = -1;

private:
    // The monster-buy tutorial at step `step` of counter 2.
    bool isBuyTutorial(int step) const;
    // T: the tutorial's purchase of the kind with idx 1 (counter 2, step 1).
    bool isBuyTutorialKind() const;
    void refuseByTutorial(int textItem) const;
    void openCountPopup(bool buying);
    // The owned count, the popup's "have" and the header after a change.
    void applyOwnedChange(int64_t owned, int64_t totalChange);
};
