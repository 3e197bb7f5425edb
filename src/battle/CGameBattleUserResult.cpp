/*
 * Builds the screen shown after a battle and runs its three buttons and two popups. The pieces
 * hang down from a y given by the caller: the result frame, a side's strength and the monster
 * panels, whose height can be computed before anything is drawn. Layouts go through addLayout,
 * which records them in m_Layouts, while backgrounds are plain sprites. m_TargetUid and
 * m_isClanRevengeAttack decide whom the buttons' requests concern and which list the player
 * returns to. The clan-revenge popup sends its request only once it has closed, so two flags carry
 * the player's choice from the press to the closing callback.
 */
#include "battle/CGameBattleUserResult.h"

#include "app/CGameApp.h"
#include "kit/CGameSound.h"
#include "kit/CMonsterTable.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CPopupWindow.h"
#include "main/CRunPosition.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CLayoutReader.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CTouchGroup.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

using Widgets = CWidgetSetter;

// Compared with CUtility::getCurrentLanguage; on a match the title pictures are replaced by
// localized files.
const int kPortuguese = 10;

// Opening, closing and finishing a popup all take the same spec, so each step addresses the same
// window, dim layer and run position.
const CPopupSpec kLevelUpPopup = {CGameBattleUserResult::kLevelUpLayout,      518,
                                  CGameBattleUserResult::kLevelUpWindowTag,   CGameBattleUserResult::kLevelUpDimTag,
                                  CGameBattleUserResult::kLevelUpRunPosition, true,
                                  0};
const CPopupSpec kClanRevengePopup = {CGameBattleUserResult::kClanRevengeLayout,
                                      518,
                                      CGameBattleUserResult::kClanRevengeWindowTag,
                                      CGameBattleUserResult::kClanRevengeDimTag,
                                      CGameBattleUserResult::kClanRevengeRunPosition,
                                      true,
                                      0};

// The back key: "button_find" on the screen, the close buttons of its two
// popups.
const bool s_isScreenRowRegistered = CRunPosition::registerRule(CGameBattleUserResult::kRunPosition, [](CGameMain* main) {
    // Each lookup passes null on to the next, so the back key does nothing while the screen, its
    // frame or the button is absent.
    CGameBattleUserResult* screen = main ? main->m_GameBattleUserResult : nullptr;
    CTouchGroup* frame = screen ? screen->getFrame() : nullptr;
    CWidget* find = frame ? frame->getWidgetByName("button_find") : nullptr;
    // The back key works only when a finger could press the button too. It then goes through
    // touchEvent as a finished press, with the same sound and request.
    if (find && frame->isTouchEnabled() && find->isEnabled() && find->isVisibleInHierarchy()) {
        screen->touchEvent(find, CTouchEventType::ENDED);
    }
});
const bool s_isClanRevengeRowRegistered = CRunPosition::registerPopup(
    CGameBattleUserResult::kClanRevengeRunPosition, CGameBattleUserResult::kClanRevengeWindowTag, "close_button");
// The level-up window wires no other button than button_cfm, so the back key confirms it.
const bool s_isLevelUpRowRegistered = CRunPosition::registerPopup(CGameBattleUserResult::kLevelUpRunPosition,
                                                                  CGameBattleUserResult::kLevelUpWindowTag, "button_cfm");

// One full turn takes 20 seconds, or 18 degrees a second, and ends at the starting angle, so the
// repeat shows no jump. A null group or an unknown name is ignored.
void turnForever(CTouchGroup* group, const char* name)
{
    if (CWidget* widget = group ? group->getWidgetByName(name) : nullptr) {
        widget->runAction(CRepeatForever::create(CRotateBy::create(20.0f, 360.0f)));
    }
}

