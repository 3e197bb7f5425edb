#pragma once

// Monster tab 3: the player's normal monsters of grades 2 to 7 under one
// grade bar each, five to a row; two of one grade go into the mix panel's
// left and right slots, and the mix button asks the server what mixing them
// costs. The price window offers the gold mix (with its chance) and the gem
// mix (sure); the server's outcome plays over the scene as the result
// overlay, then the result window shows the new monster and the price comes
// off the player's gold or gems. The first steps of the combination
// tutorial run here. Built only by
// CNetworkManager::CallbackMonsterCombinationList (in
// CGameMain::m_GameMonsterCombination).

#include "main/CGameListScreen.h"
#include "main/CPopupWindow.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}
class CTouchGroup;

class CGameMonsterCombination : public CGameListScreen {
public:
    static constexpr int kTextCount = 107;
    static constexpr int kRunPosition = 44;
    // Touches above the window height less 397 fall on the mix panel.
    static constexpr float kBand = 397;
    static constexpr int kPanelTag = 10001;
    static constexpr int kRowTagBase = 500000;
    static constexpr const char* kPanelLayout = "uieditor/monsterUi_mix.json";
    static constexpr const char* kGradeBarLayout = "uieditor/monsterUi_inch_grade_bar.json";
    static constexpr const char* kRowLayout = "uieditor/monsterUi_inch_table_nn.json";
    static constexpr const char* kBacking = "img/Common/dot_combination.png";
    // The grades listed, the rows' geometry.
    static constexpr int kFirstGrade = 2;
    static constexpr int kLastGrade = 7;
    static constexpr int kColumns = 5;
    static constexpr float kGradeBarHeight = 55;
    static constexpr float kRowHeight = 230;
    static constexpr float kListBase = 76;
    static constexpr float kContainerExtra = 46;
    // The kind the tutorial mixes.
    static constexpr int kTutorialKind = 15;

    static inline const CPopupSpec kPricePopup{"uieditor/monsterUi_ww_mix.json", 614, 257, 256, 45};
    static inline const CPopupSpec kResultPopup{"uieditor/monsterUi_ww_mix_success.json", 707, 513, 512, 46, false,
                                                kRunPosition};

    // One listed monster.
    struct CEntry {
        int32_t id = 0;
        int32_t idx = 0;
        std::string name;
        int32_t count = 0;
        int32_t request_level = 0;
        int32_t grade = 0;
        int32_t attack = 0;
        int32_t defense = 0;
        int32_t image_grade = 0;
        int32_t image_index = 0;
    };

    static CGameMonsterCombination* create() { return vcCreate<CGameMonsterCombination>(); }
    CGameMonsterCombination() : CGameListScreen(kRunPosition, kBand) {}
    void onExit() override;
    void draw() override;

    // The reply's monsters of grades 2..7 in reply order: ids in
    // 0 .. (their number) - 1, each once.
    static std::vector<CEntry> collect(const tinyxml2::XMLElement* root);
    // The list height h (without the container's 46) of these monsters.
    static float getListHeight(const std::vector<CEntry>& entries);

    void setDisplayFrame() override;
    void setGameContents() override;
    // The container sized to h + 46, the view at its top, or at the kept
    // offset while that still lies in range.
    void setListHeight(float listHeight, bool keepOffset, float offset);
    // The grade bars and rows of the entries.
    void setEntries(std::vector<CEntry> entries);
    void setGradeTitle(float y, int grade);
    void setMonsterEntry(int column, float y, const CEntry& entry);
    void setMonsterSelect(int id);
    void setMonsterRemove(int slot);
    void setEnabledMonsterList();
    void touchEvent(CRef* sender, CTouchEventType type);
    // The back key at the screen's own position.
    void pressBackKey();

    // The price window.
    void setWindowCombination(int gold, int gem, int probability, int newKind);
    void touchCombination(CRef* sender, CTouchEventType type);
    void setCloseCombination();
    void cbCloseCombination(CNode* node, void* data);

    // The result: overlay, then window.
    void setAnimationCombination(bool success, int newIdx, const char* name, const char* comment, int attack,
                                 int defense, int attribute, int grade);
    void cbAnimationCombinationFinished();
    void setWindowResult();
    void touchResult(CRef* sender, CTouchEventType type);
    void setCloseResult();
    void cbCloseResult(CNode* node, void* data);

    const CEntry* getEntry(int id) const;
    CTouchGroup* getPanel() const;
    CTouchGroup* getRow(int id) const;

    // ---- fields ----
    int32_t m_EntryCount = 0;
    // Indexed by id (m_EntryCount places; a place no entry took has id -1).
    std::vector<CEntry> m_Entries;
    int32_t m_SlotIndex[2] = {-1, -1};
    int32_t m_SlotGrade[2] = {0, 0};

    int32_t m_PriceGold = 0;
    int32_t m_PriceGem = 0;
    int32_t m_NewKind = 0;
    bool m_isGotoShop = false;
    bool m_isGemMix = false;
    bool m_isResultSuccess = false;
    int32_t m_NewIdx = 0;
    std::string m_NewName;
    std::string m_NewComment;
    int32_t m_NewAttack = 0;
    int32_t m_NewDefense = 0;
    int32_t m_NewAttribute = 0;
    int32_t m_NewGrade = 0;
};
