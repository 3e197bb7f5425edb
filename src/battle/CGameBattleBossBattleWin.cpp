/*
 * Shows who earned rewards in a defeated raid and what each was given. readResult and readGift
 * turn reply elements into plain records, and m_Results, m_Gifts and m_Leader must be filled
 * before setArena runs. setArena writes the three players and then has setGiftPanel fill one panel
 * per gift, where getGiftKind decides which of four widget groups becomes visible. The index ties
 * the arrays together: 0 belongs to the summoner, 1 to the best damage and 2 to the last hit.
 */
#include "battle/CGameBattleBossBattleWin.h"

#include "kit/CMonsterTable.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CRunPosition.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"
#include "platform/ui/CTouchGroup.h"

#include <tinyxml2.h>

#include <cstdio>

namespace {

using Rank = CGameBossBattleRank;
using Widgets = CWidgetSetter;

const char* const kArenaLayout = "uieditor/battleUi_bossbattle_win.json";

// The back key: a plain tap on "button_back" while the result accepts
// touches.
const bool s_BackKey = CRunPosition::registerRule(CGameBattleBossBattleWin::kRunPosition, [](CGameMain* main) {
    // Main or the screen can be null, as the rule exists from program start; the key then does
    // nothing.
    if (CGameBattleBossScreen* screen = main ? main->m_GameBattleBossBattleWin : nullptr) {
        screen->pressBackKey();
    }
});

// The widgets of one reward panel.
struct CGiftPanel {
    const char* monsterGroup;
    const char* monsterName;
    const char* monsterStars;
    const char* monsterIcon;
    const char* itemGroup;
    const char* itemName;
    const char* itemCount;
    const char* itemImage;
    const char* goldGroup;
    const char* goldLabel;
    const char* gemGroup;
    const char* gemLabel;
};

// One entry per panel, in the order of m_Gifts. The names follow no common pattern (item_num_1,
// item_num2), so they are listed and not built from the panel number. The star names are printf
// formats that take the star number.
const CGiftPanel kGiftPanels[3] = {
    {"bonus_mon_1", "mon_name_txt_1", "star1_n%d", "bonusmon_1", "bonus_item_1", "item_name_txt_1", "item_num_1",
     "bonusitem_1", "bonus_gold", "gold_num", "bonus_jewel", "jw_num"},
    {"bonus_mon_2", "mon_name_txt", "star2_n%d", "bonusmon_2", "bonus_item_2", "item_name2_txt", "item_num2",
     "bonusitem2", "bonus_gold_2", "gold_num_2", "bonus_jewel_2", "jw_num_2"},
    {"bonus_mon_3", "mon_name_txt_3", "star3_n%d", "bonusmon_3", "bonus_item_3", "item_name3_txt", "item_num3",
     "bonusitem3", "bonus_gold_3", "gold_num_3", "bonus_jewel_3", "jw_num_3"},
};

} // namespace

CGameBattleBossBattleWin* CGameBattleBossBattleWin::create()
{
    return vcCreate<CGameBattleBossBattleWin>();
}

CGameBattleBossBattleWin::CGameBattleBossBattleWin() : CGameBattleBossScreen(kRunPosition) {}

bool CGameBattleBossBattleWin::init()
{
    (void)s_BackKey;
    return CGameBattleBossScreen::init();
}

void CGameBattleBossBattleWin::onExit()
{
    CGameBattleBossScreen::onExit();
    // The texts are cleared after the base class has done its own exit; the numbers keep their
    // values.
    for (CBossResult& result : m_Results) {
        result.user_name.clear();
    }
    for (CBossGift& gift : m_Gifts) {
        gift.normal_name.clear();
        gift.item_name.clear();
    }
}

// Reads one player from its reply element. A null element gives the default record with zeros and
// an empty name, so setArena can still use it. Without withDamage the attack count and damage stay
// 0.
CBossResult CGameBattleBossBattleWin::readResult(const tinyxml2::XMLElement* element, bool withDamage)
{
    CBossResult result;
    if (!element) {
        return result;
    }
    if (withDamage) {
        result.attack_count = CReplyReader::intAttribute(element, "attack_count");
        result.attack_damage = CReplyReader::int64Attribute(element, "attack_damage");
    }
    result.user_idx = CReplyReader::intAttribute(element, "user_idx");
    result.user_name = CReplyReader::textAttribute(element, "user_name");
    result.user_honor = CReplyReader::intAttribute(element, "user_honor");
    result.user_level = CReplyReader::intAttribute(element, "user_level");
    result.delegate_midx = CReplyReader::intAttribute(element, "delegate_midx");
    result.delegate_grade = CReplyReader::intAttribute(element, "delegate_grade");
    result.delegate_image_grade = CReplyReader::intAttribute(element, "delegate_image_grade");
    result.delegate_image_index = CReplyReader::intAttribute(element, "delegate_image_index");
    return result;
}

// A null element gives an empty gift, which getGiftKind reports as None and the panel then shows
// as blank.
CBossGift CGameBattleBossBattleWin::readGift(const tinyxml2::XMLElement* element)
{
    CBossGift gift;
    if (!element) {
        return gift;
    }
    gift.normal_midx = CReplyReader::intAttribute(element, "normal_midx");
    gift.normal_count = CReplyReader::intAttribute(element, "normal_count");
    gift.normal_name = CReplyReader::textAttribute(element, "normal_name");
    gift.item_idx = CReplyReader::intAttribute(element, "item_idx");
    gift.item_count = CReplyReader::intAttribute(element, "item_count");
    gift.item_name = CReplyReader::textAttribute(element, "item_name");
    gift.data_gold = CReplyReader::int64Attribute(element, "data_gold");
    gift.data_gem = CReplyReader::int64Attribute(element, "data_gem");
    return gift;
}