// Returns null when the picture can't be loaded. A negative stretch keeps the picture's own
// height.
CSprite* addFrameSprite(CNode* parent, const char* file, float y, float stretch)
{
    CSprite* sprite = CSprite::create(file);
    if (sprite) {
        // With the anchor at the bottom left, y is the lower edge and a stretched sprite grows
        // upwards from it.
        sprite->setAnchorPoint(CPoint(0, 0));
        sprite->setPosition(0, y);
        if (stretch >= 0) {
            // The stretch is a scale factor; callers pass a length, which the factor equals for a
            // strip one unit high.
            sprite->setScaleY(stretch);
        }
        parent->addChild(sprite, 10);
    }
    return sprite;
}

} // namespace

CGameBattleUserResult* CGameBattleUserResult::create()
{
    return vcCreate<CGameBattleUserResult>();
}

CGameBattleUserResult::CGameBattleUserResult() : CGameScreen(kRunPosition) {}

CGameBattleUserResult::~CGameBattleUserResult() = default;

bool CGameBattleUserResult::init()
{
    (void)s_isScreenRowRegistered;
    (void)s_isClanRevengeRowRegistered;
    (void)s_isLevelUpRowRegistered;
    if (!CGameScreen::init()) {
        return false;
    }
    // Until this is set to true, button_find leads to the ordinary opponents and button_att sends
    // an ordinary attack.
    m_isClanRevengeAttack = false;
    return true;
}

// Returns null, with nothing added to the screen, when the layout file can't be read, so callers
// test the result before filling in widgets.
CTouchGroup* CGameBattleUserResult::addLayout(const char* file, float x, float y, int z, int tag)
{
    CWidget* layout = CLayoutReader::getInstance()->widgetFromJsonFile(file);
    CTouchGroup* group = layout ? CTouchGroup::create() : nullptr;
    if (!group) {
        return nullptr;
    }
    group->addWidget(layout);
    group->setPosition(x, y);
    addChild(group, z, tag);
    m_Layouts.push_back(group);
    return group;
}

CTouchGroup* CGameBattleUserResult::getFrame() const
{
    // Finds the frame by the tag that setDisplayFrame gives it; before that call, or if its layout
    // failed to load, the result is null.
    return dynamic_cast<CTouchGroup*>(getChildByTag(kLayoutTag));
}

// ---------------------------------------------------------------------------
// The result frame

