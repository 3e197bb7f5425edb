#pragma once

// The item shop: the first two pages of the shop's tab bar (the third is the
// gem shop), a VIP header and one row per item the server offers, each with
// its buy button. A purchase goes through the client's gate (tutorial, gems,
// waiting times, full gauges), a confirmation popup, the server's purchase,
// an optional draw animation and a result popup whose close reloads the list.

#include "main/CGameListScreen.h"
#include "kit/CTutorialRing.h"
#include "main/CPopupWindow.h"

#include <cstdint>
#include <string>
#include <vector>

class CMonsterAnimation;
class CTouchGroup;
class CUserInfo;

class CGameShopItem : public CGameListScreen {
public:
    static constexpr int kTextCount = 104;
    static constexpr int kRunPosition = 52;
    static constexpr int kRowTagBase = 500000;
    static constexpr int kRingTag = CTutorialRing::kTag;
    static constexpr float kRowHeight = 178;
    static constexpr float kListBase = 264;
    // The draw animations over the main scene, and their dims.
    static constexpr int kBallAnimationTag = 1793;
    static constexpr int kBallAnimationDimTag = 1792;
    static constexpr int kItemAnimationTag = 2049;
    static constexpr int kItemAnimationDimTag = 2048;
    // The monster player inside an animation or result window.
    static constexpr int kMonsterTag = 10;
    static constexpr int kTenBallCount = 11;
    static constexpr const char* kDrawLayout = "uieditor/shop_randomball/NewProject_1.json";
    static constexpr const char* kDrawFile = "NewProject_1.json";

    // Item kinds with rules of their own.
    enum EKind {
        kTimedBall = 31,
        kTimedBox = 35,
        kGoldForGems = 48,
        kRefillHP = 49,
        kRefillEnergy = 50,
        kRefillPower = 51,
        kNickname = 54,
        kTenBalls = 70,
        kNoAds = 71,
    };

    static const CPopupSpec kBuyOnePiece;
    static const CPopupSpec kChangeNick;
    static const CPopupSpec kBuyComplete;
    static const CPopupSpec kRandomBallResult;
    static const CPopupSpec kRandomBall10Result;
    static const CPopupSpec kVIPInfo;

    struct CRow {
        int idx = 0;
        int item_idx = 0;
        std::string name;
        std::string comment;
        int count = 0;
        int price_original = 0;
        int price_selling = 0;
        int discount_rate = 0;
        int duration = 0;
        int performance = 0;
        int user_count = 0;
        int user_date_regist = 0;
    };

    struct CItemResult {
        int kind = 0;
        int count = 0;
        char name[48] = {};
        char comment[240] = {};
    };

    struct CBallResult {
        int m_idx = 0;
        int m_grade = 0;
        int m_attribute = 0;
        int m_attack = 0;
        int m_defense = 0;
        int m_image_grade = 0;
        int m_image_index = 0;
        int m_count = 0;
        char name[64] = {};
        char comment[1024] = {};
    };

    static CGameShopItem* create() { return vcCreate<CGameShopItem>(); }
    CGameShopItem() : CGameListScreen(kRunPosition) {}

    void onExit() override;
    void update(float dt) override;

    // The list (Part of the opening): tab bar, list view.
    using CGameListScreen::setDisplayFrame;
    void setDisplayFrame(int tab);
    void setGameContents() override;
    void setItem(float y, int id, int idx, int item_idx, const char* name, const char* comment, int count,
                 int price_original, int price_selling, int discount_rate, int duration, int performance,
                 int user_count, int user_date_regist);
    void callbackRefreshTimer(float dt);
    void touchEvent(CRef* sender, CTouchEventType type);

    // The row table sized for `count` rows (zero-filled).
    void setItemCount(int count);
    // The list's geometry: H (rows and header) and the view height V.
    void setListGeometry(float listHeight, float viewHeight);

    // --- purchases ---
    void touchBuy(CWidget* button);
    void setWindowBuyOnePiece();
    void touchBuyOnePiece(CRef* sender, CTouchEventType type);
    void setCloseBuyOnePiece();
    void cbCloseBuyOnePiece(CNode* node, void* data);

    void setWindowChangeNick();
    void cbOpenChangeNick(CNode* node, void* data);
    void touchChangeNick(CRef* sender, CTouchEventType type);
    void setCloseChangeNick();
    void cbCloseChangeNick(CNode* node, void* data);

    void setAnimationRandomItem(int kind, int count, const char* name, const char* comment);
    void cbAnimationRandomItemFinished();

    void setWindowBuyComplete(int kind, int count, const char* name, const char* comment);
    void touchBuyComplete(CRef* sender, CTouchEventType type);
    void setCloseBuyComplete();
    void cbCloseBuyComplete(CNode* node, void* data);

    // --- monster-ball draws ---
    void setAnimationRandomBall(int m_idx, int m_grade, int m_attribute, int m_attack, int m_defense,
                                int m_image_grade, int m_image_index, int m_count, const char* name,
                                const char* comment);
    void cbAnimationRandomBallFinished();
    void setWindowRandomBallResult(int m_idx, int m_grade, int m_attribute, int m_attack, int m_defense,
                                   int m_image_grade, int m_image_index, int m_count, const char* name,
                                   const char* comment);
    void touchRandomBallResult(CRef* sender, CTouchEventType type);
    void setCloseRandomBallResult();
    void cbCloseRandomBallResult(CNode* node, void* data);
    void setWindowRandomBall10Result();
    void touchRandomBall10Result(CRef* sender, CTouchEventType type);
    void setCloseRandomBall10Result();
    void cbCloseRandomBall10Result(CNode* node, void* data);

    // --- the VIP bonus table ---
    void setWindowVIPInfo();
    void touchVIPInfo(CRef* sender, CTouchEventType type);
    void setCloseVIPInfo();
    void cbCloseVIPInfo(CNode* node, void* data);
    // Fills the VIP popup of either shop from its texts and VIP points.
    static void fillVIPInfo(CTouchGroup* window, const CGameScreen* shop, int64_t vipPoint);
    // Fills the VIP header of either shop ("item_list_txt" = text `listText`).
    static void fillVIPHeader(CTouchGroup* header, const CGameScreen* shop, int listText);
    // The tab bar of either shop with `tab` (0..2) selected.
    static CTouchGroup* addTabBar(CGameListScreen* shop, int tab, float screenHeight);

    // The remaining wait of a timed row and the use time of a row in use.
    int64_t getRemainingTime(const CRow& row) const;
    static int64_t getUseTime(const CRow& row);
    // The price of a row as shown and compared (doubling kinds).
    static int64_t getPrice(const CRow& row);
    const CRow* getRow(int id) const;
    CTouchGroup* getRowLayout(int id) const;

    int m_ShopTab = 0;
    int m_ItemCount = 0;
    std::vector<CRow> m_Rows;
    int64_t m_GoldPerTenGems = 200000;
    int m_VipPoint = 0;
    float m_ListHeight = 0;
    float m_ViewHeight = 0;

    int m_SelectedIndex = -1;
    bool m_isConfirmed = false;
    char m_NewNickname[50] = {};
    CItemResult m_ItemResult;
    CBallResult m_BallResult;
    CBallResult m_TenBallResults[kTenBallCount];
    bool m_isTenBalls = false;

private:
    CUserInfo* userInfo() const;
    // The random-ball tutorial's refusal of a press (true: refused).
    bool isRefusedByTutorial() const;
    void playDraw(int tag, int dimTag, const char* animation);
};