// The order settles a gift with several entries: normal_midx 5 with data_gold 1000 is a Monster,
// and the gold is not shown. Values below 1, negative ones included, count as absent.
CGameBattleBossBattleWin::EGiftKind CGameBattleBossBattleWin::getGiftKind(const CBossGift& gift)
{
    if (gift.normal_midx >= 1) {
        return EGiftKind::Monster;
    }
    if (gift.item_idx >= 1) {
        return EGiftKind::Item;
    }
    if (gift.data_gold >= 1) {
        return EGiftKind::Gold;
    }
    if (gift.data_gem >= 1) {
        return EGiftKind::Gem;
    }
    return EGiftKind::None;
}

void CGameBattleBossBattleWin::setGiftPanel(int panel)
{
    CTouchGroup* arena = getArena();
    if (!arena || panel < 0 || panel > 2) {
        return;
    }
    const CGiftPanel& widgets = kGiftPanels[panel];
    const CBossGift& gift = m_Gifts[panel];
    // All four groups are hidden first and at most one is shown again below, so a None gift leaves
    // the panel empty and a repeated call does not leave an old group visible.
    for (const char* group : {widgets.monsterGroup, widgets.itemGroup, widgets.goldGroup, widgets.gemGroup}) {
        Widgets::setVisible(arena, group, false);
    }
    // The first panel has three further widgets, hidden whatever the gift is.
    if (panel == 0) {
        for (const char* grade : {"grad_g_0", "grad_g", "grad_g_3"}) {
            Widgets::setVisible(arena, grade, false);
        }
    }
    switch (getGiftKind(gift)) {
    case EGiftKind::Monster: {
        Widgets::setVisible(arena, widgets.monsterGroup, true);
        Widgets::setText(arena, widgets.monsterName, gift.normal_name);
        for (int i = 1; i <= 5; ++i) {
            char name[32];
            std::snprintf(name, sizeof(name), widgets.monsterStars, i);
            // Star i shows while i is below the grade: grade 4 shows stars 1 to 3 and hides 4 and
            // 5. For panel 0 the names run from star1_n1 to star1_n5.
            Widgets::setVisible(arena, name, i < CMonsterTable::getKindGrade(gift.normal_midx));
        }
        // An unknown kind keeps the icon the layout came with, since no image is looked up for it.
        if (CMonsterTable::isKind(gift.normal_midx)) {
            Widgets::setButtonImage(arena, widgets.monsterIcon,
                                  Rank::getIconFile(CMonsterTable::getImageGrade(gift.normal_midx),
                                                    CMonsterTable::getImageIndex(gift.normal_midx)));
        }
        break;
    }
    case EGiftKind::Item: {
        Widgets::setVisible(arena, widgets.itemGroup, true);
        Widgets::setText(arena, widgets.itemName, gift.item_name);
        Widgets::setText(arena, widgets.itemCount, std::string("x") + CUtility::getCommaNumber(gift.item_count));
        char file[48];
        // Item 7 loads item07.png; the number has at least two digits.
        std::snprintf(file, sizeof(file), "uieditor/ar_item/item%02d.png", gift.item_idx);
        Widgets::setImage(arena, widgets.itemImage, file);
        if (panel == 1) {
            Widgets::setVisible(arena, "item_backg_0", false);
        }
        break;
    }
    case EGiftKind::Gold:
        Widgets::setVisible(arena, widgets.goldGroup, true);
        Widgets::setText(arena, widgets.goldLabel, CUtility::getCommaNumber(gift.data_gold));
        break;
    case EGiftKind::Gem:
        Widgets::setVisible(arena, widgets.gemGroup, true);
        Widgets::setText(arena, widgets.gemLabel, CUtility::getCommaNumber(gift.data_gem));
        break;
    case EGiftKind::None:
        break;
    }
}

void CGameBattleBossBattleWin::setArena(float y)
{
    CTouchGroup* arena = addArena(kArenaLayout, y, kArenaHeight);
    // Without the layout there are no widgets to fill, and the members stay as they are.
    if (!arena) {
        return;
    }
    if (CUtility::getCurrentLanguage() == 10) {
        Widgets::setImage(arena, "win_img", "localization/portuguese/Bra_battle_result_win.png");
    }
    Widgets::setText(arena, "mpv_bonus_txt", getText(59));
    Widgets::setText(arena, "bonus_sumtitle_txt", getText(60));
    Widgets::setText(arena, "bonus_besttitle_txt", getText(61));
    Widgets::setText(arena, "bonus_lasttitle_txt", getText(62));
    Widgets::setText(arena, "win_txt", getText(68));

    // The three arrays share the index of m_Results, so their order must stay summoner, best
    // damage, last hit. The star names are formats that Widgets::setStars completes.
    const char* const names[3] = {"name_sm_txt", "name_best_txt", "name_last_txt"};
    const char* const icons[3] = {"cha_sum_icon", "cha_best_icon", "cha_last_icon"};
    const char* const stars[3] = {"sum_star%d", "best_star%d", "last_star%d"};
    for (int i = 0; i < 3; ++i) {
        const CBossResult& result = m_Results[i];
        Widgets::setText(arena, names[i], Rank::getNameLevel(result.user_name.c_str(), result.user_level));
        Widgets::setButtonImage(arena, icons[i],
                              Rank::getIconFile(result.delegate_image_grade, result.delegate_image_index));
        Widgets::setStars(arena, stars[i], 5, result.delegate_grade);
    }
    for (int panel = 0; panel < 3; ++panel) {
        setGiftPanel(panel);
    }
    setArenaOwnLine(arena, m_Leader, {"button_back"});
}

void CGameBattleBossBattleWin::touchEvent(CRef* sender, CTouchEventType type)
{
    touchBack(sender, type);
}