void CGameBattleUserResult::setDisplayFrame(float y, int isWin, int64_t goldAdd, int expAdd, int honorAdd,
                                            int honorGold, int vipGold)
{
    // y is the frame's top, and the layout is placed 571 below it: y = 960 puts it at 389. The tag
    // is what getFrame, and through it the back key, looks for.
    CTouchGroup* frame = addLayout(kFrameLayout, 0, y - 571, 10, kLayoutTag);
    if (!frame) {
        return;
    }
    if (CUtility::getCurrentLanguage() == kPortuguese) {
        Widgets::setImage(frame, "victory_ic", "localization/portuguese/t_victorywin.png");
        Widgets::setImage(frame, "defeat_ic", "localization/portuguese/t_defeat.png");
    }
    // The two groups are tested separately, so an isWin other than 0 or 1 hides both.
    Widgets::setVisible(frame, "defeat_g", isWin == 0);
    Widgets::setVisible(frame, "victory_g", isWin == 1);
    if (isWin == 1) {
        turnForever(frame, "bit_ratate");
    }
    CGameMain* main = CGameMain::getInstance();
    // Taken as the honor before this battle, since the change is applied to it below; without user
    // info it counts as 0.
    const int64_t honor = main && main->m_UserInfo ? main->m_UserInfo->honor : 0;
    Widgets::setText(frame, "grade_bonus_txt", getUiText(9));
    Widgets::setText(frame, "vip_bonus_txt", getUiText(76));
    Widgets::setText(frame, "gold1_num", CUtility::getCommaNumber(goldAdd));
    Widgets::setText(frame, "gold2_num", CUtility::getCommaNumber(honorGold));
    Widgets::setText(frame, "goldvip_num", CUtility::getCommaNumber(vipGold));
    // Both outcomes are worked out and written whatever isWin says. With honor 1200 and a change
    // of 30, the texts are "1,230 (+30)" and "1,170 (-30)". Keeping honor in 64 bits means that
    // adding an int near the int limit doesn't overflow.
    const std::string gained = CUtility::getCommaNumber(honor + honorAdd);
    const std::string lost = CUtility::getCommaNumber(honor - honorAdd);
    const std::string change = CUtility::getCommaNumber(honorAdd);
    Widgets::setText(frame, "tro_num", gained + " (+" + change + ")");
    Widgets::setText(frame, "exp_num", CUtility::getCommaNumber(expAdd));
    Widgets::setText(frame, "tro_def_num", lost + " (-" + change + ")");
    Widgets::setText(frame, "exp_def_num", CUtility::getCommaNumber(expAdd));
    // These captions exist as pairs of widgets, and both of a pair must get the same text.
    for (const char* name : {"revengebtn_txt", "revengebtn_txt_0"}) {
        Widgets::setText(frame, name, getUiText(10));
    }
    for (const char* name : {"findbtn_txt", "findbtn_txt_0"}) {
        Widgets::setText(frame, name, getUiText(11));
    }
    for (const char* name : {"attbtn_txt", "attbtn_txt_0"}) {
        Widgets::setText(frame, name, getUiText(12));
    }
    Widgets::setVisible(frame, "minor_def1", false);
    char medal[48];
    // getMedalIndex is given an int, so honor is first limited to the int range; a plain cast
    // could turn a huge value into an unrelated one. The index is padded to two digits: 3 gives
    // "img/Medal/03.png".
    std::snprintf(medal, sizeof(medal), "img/Medal/%02d.png",
                  CUtility::getMedalIndex(static_cast<int>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, honor)))));
    Widgets::setImage(frame, "tro01_ic", medal);
    Widgets::setImage(frame, "tro_def_ic", medal);
    // button_find has to end up enabled and visible here, because the back key checks both before
    // pressing it.
    for (const char* name : {"button_revenge", "button_find", "button_att"}) {
        if (CWidget* button = frame->getWidgetByName(name)) {
            button->setTouchEnabled(true);
            button->setPressedActionEnabled(true);
            button->addTouchEventListener(this, &CGameBattleUserResult::touchEvent);
            button->setVisible(true);
            button->setEnabled(true);
        }
    }
}

// ---------------------------------------------------------------------------
// Monster panels

float CGameBattleUserResult::setFighterBackgroundHeight(int kind, int count)
{
    // Stays 0 for a kind outside the known panels, which leaves only the fixed height of 77.
    float rowHeight = 0;
    if (kind == kPanelUnique) {
        rowHeight = 80;
    } else if (kind >= kPanelNormal && kind <= kPanelGuildDeath) {
        rowHeight = 98;
    }
    // Rounds up to whole rows: a full row of kIconsPerRow icons counts as one, and one icon more
    // starts a second. A count of zero or less still gets one row, so an empty panel keeps its
    // space.
    const int rows = count < 2 ? 1 : (count - 1) / kIconsPerRow + 1;
    // A unique panel with one row is 77 + 80 = 157 high; a panel of the other kinds is 175 with
    // one row and 273 with two.
    return 77 + static_cast<float>(rows) * rowHeight;
}

