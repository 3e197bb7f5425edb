/*
 * Turns the XML of a boss raid reply into fighter and ranking records, and shows the ranking, the
 * player's own line and the boss's remaining HP. A count bounded by readRankCount sizes the
 * caller's rows in addRanking, which reads the elements and passes them to addRankRow and
 * setMyRank. setRankRow ends in the same addRankRow for a row that is already filled in. No state
 * is kept here: rows, container and arena come from the caller, and a null container or arena is
 * passed over.
 */
#include "battle/CGameBossBattleRank.h"

#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"
#include "platform/ui/CTouchGroup.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>

namespace {

const char* const kRankRowLayout = "uieditor/battleUi_bossbattle_totalrank_table.json";

using Widgets = CWidgetSetter;

} // namespace

CBossFighter CGameBossBattleRank::readFighter(const tinyxml2::XMLElement* element)
{
    CBossFighter fighter;
    // A null element gives the all-zero record, the same value that stands for an empty slot.
    if (!element) {
        return fighter;
    }
    fighter.idx = CReplyReader::intAttribute(element, "idx");
    fighter.midx = CReplyReader::intAttribute(element, "midx");
    fighter.grade_attack = CReplyReader::intAttribute(element, "grade_attack");
    fighter.grade = CReplyReader::intAttribute(element, "grade");
    fighter.image_grade = CReplyReader::intAttribute(element, "image_grade");
    fighter.image_index = CReplyReader::intAttribute(element, "image_index");
    return fighter;
}

CBossRankRow CGameBossBattleRank::readRankRow(const tinyxml2::XMLElement* element)
{
    CBossRankRow row;
    if (!element) {
        return row;
    }
    row.rank = CReplyReader::intAttribute(element, "rank");
    row.attack_count = CReplyReader::intAttribute(element, "attack_count");
    row.attack_damage = CReplyReader::int64Attribute(element, "attack_damage");
    row.user_idx = CReplyReader::intAttribute(element, "user_idx");
    row.user_name = CReplyReader::textAttribute(element, "user_name");
    row.user_honor = CReplyReader::intAttribute(element, "user_honor");
    row.user_level = CReplyReader::intAttribute(element, "user_level");
    row.delegate_midx = CReplyReader::intAttribute(element, "delegate_midx");
    row.delegate_grade = CReplyReader::intAttribute(element, "delegate_grade");
    row.delegate_image_grade = CReplyReader::intAttribute(element, "delegate_image_grade");
    row.delegate_image_index = CReplyReader::intAttribute(element, "delegate_image_index");
    // Set even when single attributes were absent: it tells a row that was read from the default
    // rows addRanking fills in first.
    row.isPresent = true;
    return row;
}

int CGameBossBattleRank::readRankCount(const tinyxml2::XMLElement* root)
{
    const int count = CReplyReader::intText(CReplyReader::firstChild(root, "rank_count"));
    // The count decides the size of a vector in addRanking, so the cap also bounds that
    // allocation: -5 becomes 0 and 50000 becomes 10000.
    return std::clamp(count, 0, kRankCountLimit);
}

void CGameBossBattleRank::addRanking(const tinyxml2::XMLElement* root, int count, float y, CNode* container,
                                     CTouchGroup* arena, int uid, const CServerTexts& texts,
                                     std::vector<CBossRankRow>& rows)
{
    // Drops the rows of an earlier ranking, even when root is null. A negative count is raised to
    // 0 first, because cast to size_t it would become a huge size.
    rows.assign(static_cast<size_t>(std::max(count, 0)), CBossRankRow());
    if (!root) {
        return;
    }
    // Counts rows drawn, not elements read, so a skipped element leaves no gap in the list.
    int drawn = 0;
    for (const tinyxml2::XMLElement* element = root->FirstChildElement("rank"); element;
         element = element->NextSiblingElement("rank")) {
        const CBossRankRow row = readRankRow(element);
        const int id = CReplyReader::intAttribute(element, "id");
        // A row needs an id of its own inside the announced count; one
        // without is not drawn (its own-line values still count).
        if (id >= 0 && id < count && !rows[static_cast<size_t>(id)].isPresent && drawn < kRankRowsShown) {
            rows[static_cast<size_t>(id)] = row;
            // The place follows the drawing order, not the id: with y = 1000 the third row drawn
            // has its top at 1000 - 102 * 2 = 796.
            addRankRow(container, y - kRankRowHeight * static_cast<float>(drawn), id, row, texts);
            drawn += 1;
        }
        // This replaces the dashes written by setOwnLine, so setOwnLine has to run before the
        // ranking is added. If several elements carry the uid, the last one stays.
        if (row.user_idx == uid) {
            setMyRank(arena, row.rank, row.attack_count, static_cast<int32_t>(row.attack_damage));
        }
    }
}

