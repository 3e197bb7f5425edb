#include "battle/CGameBossBattleRank.h"

#include "app/CGameApp.h"
#include "platform/base/CClock.h"
#include "kit/CDragList.h"
#include "kit/CGameSound.h"
#include "kit/CUtility.h"
#include "main/CGameMain.h"
#include "net/CNetworkManager.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"
#include "platform/scene/CLayer.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CLayoutReader.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CTouchGroup.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

const char* const kRankRowLayout = "uieditor/battleUi_bossbattle_totalrank_table.json";
const char* const kButtonSound = "sounds/EFF/button.mp3";

int intAttr(const tinyxml2::XMLElement* element, const char* name)
{
    return CReplyReader::intAttribute(element, name);
}

} // namespace

CBossFighter CGameBossBattleRank::readFighter(const tinyxml2::XMLElement* element)
{
    CBossFighter fighter;
    if (!element) {
        return fighter;
    }
    fighter.idx = intAttr(element, "idx");
    fighter.midx = intAttr(element, "midx");
    fighter.grade_attack = intAttr(element, "grade_attack");
    fighter.grade = intAttr(element, "grade");
    fighter.image_grade = intAttr(element, "image_grade");
    fighter.image_index = intAttr(element, "image_index");
    return fighter;
}

CBossRankRow CGameBossBattleRank::readRankRow(const tinyxml2::XMLElement* element)
{
    CBossRankRow row;
    if (!element) {
        return row;
    }
    row.rank = intAttr(element, "rank");
    row.attack_count = intAttr(element, "attack_count");
    row.attack_damage = CUtility::atoll(element->Attribute("attack_damage"));
    row.user_idx = intAttr(element, "user_idx");
    row.user_name = CReplyReader::textAttribute(element, "user_name");
    row.user_honor = intAttr(element, "user_honor");
    row.user_level = intAttr(element, "user_level");
    row.delegate_midx = intAttr(element, "delegate_midx");
    row.delegate_grade = intAttr(element, "delegate_grade");
    row.delegate_image_grade = intAttr(element, "delegate_image_grade");
    row.delegate_image_index = intAttr(element, "delegate_image_index");
    row.isPresent = true;
    return row;
}

int CGameBossBattleRank::readRankCount(const tinyxml2::XMLElement* root)
{
    const int count = CReplyReader::intText(CReplyReader::firstChild(root, "rank_count"));
    return std::clamp(count, 0, kRankCountLimit);
}

void CGameBossBattleRank::addRanking(const tinyxml2::XMLElement* root, int count, float y, CNode* container,
                                     CTouchGroup* arena, int uid, const std::string* texts,
                                     std::vector<CBossRankRow>& rows)
{
    rows.assign(static_cast<size_t>(std::max(count, 0)), CBossRankRow());
    if (!root) {
        return;
    }
    int drawn = 0;
    for (const tinyxml2::XMLElement* element = root->FirstChildElement("rank"); element;
         element = element->NextSiblingElement("rank")) {
        const CBossRankRow row = readRankRow(element);
        const int id = intAttr(element, "id");
        // A row needs an id of its own inside the announced count; one
        // without is not drawn (its own-line values still count).
        if (id >= 0 && id < count && !rows[static_cast<size_t>(id)].isPresent && drawn < kRankRowsShown) {
            rows[static_cast<size_t>(id)] = row;
            addRankRow(container, y - kRankRowHeight * static_cast<float>(drawn), id, row, texts);
            drawn += 1;
        }
        if (row.user_idx == uid) {
            setMyRank(arena, row.rank, row.attack_count, static_cast<int32_t>(row.attack_damage));
        }
    }
}

CTouchGroup* CGameBossBattleRank::addRankRow(CNode* container, float y, int id, const CBossRankRow& row,
                                             const std::string* texts)
{
    CTouchGroup* group = container ? loadLayout(kRankRowLayout, CPoint(0, y - kRankRowHeight)) : nullptr;
    if (!group) {
        return nullptr;
    }
    container->addChild(group, id + 11, id + kRankRowTagBase);
    setLabel(group, "att_txt", text(texts, 52));
    setLabel(group, "dam_txt", text(texts, 53));
    setLabel(group, "name", getNameLevel(row.user_name.c_str(), row.user_level));
    char number[24];
    std::snprintf(number, sizeof(number), "%d", row.rank);
    setLabel(group, "rank_num", number);
    setLabel(group, "tro_num", CUtility::getCommaNumber(row.user_honor));
    char medal[40];
    std::snprintf(medal, sizeof(medal), "img/Medal/%02d.png", CUtility::getMedalIndex(row.user_honor));
    loadImage(group, "tro_icon", medal);
    setLabel(group, "att_num", CUtility::getCommaNumber(row.attack_count));
    setLabel(group, "dam_num", CUtility::getCommaNumber(row.attack_damage));
    loadButtonImage(group, "cha_icon", getIconFile(row.delegate_image_grade, row.delegate_image_index));
    setStars(group, "star%d", row.delegate_grade);
    setShown(group, "rank_1st", row.rank == 1);
    setShown(group, "rank_2nd", row.rank == 2);
    setShown(group, "rank_3rd", row.rank == 3);
    return group;
}

