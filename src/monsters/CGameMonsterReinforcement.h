#pragma once

// Monster tab 4: the player's normal monsters and unique monsters of grades
// 3 to 7, each grade under its bar with a band of normal rows and a band of
// unique cells. Two materials of one grade (each normal or unique) go into
// the panel's left and right slots, the item button chooses 0..9 of the
// owned reinforcement items, and the reinforce button asks the server for
// the price. The price window pays gold; the result overlay and window show
// the new unique monster and the gold the server reports. The reinforcement
// steps of the combination tutorial run here. Built only by
// CNetworkManager::CallbackMonsterReinforcementList (in
// CGameMain::m_GameMonsterReinforcement).

#include "main/CGameListScreen.h"
#include "main/CPopupWindow.h"
#include "monsters/CGameMonsterCombination.h"
#include "monsters/CUniqueMonsterEntry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}
class CTouchGroup;

class CGameMonsterReinforcement : public CGameListScreen {
public:
    static constexpr int kTextCount = 107;
    static constexpr int kRunPosition = 49;
    static constexpr float kBand = CGameMonsterCombination::kBand;
    static constexpr int kPanelTag = 10001;
    static constexpr int kNormalTagBase = 500000;
    static constexpr const char* kPanelLayout = "uieditor/monsterUi_inchant.json";
    static constexpr int kFirstGrade = 3;
    static constexpr int kLastGrade = 7;
    static constexpr int kColumns = 5;
    static constexpr float kListBase = 126;
    static constexpr float kGradeBarHeight = 55;
    static constexpr float kRowHeight = 230;
    static constexpr float kContainerExtra = 46;
    static constexpr float kUniqueCellOffset = 224;
    static constexpr int kMaxItems = 9;
    // The kind the tutorial reinforces with.
    static constexpr int kTutorialKind = 23;

    static inline const CPopupSpec kPricePopup{"uieditor/monsterUi_ww_inchant.json", 610, 257, 256, 50};
    static inline const CPopupSpec kResultPopup{"uieditor/monsterUi_ww_inchant_success.json", 669, 513, 512, 51,
                                                false, kRunPosition};

    // A normal monster of the list; its `idx` holds the kind (`midx`).
    using CNormalEntry = CGameMonsterCombination::CEntry;

    static CGameMonsterReinforcement* create();
    CGameMonsterReinforcement() : CGameListScreen(kRunPosition, kBand) {}
    bool init() override;
    void onExit() override;
    void draw() override;

    // The reply's normal monsters of grades 3..7 and unique monsters of
    // grades 1..7, each with an id in 0 .. (their number) - 1 used once.
    static std::vector<CNormalEntry> collectNormal(const tinyxml2::XMLElement* root);
    static std::vector<CUniqueMonsterEntry> collectUnique(const tinyxml2::XMLElement* root);
    // The list height h (without the container's 46).
    static float getListHeight(const std::vector<CNormalEntry>& normal,
                               const std::vector<CUniqueMonsterEntry>& unique);
    // The unique holding limit 30 + 10 x buildings (64 bits, saturating).
    static int64_t getHoldingLimit(int64_t buildings);

    void setDisplayFrame() override;
    void setGameContents() override;
    void setListHeight(float listHeight, bool keepOffset, float offset);
    void setEntries(std::vector<CNormalEntry> normal, std::vector<CUniqueMonsterEntry> unique);
    void setGradeTitle(float y, int grade);
    void setMonsterNormalEntry(int column, float y, const CNormalEntry& entry);
    void setMonsterUniqueEntry(int column, float y, const CUniqueMonsterEntry& entry);
    void setMonsterSelect(bool unique, int id);
    void setMonsterRemove(int slot);
    void setEnabledMonsterList();
    bool isMonsterAdded(int slot) const;
    void refreshItemCount();
    void touchEvent(CRef* sender, CTouchEventType type);
    void pressBackKey();

    void setWindowReinforcement(int gold, int attackMin, int attackMax, int defenseMin, int defenseMax);
    void touchReinforcement(CRef* sender, CTouchEventType type);
    void setCloseReinforcement();
    void cbCloseReinforcement(CNode* node, void* data);

    void setAnimationReinforcement(int newIdx, const char* name, const char* comment, const char* nameAdd0,
                                   const char* nameAdd1, int attack, int defense, int skillType, int skillGrade,
                                   const char* skillNameShort, const char* skillText, int attribute, int grade,
                                   int normalAttack, int normalDefense);
    void cbAnimationReinforcementFinished();
    void setWindowResult();
    void touchResult(CRef* sender, CTouchEventType type);
    void setCloseResult();
    void cbCloseResult(CNode* node, void* data);

    const CNormalEntry* getNormal(int id) const;
    const CUniqueMonsterEntry* getUnique(int id) const;
    CTouchGroup* getPanel() const;
    // The material queries: the kind of the normal material of a slot and
    // the number of its unique one (0 where the slot holds the other kind).
    int getSlotKind(int slot) const;
    int getSlotUnique(int slot) const;

    // ---- fields ----
    int32_t m_NormalCount = 0;
    int32_t m_UniqueCount = 0;
    // Indexed by id; a place no entry took has id -1.
    std::vector<CNormalEntry> m_Normal;
    std::vector<CUniqueMonsterEntry> m_Unique;
    int32_t m_NormalSlot[2] = {-1, -1};
    int32_t m_UniqueSlot[2] = {-1, -1};
    int32_t m_UseItemCount = 0;
    int32_t m_OwnedItemCount = 0;
    int32_t m_BuildingCount = 0;

    int32_t m_PriceGold = 0;
    bool m_isGotoShop = false;
    int32_t m_NewIdx = 0;
    std::string m_NewName;
    std::string m_NewComment;
    std::string m_NewNameAdd0;
    std::string m_NewNameAdd1;
    std::string m_NewSkillNameShort;
    std::string m_NewSkillText;
    int32_t m_NewAttack = 0;
    int32_t m_NewDefense = 0;
    int32_t m_NewSkillType = 0;
    int32_t m_NewSkillGrade = 0;
    int32_t m_NewAttribute = 0;
    int32_t m_NewGrade = 0;
    int32_t m_NormalAttack = 0;
    int32_t m_NormalDefense = 0;
};