void CGameBattleUserResult::setFighterBackground(float y, int kind, int count)
{
    // Uses the same calculation that is open to callers, so a height reserved beforehand matches
    // what is drawn.
    const float c = setFighterBackgroundHeight(kind, count);
    if (CTouchGroup* panel = addLayout(kPanelLayout, 0, y - 65, 10)) {
        // The title's text number is 23 plus the kind, with the kind held to 0 to 3, so an
        // unexpected kind still gets a title from 23 to 26.
        Widgets::setText(panel, "mon_txt", getUiText(23 + std::max(0, std::min(kind, 3))));
    }
    // The strip fills the space between the title and the lower edge. For y = 900 and c = 157 it
    // starts at 755 and is stretched by 80, reaching 835, which is y - 65, where the title layout
    // is placed. The bottom piece goes at 743.
    addFrameSprite(this, "img/Common/vellum_crest_middle.png", y - c + 12, c - 77);
    addFrameSprite(this, "img/Common/vellum_crest_bottom.png", y - c, -1);
}

void CGameBattleUserResult::setMonsterUnique(float y, int column, int kind, int grade)
{
    // Columns are 80 apart, so column 2 stands at x = 203. The icon lies below the 65 of the title
    // and its own row height of 80. No row number is passed, so for a further row the caller must
    // lower y itself. Order 11 puts the icon in front of the panel at 10.
    CTouchGroup* icon = addLayout(kUniqueLayout, 43 + static_cast<float>(column) * 80, y - 65 - 80, 11);
    if (!icon) {
        return;
    }
    // Without an icon file for this kind, the picture already in the layout stays.
    const std::string file = CMonsterTable::getIconFile(kind);
    if (!file.empty()) {
        Widgets::setImage(icon, "mon_kk", file);
    }
    Widgets::setStars(icon, "star_k_%d", 5, grade);
}

void CGameBattleUserResult::setMonsterNormal(float y, int column, int kind, int grade, int count, bool isLoss)
{
    // Works like setMonsterUnique, but with the taller row of 98 and a first column at 47; both
    // offsets must agree with the row heights in setFighterBackgroundHeight.
    CTouchGroup* icon = addLayout(kNormalLayout, 47 + static_cast<float>(column) * 80, y - 65 - 98, 11);
    if (!icon) {
        return;
    }
    const std::string file = CMonsterTable::getIconFile(kind);
    if (!file.empty()) {
        Widgets::setImage(icon, "mon_nn", file);
    }
    Widgets::setStars(icon, "star_nn_%d", 5, grade);
    char text[32];
    // The sign comes from isLoss and not from the count: 3 monsters read "-3" as a loss and "x3"
    // otherwise.
    std::snprintf(text, sizeof(text), isLoss ? "-%d" : "x%d", count);
    Widgets::setText(icon, "mjoin_num", text);
}

// ---------------------------------------------------------------------------
// A side's strength

int64_t CGameBattleUserResult::getStatBonus(int64_t total, int statPoint)
{
    // Exact: single precision loses the low digits of totals above 2^24.
    const __int128 bonus = static_cast<__int128>(total) * statPoint / 1000;
    // statPoint counts tenths of a percent: a total of 2000 with 150 points gives 300, which is
    // 15.0%. The division drops fractions, so 999 with 1 point gives 0. The 128-bit product can't
    // overflow, and a result beyond 64 bits is held at the nearest limit instead of wrapping.
    if (bonus > INT64_MAX) {
        return INT64_MAX;
    }
    if (bonus < INT64_MIN) {
        return INT64_MIN;
    }
    return static_cast<int64_t>(bonus);
}

// The skill type alone chooses the sign and the unit, so point is expected without a sign. Type 5
// with 12.5 gives "(-12.5%)", and type 20 with 300 gives "(+300)".
std::string CGameBattleUserResult::setSkillPoint(int skillType, float point)
{
    // Large enough for the biggest float, which has 39 digits before the decimal point.
    char text[64];
    const int t = skillType;
    if ((t >= 1 && t <= 3) || (t >= 7 && t <= 9) || (t >= 13 && t <= 15) || t == 25 || t == 27) {
        std::snprintf(text, sizeof(text), "(+%.1f%%)", static_cast<double>(point));
    } else if ((t >= 4 && t <= 6) || (t >= 10 && t <= 12) || (t >= 16 && t <= 18)) {
        std::snprintf(text, sizeof(text), "(-%.1f%%)", static_cast<double>(point));
    } else if (t >= 19 && t <= 21) {
        std::snprintf(text, sizeof(text), "(+%.0f)", static_cast<double>(point));
    } else if (t >= 22 && t <= 24) {
        std::snprintf(text, sizeof(text), "(-%.0f)", static_cast<double>(point));
    } else if (t == 26 || (t >= 28 && t <= 30)) {
        // These types show no figure; the blank still replaces the text that was in the widget.
        return " ";
    } else {
        // Reached for types below 1 or above 30.
        return "(0)";
    }
    return text;
}