void CGameBossBattleRank::setRankRow(CNode* container, std::vector<CBossRankRow>& rows, int count, float y, int id,
                                     CBossRankRow row, const std::string* texts)
{
    if (id < 0 || id >= count || static_cast<size_t>(id) >= rows.size()) {
        return;
    }
    CBossRankRow& stored = rows[static_cast<size_t>(id)];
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
    setLabel(arena, "rank_num", number);
    setLabel(arena, "att_num", CUtility::getCommaNumber(attackCount));
    setLabel(arena, "dam_num", CUtility::getCommaNumber(damage));
    setShown(arena, "rank_1st", rank == 1);
    setShown(arena, "rank_2nd", rank == 2);
    setShown(arena, "rank_3rd", rank == 3);
}

void CGameBossBattleRank::setOwnLine(CTouchGroup* arena, const CUserInfo* info, const CBossFighter& leader)
{
    if (!arena) {
        return;
    }
    const int honor = info ? info->honor : 0;
    setLabel(arena, "name", getNameLevel(info ? info->name : "", info ? info->level : 0));
    setLabel(arena, "rank_num", "-");
    setLabel(arena, "att_num", "-");
    setLabel(arena, "dam_num", "-");
    setLabel(arena, "tro_num", CUtility::getCommaNumber(honor));
    char medal[40];
    std::snprintf(medal, sizeof(medal), "img/Medal/%02d.png", CUtility::getMedalIndex(honor));
    loadImage(arena, "tro_icon", medal);
    loadButtonImage(arena, "cha_icon", getIconFile(leader.image_grade, leader.image_index));
    setStars(arena, "star%d", leader.grade);
    setShown(arena, "rank_1st", false);
    setShown(arena, "rank_2nd", false);
    setShown(arena, "rank_3rd", false);
}

float CGameBossBattleRank::getGaugeScale(int64_t hpMax, int64_t damage)
{
    if (hpMax <= 0) {
        return 0;
    }
    // A negative damage reads as none; the product is taken wide, so
    // that a maximum near the 64-bit range cannot overflow it.
    const int64_t remaining = getRemainingHp(hpMax, damage);
    const int64_t percent = static_cast<int64_t>(static_cast<__int128>(remaining) * 100 / hpMax);
    return static_cast<float>(std::min<int64_t>(percent, 100)) / 100.0f;
}

int64_t CGameBossBattleRank::getRemainingHp(int64_t hpMax, int64_t damage)
{
    if (hpMax <= 0) {
        return 0;
    }
    return std::clamp<int64_t>(hpMax - std::max<int64_t>(damage, 0), 0, hpMax);
}

void CGameBossBattleRank::setRemainingHp(CTouchGroup* group, int64_t hpMax, int64_t damage)
{
    const int64_t remaining = getRemainingHp(hpMax, damage);
    setLabel(group, "hp_num_1", CUtility::getCommaNumber(remaining));
    if (CWidget* gauge = group ? group->getWidgetByName("gage_ba") : nullptr) {
        gauge->setScaleX(getGaugeScale(hpMax, damage));
    }
}

std::string CGameBossBattleRank::getNameLevel(const char* name, int level)
{
    char number[24];
    std::snprintf(number, sizeof(number), "%d", level);
    const bool portuguese = CUtility::getCurrentLanguage() == 10;
    return std::string(name ? name : "") + (portuguese ? " Nv." : " Lv.") + number;
}

std::string CGameBossBattleRank::getIconFile(int imageGrade, int imageIndex)
{
    char file[64];
    std::snprintf(file, sizeof(file), "monster/icon/n_%d_%02d.png", imageGrade, imageIndex);
    return file;
}

