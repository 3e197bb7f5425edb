#pragma once

// The popups of the hunting screen, all children of CGameMain: their
// layouts, heights, tags and run positions.

#include "hunting/CGameQuest.h"
#include "main/CPopupWindow.h"

inline const CPopupSpec kQuestHuntPopup = {
    "uieditor/huntUi_nomal_hunt.json", 494, CGameQuest::kHuntWindowTag, CGameQuest::kHuntWindowTag - 1,
    CGameQuest::kPositionHunt,         false, CGameQuest::kPositionList,
};
inline const CPopupSpec kQuestExitPopup = {
    "uieditor/bazaarUi_ww_buy_confm.json", 318, CGameQuest::kExitWindowTag, CGameQuest::kExitWindowTag - 1,
    CGameQuest::kPositionExit,             false, CGameQuest::kPositionHunt,
};
inline const CPopupSpec kQuestRevivalPopup = {
    "uieditor/bazaarUi_ww_buy_confm.json", 318, CGameQuest::kRevivalWindowTag, CGameQuest::kRevivalWindowTag - 1,
    CGameQuest::kPositionRevival,          false, CGameQuest::kPositionHunt,
};
// Its close goes back to the list or to the hunt window (set by the owner).
inline const CPopupSpec kQuestMonsterInfoPopup = {
    "uieditor/monsterUi_ww_mix_success.json", 707, CGameQuest::kMonsterInfoWindowTag,
    CGameQuest::kMonsterInfoWindowTag - 1,    CGameQuest::kPositionMonsterInfo, false, CGameQuest::kPositionList,
};
inline const CPopupSpec kQuestBossInfoPopup = {
    "uieditor/huntUi_ww_bosssummon.json", 603,  CGameQuest::kBossInfoWindowTag, CGameQuest::kBossInfoWindowTag - 1,
    CGameQuest::kPositionBossInfo,        false, CGameQuest::kPositionList,
};
// The capture offer takes no run position of its own: the hunt window's
// stays current.
inline const CPopupSpec kQuestCapturePopup = {
    "uieditor/QuestUi_w_monster_get_chance.json", 683, CGameQuest::kCaptureWindowTag,
    CGameQuest::kCaptureWindowTag - 1,            CGameQuest::kPositionHunt, false, CGameQuest::kPositionHunt,
};
inline const CPopupSpec kQuestLevelUpPopup = {
    "uieditor/questui_w_level_up.json", 518,  CGameQuest::kLevelUpWindowTag, CGameQuest::kLevelUpWindowTag - 1,
    CGameQuest::kPositionLevelUp,       false, CGameQuest::kPositionList,
};
inline const CPopupSpec kQuestCompletePopup = {
    "uieditor/huntUi_nomal_hunt_victory.json", 482, CGameQuest::kCompleteWindowTag,
    CGameQuest::kCompleteWindowTag - 1,        CGameQuest::kPositionComplete, true, 0,
};