void CGameBattleUserResult::setBattleUserInfo(float y, const char* name, int monsterCount, int clanCount,
                                              int uniqueCount, int monsterAttack, int clanAttack, int uniqueAttack,
                                              int statPoint, int buildingAttack, int skillKind1, int skillKind2,
                                              int skillKind3, int skillType1, int skillType2, int skillType3,
                                              const char* skillName1, const char* skillName2, const char* skillName3,
                                              float skillPoint1, float skillPoint2, float skillPoint3,
                                              int skillGrade1, int skillGrade2, int skillGrade3, float panelsHeight,
                                              int hpLoss, bool isUser)
{
    // y is the top of the block, and the layout is placed 411 below it. Should the layout fail to
    // load, the background sprites at the end are still drawn.
    CTouchGroup* info = addLayout(kInfoLayout, 0, y - 411, 10);
    if (info) {
        // The first cast makes the whole sum 64-bit, so four large ints can't overflow. The
        // building attack counts in the total and in the bonus but has no line of its own.
        const int64_t total = static_cast<int64_t>(monsterAttack) + uniqueAttack + clanAttack + buildingAttack;
        const int64_t bonus = getStatBonus(total, statPoint);
        const std::string title = CUtility::makeServerText(getUiText(13), name ? name : "");
        Widgets::setText(info, "useinfo_txt", title);
        Widgets::setText(info, "useinfo_txt_0", title);
        // The caption depends on whose side this is: text 14 for the user and 84 for the opponent.
        Widgets::setText(info, "total_join_txt", getUiText(isUser ? 14 : 84));
        Widgets::setText(info, "kkmon_att_txt", getUiText(15));
        Widgets::setText(info, "nnmon_att_txt", getUiText(16));
        Widgets::setText(info, "clan_att_txt", getUiText(17));
        Widgets::setText(info, "stat_bonus_txt", getUiText(19));
        Widgets::setText(info, "skilluse_txt", getUiText(21));
        for (const char* caption : {"noskill_1_txt", "noskill_2_txt", "noskill_3_txt"}) {
            Widgets::setText(info, caption, getUiText(22));
        }
        Widgets::setText(info, "total_att_txt", getUiText(83));
        Widgets::setText(info, "kkmon_att_num", CUtility::getCommaNumber(uniqueAttack));
        Widgets::setText(info, "nnmon_att_num", CUtility::getCommaNumber(monsterAttack));
        Widgets::setText(info, "clan_att_num", CUtility::getCommaNumber(clanAttack));
        Widgets::setText(info, "stat_bonus_num", CUtility::getCommaNumber(bonus));
        // The room left is tested before adding, because signed overflow is undefined. A total of
        // 2000 with a bonus of 300 shows 2,300.
        const int64_t sum = (total > 0 && bonus > INT64_MAX - total) ? INT64_MAX : total + bonus;
        Widgets::setText(info, "total_att_num", CUtility::getCommaNumber(sum));
        char text[64];
        // The same tenths of a percent as in getStatBonus: 150 is shown as "(x15.0%)", so the two
        // must keep one scale.
        std::snprintf(text, sizeof(text), "(x%.1f%%)", static_cast<double>(static_cast<float>(statPoint) / 10.0f));
        Widgets::setText(info, "stat_bonus22_num", text);
        Widgets::setText(info, "kkmon_join_num", CUtility::makeServerText(getUiText(20), CUtility::getCommaNumber(uniqueCount)));
        Widgets::setText(info, "nnmon_join_num", CUtility::makeServerText(getUiText(20), CUtility::getCommaNumber(monsterCount)));
        Widgets::setText(info, "clan_join_num", CUtility::makeServerText(getUiText(20), CUtility::getCommaNumber(clanCount)));
        std::snprintf(text, sizeof(text), "-%d", hpLoss);
        Widgets::setText(info, "heartpoint_num", text);

        // The three skills arrive as separate arguments; gathering them by position lets one loop
        // fill all the slots.
        const int kinds[3] = {skillKind1, skillKind2, skillKind3};
        const int types[3] = {skillType1, skillType2, skillType3};
        const char* names[3] = {skillName1, skillName2, skillName3};
        const float points[3] = {skillPoint1, skillPoint2, skillPoint3};
        const int grades[3] = {skillGrade1, skillGrade2, skillGrade3};
        const char* const rows[3] = {"skillkkmon", "skillkkmon_2", "skillkkmon_3"};
        const char* const empties[3] = {"no_skill_g1", "no_skill_g2", "no_skill_g3"};
        for (int i = 0; i < 3; ++i) {
            // Only the type tells whether a slot is used. For a type of 0 or less, the kind, name,
            // points and grade are ignored and the "no skill" group is shown in its place.
            const bool has = types[i] > 0;
            Widgets::setVisible(info, rows[i], has);
            Widgets::setVisible(info, empties[i], !has);
            if (!has) {
                continue;
            }
            char widget[32];
            std::snprintf(widget, sizeof(widget), "skillname_%d_txt", i + 1);
            Widgets::setText(info, widget, names[i] ? names[i] : "");
            std::snprintf(widget, sizeof(widget), "skillname_%d_per", i + 1);
            Widgets::setText(info, widget, setSkillPoint(types[i], points[i]));
            std::snprintf(widget, sizeof(widget), "kkmon%d", i + 1);
            const std::string icon = CMonsterTable::getIconFile(kinds[i]);
            if (!icon.empty()) {
                Widgets::setImage(info, widget, icon);
            }
            char stars[32];
            // The doubled percent sign leaves a "%d" in the result: slot 2 gives "star_kk2_%d", a
            // pattern that setStars completes with the star's number.
            std::snprintf(stars, sizeof(stars), "star_kk%d_%%d", i + 1);
            Widgets::setStars(info, stars, 5, grades[i]);
        }
    }
    // The outer background runs down from the layout's lower edge by panelsHeight, which has to
    // cover the monster panels beneath. A unique and a normal panel of one row each need 157 + 175
    // = 332; with y = 900 the strip then starts at 157 and the bottom piece at 147.
    addFrameSprite(this, "img/Common/vellum_crest_out_middle.png", y - 411 - panelsHeight, panelsHeight);
    addFrameSprite(this, "img/Common/vellum_crest_out_bottom.png", y - 411 - panelsHeight - 10, -1);
}