CTouchGroup* CGameBossBattleRank::addRankRow(CNode* container, float y, int id, const CBossRankRow& row,
                                             const CServerTexts& texts)
{
    CTouchGroup* group = container ? Widgets::loadGroup(kRankRowLayout) : nullptr;
    if (!group) {
        return nullptr;
    }
    // y is the row's top edge while the group is placed by its lower edge, hence one row height
    // less: a top of 796 gives 694.
    group->setPosition(0, y - kRankRowHeight);
    // Both z order and tag derive from the id: id 3 gets z order 14 and tag 200003.
    container->addChild(group, id + 11, id + kRankRowTagBase);
    Widgets::setText(group, "att_txt", texts.get(52));
    Widgets::setText(group, "dam_txt", texts.get(53));
    Widgets::setText(group, "name", getNameLevel(row.user_name.c_str(), row.user_level));
    char number[24];
    std::snprintf(number, sizeof(number), "%d", row.rank);
    Widgets::setText(group, "rank_num", number);
    Widgets::setText(group, "tro_num", CUtility::getCommaNumber(row.user_honor));
    char medal[40];
    std::snprintf(medal, sizeof(medal), "img/Medal/%02d.png", CUtility::getMedalIndex(row.user_honor));
    Widgets::setImage(group, "tro_icon", medal);
    Widgets::setText(group, "att_num", CUtility::getCommaNumber(row.attack_count));
    Widgets::setText(group, "dam_num", CUtility::getCommaNumber(row.attack_damage));
    Widgets::setButtonImage(group, "cha_icon", getIconFile(row.delegate_image_grade, row.delegate_image_index));
    Widgets::setStars(group, "star%d", 5, row.delegate_grade);
    Widgets::setVisible(group, "rank_1st", row.rank == 1);
    Widgets::setVisible(group, "rank_2nd", row.rank == 2);
    Widgets::setVisible(group, "rank_3rd", row.rank == 3);
    return group;
}

void CGameBossBattleRank::setRankRow(CNode* container, std::vector<CBossRankRow>& rows, int count, float y, int id,
                                     CBossRankRow row, const CServerTexts& texts)
{
    // The vector is checked as well as count, because the two are passed separately and count may
    // be the larger.
    if (id < 0 || id >= count || static_cast<size_t>(id) >= rows.size()) {
        return;
    }
    CBossRankRow& stored = rows[static_cast<size_t>(id)];
    // row is moved from here, so the drawing below has to read stored; the name left in row can no
    // longer be relied on.
    stored = std::move(row);
    addRankRow(container, y, id, stored, texts);
}

void CGameBossBattleRank::setMyRank(CTouchGroup* arena, int rank, int attackCount, int damage)
{
    if (!arena) {
        return;
    }
    char number[24];
    std::snprintf(number, sizeof(number), "%d", rank);
    Widgets::setText(arena, "rank_num", number);
    Widgets::setText(arena, "att_num", CUtility::getCommaNumber(attackCount));
    Widgets::setText(arena, "dam_num", CUtility::getCommaNumber(damage));
    Widgets::setVisible(arena, "rank_1st", rank == 1);
    Widgets::setVisible(arena, "rank_2nd", rank == 2);
    Widgets::setVisible(arena, "rank_3rd", rank == 3);
}