bool CGameBossBattleRank::isPress(CDragList* list, CWidget* widget, CTouchEventType type, bool& dragging,
                                  bool& blocked, CPoint& dragPoint)
{
    if (!widget) {
        return false;
    }
    bool press = false;
    if (!list) {
        press = type == CTouchEventType::ENDED && !dragging;
        dragging = false;
        return press;
    }
    switch (type) {
    case CTouchEventType::BEGAN:
        list->beginTouch(widget->getTouchStartPos());
        break;
    case CTouchEventType::MOVED:
        list->moveTouch(widget->getTouchMovePos());
        break;
    case CTouchEventType::ENDED:
        press = list->endTouch();
        break;
    case CTouchEventType::CANCELED:
        list->endTouch();
        break;
    }
    dragging = list->m_isDragging;
    blocked = list->m_isDragBlocked;
    dragPoint = list->m_DragPoint;
    return press;
}

void CGameBossBattleRank::setTexts(std::string* dest, const char** texts)
{
    for (int i = 0; i < kBossTextCount; ++i) {
        dest[i] = texts && texts[i] ? texts[i] : "";
    }
}

float CGameBossBattleRank::getScreenHeight(const CNode* screen)
{
    float height = screen ? screen->getContentSize().height : 0;
    CGameMain* main = CGameMain::getInstance();
    if (height <= 0 && main) {
        height = main->getContentHostHeight();
    }
    return height;
}

void CGameBossBattleRank::addDragList(CNode* owner, const CSize& size, CLayer*& container, CDragList*& list)
{
    container = CLayer::create();
    list = CDragList::create(size, container);
    if (list) {
        list->setAnchorPoint(CPoint(0, 0));
        list->setPosition(0, 0);
        list->setDirection(CScrollViewDirection::VERTICAL);
        list->setBounceable(true);
        if (owner) {
            owner->addChild(list, 5);
        }
    }
}

void CGameBossBattleRank::setTouchCanceled(CDragList* list, bool& dragging, bool canceled)
{
    dragging = canceled;
    if (list) {
        list->setTouchCanceled(canceled);
    }
}

void CGameBossBattleRank::touchBack(CDragList* list, CRef* sender, CTouchEventType type, bool& dragging,
                                    bool& blocked, CPoint& dragPoint)
{
    CGameMain* main = CGameMain::getInstance();
    if (main) {
        main->m_LastActivityTime = CClock::now();
    }
    auto* widget = dynamic_cast<CWidget*>(sender);
    if (!widget || widget->getName() != "button_back") {
        return;
    }
    if (!isPress(list, widget, type, dragging, blocked, dragPoint)) {
        return;
    }
    CGameApp* app = CGameApp::getInstance();
    if (app && app->m_NetworkManager) {
        CGameSound::playEFF(kButtonSound);
        app->m_NetworkManager->RequestBattleBossRaid();
    }
}

void CGameBossBattleRank::setLabel(CTouchGroup* group, const char* name, const char* text)
{
    if (auto* label = group ? group->getWidgetByName<CTextLabel>(name) : nullptr) {
        label->setText(text ? text : "");
    }
}

void CGameBossBattleRank::setShown(CTouchGroup* group, const char* name, bool shown)
{
    if (CWidget* widget = group ? group->getWidgetByName(name) : nullptr) {
        widget->setVisible(shown);
    }
}

void CGameBossBattleRank::setStars(CTouchGroup* group, const char* format, int grade)
{
    for (int i = 1; i <= 5; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), format, i);
        setShown(group, name, i < grade);
    }
}

void CGameBossBattleRank::loadImage(CTouchGroup* group, const char* name, const std::string& file)
{
    if (auto* image = group ? group->getWidgetByName<CImageView>(name) : nullptr) {
        image->loadTexture(file);
    }
}

void CGameBossBattleRank::loadButtonImage(CTouchGroup* group, const char* name, const std::string& file)
{
    if (auto* button = group ? group->getWidgetByName<CButton>(name) : nullptr) {
        button->loadTextureNormal(file);
    }
}

CWidget* CGameBossBattleRank::wireButton(CTouchGroup* group, const char* name, CTouchEventListener listener)
{
    CWidget* button = group ? group->getWidgetByName(name) : nullptr;
    if (!button) {
        return nullptr;
    }
    button->setTouchEnabled(true);
    button->setPressedActionEnabled(true);
    button->addTouchEventListener(std::move(listener));
    button->setVisible(true);
    button->setEnabled(true);
    return button;
}

CTouchGroup* CGameBossBattleRank::loadLayout(const char* file, const CPoint& position)
{
    CWidget* layout = CLayoutReader::getInstance()->widgetFromJsonFile(file);
    CTouchGroup* group = layout ? CTouchGroup::create() : nullptr;
    if (!group) {
        return nullptr;
    }
    group->addWidget(layout);
    group->setPosition(position);
    return group;
}

const char* CGameBossBattleRank::text(const std::string* texts, int index)
{
    if (!texts || index < 0 || index >= kBossTextCount) {
        return "";
    }
    return texts[index].c_str();
}