// ---------------------------------------------------------------------------
// Buttons

void CGameBattleUserResult::touchEvent(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    CGameMain* main = CGameMain::getInstance();
    CNetworkManager* net = CGameApp::getNetworkManager();
    const CUserInfo* info = main ? main->m_UserInfo : nullptr;
    // The buttons need the main screen, the network and the user info alike, so without one of
    // them a press does nothing, not even a sound.
    if (!main || !net || !info) {
        return;
    }
    if (CPopupWindow::isNamed(sender, "button_find")) {
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        // Leads back to the kind of list the attack came from.
        if (m_isClanRevengeAttack) {
            net->RequestBattleClanRevenge();
        } else {
            net->RequestBattleUser(0);
        }
    } else if (CPopupWindow::isNamed(sender, "button_att")) {
        // The same limits as CGameBattleUser::checkFit, power above 0 and HP of at least 20; a
        // change to one belongs in the other as well.
        if (info->power <= 0) {
            CGameSound::playEFF(CPopupWindow::kErrorSound);
            main->setWindowQuickADChargeQuestion(info->getText(99), info->getText(141), info->getText(142),
                                                 info->getText(145), info->getText(148), info->getText(143),
                                                 info->getText(147), info->getText(149), 1, CGameMain::kChargePower,
                                                 nullptr, static_cast<CRef*>(nullptr), std::function<void()>());
        } else if (info->hp <= 19) {
            CGameSound::playEFF(CPopupWindow::kErrorSound);
            main->setWindowQuickADChargeQuestion(info->getText(134), info->getText(140), info->getText(142),
                                                 info->getText(144), info->getText(148), info->getText(143),
                                                 info->getText(146), info->getText(149), 1, CGameMain::kChargeHP,
                                                 nullptr, static_cast<CRef*>(nullptr), std::function<void()>());
        } else {
            CGameSound::playEFF(CPopupWindow::kButtonSound);
            // The second argument is 1 here and 0 when the attack starts from the opponents' list;
            // the third marks an attack made for the clan's revenge.
            net->RequestBattleUserAttack(m_TargetUid, 1, m_isClanRevengeAttack ? 1 : 0);
        }
    } else if (CPopupWindow::isNamed(sender, "button_revenge")) {
        // Only asks the question; the request follows in cbCloseClanRevenge once the player has
        // confirmed.
        setWindowClanRevenge();
    }
}