void CGameBossBattleRank::setOwnLine(CTouchGroup* arena, const CUserInfo* info, const CBossFighter& leader)
{
    if (!arena) {
        return;
    }
    // Without user info the line is still filled, with an empty name, level 0 and honor 0.
    const int honor = info ? info->honor : 0;
    Widgets::setText(arena, "name", getNameLevel(info ? info->name : "", info ? info->level : 0));
    Widgets::setText(arena, "rank_num", "-");
    Widgets::setText(arena, "att_num", "-");
    Widgets::setText(arena, "dam_num", "-");
    Widgets::setText(arena, "tro_num", CUtility::getCommaNumber(honor));
    char medal[40];
    std::snprintf(medal, sizeof(medal), "img/Medal/%02d.png", CUtility::getMedalIndex(honor));
    Widgets::setImage(arena, "tro_icon", medal);
    Widgets::setButtonImage(arena, "cha_icon", getIconFile(leader.image_grade, leader.image_index));
    Widgets::setStars(arena, "star%d", 5, leader.grade);
    // No rank is known yet, so the marks for the first three places are hidden until setMyRank
    // shows the right one.
    Widgets::setVisible(arena, "rank_1st", false);
    Widgets::setVisible(arena, "rank_2nd", false);
    Widgets::setVisible(arena, "rank_3rd", false);
}

float CGameBossBattleRank::getGaugeScale(int64_t hpMax, int64_t damage)
{
    if (hpMax <= 0) {
        return 0;
    }
    // A negative damage reads as none; the product is taken wide, so
    // that a maximum near the 64-bit range cannot overflow it.
    const int64_t remaining = getRemainingHp(hpMax, damage);
    // Integer division cuts to whole percents: 2000 HP left of 3000 gives 200000 / 3000 = 66, a
    // scale of 0.66. Less than one percent left therefore gives 0.
    const int64_t percent = static_cast<int64_t>(static_cast<__int128>(remaining) * 100 / hpMax);
    return static_cast<float>(std::min<int64_t>(percent, 100)) / 100.0f;
}

int64_t CGameBossBattleRank::getRemainingHp(int64_t hpMax, int64_t damage)
{
    // Besides giving 0 for a useless maximum, this keeps the clamp below valid, since its upper
    // bound must not lie under its lower one.
    if (hpMax <= 0) {
        return 0;
    }
    // Raising a negative damage to 0 before subtracting keeps the difference from passing the
    // maximum or overflowing. A maximum of 500 with damage 700 gives -200, clamped to 0.
    return std::clamp<int64_t>(hpMax - std::max<int64_t>(damage, 0), 0, hpMax);
}

void CGameBossBattleRank::setRemainingHp(CTouchGroup* group, int64_t hpMax, int64_t damage)
{
    // The text and the gauge both derive from getRemainingHp, so they agree on the HP left, apart
    // from the gauge's rounding to percents.
    const int64_t remaining = getRemainingHp(hpMax, damage);
    Widgets::setText(group, "hp_num_1", CUtility::getCommaNumber(remaining));
    if (CWidget* gauge = group ? group->getWidgetByName("gage_ba") : nullptr) {
        gauge->setScaleX(getGaugeScale(hpMax, damage));
    }
}

std::string CGameBossBattleRank::getNameLevel(const char* name, int level)
{
    char number[24];
    std::snprintf(number, sizeof(number), "%d", level);
    const bool portuguese = CUtility::getCurrentLanguage() == 10;
    // The name is joined on as plain text, so a percent sign in it stays as it is. "Ana" at level
    // 12 gives "Ana Lv.12".
    return std::string(name ? name : "") + (portuguese ? " Nv." : " Lv.") + number;
}

std::string CGameBossBattleRank::getIconFile(int imageGrade, int imageIndex)
{
    char file[64];
    // The index is padded to two digits and the grade is not: grade 3 with index 7 gives
    // "monster/icon/n_3_07.png".
    std::snprintf(file, sizeof(file), "monster/icon/n_%d_%02d.png", imageGrade, imageIndex);
    return file;
}

float CGameBossBattleRank::getScreenHeight(const CNode* screen)
{
    float height = screen ? screen->getContentSize().height : 0;
    CGameMain* main = CGameMain::getInstance();
    // Used when the screen is null or has no height of its own yet; without a CGameMain the height
    // found above is returned unchanged.
    if (height <= 0 && main) {
        height = main->getContentHostHeight();
    }
    return height;
}