// ---------------------------------------------------------------------------
// Level-up window

void CGameBattleUserResult::setWindowLevelUp(int level, int /*areaIdx*/, const char* /*areaName*/, int /*titleIdx*/,
                                             const char* /*titleName*/)
{
    CTouchGroup* window = CPopupWindow::open(kLevelUpPopup);
    if (!window) {
        return;
    }
    if (CUtility::getCurrentLanguage() == kPortuguese) {
        Widgets::setImage(window, "levelup_ic", "localization/portuguese/t_levelup.png");
        Widgets::setImage(window, "congrt_ic", "localization/portuguese/t_congraturation.png");
    }
    char text[32];
    std::snprintf(text, sizeof(text), "%d", level);
    CPopupWindow::setLabel(window, "level_num", text);
    CPopupWindow::setLabel(window, "level_num_0", text);
    CPopupWindow::setLabel(window, "stat_txt", getUiText(65));
    // Hidden because no area text is filled in here.
    Widgets::setVisible(window, "area_txt", false);
    CPopupWindow::setLabel(window, "cfm_txt", getUiText(67));
    CPopupWindow::setLabel(window, "cfm_txt_0", getUiText(67));
    turnForever(window, "bit_ratate");
    CPopupWindow::wireButton(window, "button_cfm", this, &CGameBattleUserResult::touchLevelUp);
}

void CGameBattleUserResult::touchLevelUp(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    if (CPopupWindow::isNamed(sender, "button_cfm")) {
        CPopupWindow::accept();
        setCloseLevelUp();
    }
}

void CGameBattleUserResult::setCloseLevelUp()
{
    // The closing has two halves: the window is finished in cbCloseLevelUp, which
    // CPopupWindow::close receives as its callback.
    CPopupWindow::close(kLevelUpPopup, this, &CGameBattleUserResult::cbCloseLevelUp);
}

void CGameBattleUserResult::cbCloseLevelUp(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::finish(kLevelUpPopup, false, nullptr);
}

// ---------------------------------------------------------------------------
// Clan-revenge window

void CGameBattleUserResult::setWindowClanRevenge()
{
    CGameMain* main = CGameMain::getInstance();
    CNetworkManager* net = CGameApp::getNetworkManager();
    CTouchGroup* window = CPopupWindow::open(kClanRevengePopup);
    if (!window || !main) {
        return;
    }
    CPopupWindow::setLabel(window, "title_1", getUiText(70));
    CPopupWindow::setLabel(window, "title_2", getUiText(70));
    // The network manager is needed only for the target's name, so without one the question opens
    // with an empty name.
    CPopupWindow::setLabel(window, "revenge_txt",
                           CUtility::formatServerText(getUiText(71), net ? net->m_BattleTargetName : ""));
    CPopupWindow::setLabel(window, "rexpl_txt", getUiText(72));
    CPopupWindow::setLabel(window, "price_txt", getUiText(73));
    CPopupWindow::setLabel(window, "rv_txt", getUiText(74));
    CPopupWindow::wireButton(window, "close_button", this, &CGameBattleUserResult::touchClanRevenge);
    CPopupWindow::wireButton(window, "button_rv", this, &CGameBattleUserResult::touchClanRevenge);
}

void CGameBattleUserResult::touchClanRevenge(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return;
    }
    // Reset at each press, since an earlier visit to the shop question may have left it true, and
    // an ordinary close would then take the diverted path.
    m_isRevengeDiverted = false;
    if (CPopupWindow::isNamed(sender, "close_button")) {
        // Touch is off while the window closes, so no second press can come in; cbCloseClanRevenge
        // turns it on again after a cancel.
        main->setTouch(false);
        m_isRevengeConfirmed = false;
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        setCloseClanRevenge();
    } else if (CPopupWindow::isNamed(sender, "button_rv")) {
        const CUserInfo* info = main->m_UserInfo;
        // Two gems are the least that lets the revenge go on: with 1 the shop question opens.
        // Missing user info is treated as too few gems.
        if (!info || info->gem <= 1) {
            CGameSound::playEFF(CPopupWindow::kErrorSound);
            // Must be set before the shop question opens, because setCloseClanRevenge is handed
            // over as its callback and reads this flag. Touch stays on in this branch.
            m_isRevengeDiverted = true;
            main->setWindowGotoShopQuestion(getUiText(81), getUiText(82), 2, 0,
                                            CPopupWindow::getWindow(kClanRevengePopup), this,
                                            &CGameBattleUserResult::setCloseClanRevenge);
            return;
        }
        main->setTouch(false);
        m_isRevengeConfirmed = true;
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        setCloseClanRevenge();
    }
}

void CGameBattleUserResult::setCloseClanRevenge()
{
    // On the way to the shop the window is removed at once, without going through
    // CPopupWindow::close.
    if (m_isRevengeDiverted) {
        cbCloseClanRevenge(nullptr, nullptr);
        return;
    }
    CPopupWindow::close(kClanRevengePopup, this, &CGameBattleUserResult::cbCloseClanRevenge);
}

void CGameBattleUserResult::cbCloseClanRevenge(CNode* /*node*/, void* /*data*/)
{
    // Removal and the return to the earlier run position happen for all three outcomes: cancelled,
    // confirmed and diverted.
    CPopupWindow::remove(kClanRevengePopup);
    CPopupWindow::restoreRunPosition(kClanRevengePopup);
    // Nothing is sent, and touch needs no restoring because the diverted press never turned it
    // off.
    if (m_isRevengeDiverted) {
        return;
    }
    if (m_isRevengeConfirmed) {
        // Cleared before the request, so one confirmation can't send it twice.
        m_isRevengeConfirmed = false;
        if (CNetworkManager* net = CGameApp::getNetworkManager()) {
            net->RequestBattleUserSetClanRevenge(m_TargetUid);
        }
        return;
    }
    if (CGameMain* main = CGameMain::getInstance()) {
        // Reached only after a cancel, and undoes the setTouch(false) of the close button.
        main->setTouch(true);
    }
}
