/*
 * Fills an entry from one reply element and shows it in two forms, as a grid cell and as the
 * monster panel of a popup. `read` fills the fields and derives the skill text from them once; the
 * drawing methods only read the entry. The static panel helpers take plain values instead of an
 * entry, so `setPanel` is just one of their possible callers. The panel monster is found again by
 * its tag, so `followPanelOpacity` has an effect only after `addPanelMonster` has run for the same
 * window and holder.
 */
#include "monsters/CUniqueMonsterEntry.h"

#include "kit/CMonsterAnimation.h"
#include "kit/CMonsterTable.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CPopupWindow.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/scene/CScrollView.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CTouchGroup.h"

#include <cstdio>

namespace {

std::string textOf(const tinyxml2::XMLElement* element, const char* name)
{
    const char* text = CReplyReader::textAttribute(element, name);
    return text ? text : "";
}

} // namespace

CUniqueMonsterEntry CUniqueMonsterEntry::read(const tinyxml2::XMLElement* element, EIdxWidth width)
{
    CUniqueMonsterEntry entry;
    entry.id = CReplyReader::intAttribute(element, "id");
    // The 32-bit read is widened to the 64-bit field, so later code need not know which width was
    // used. `getRequestIdx` narrows it again: 4294967301 is sent as 5.
    entry.idx = width == EIdxWidth::Bits64 ? CReplyReader::int64Attribute(element, "idx")
                                           : CReplyReader::intAttribute(element, "idx");
    entry.midx = CReplyReader::intAttribute(element, "midx");
    entry.name = textOf(element, "name");
    entry.comment = textOf(element, "comment");
    entry.name_add_0 = textOf(element, "name_add_0");
    entry.name_add_1 = textOf(element, "name_add_1");
    entry.request_level = CReplyReader::intAttribute(element, "request_level");
    entry.grade = CReplyReader::intAttribute(element, "grade");
    entry.attack = CReplyReader::intAttribute(element, "attack");
    entry.defense = CReplyReader::intAttribute(element, "defense");
    entry.image_grade = CReplyReader::intAttribute(element, "image_grade");
    entry.image_index = CReplyReader::intAttribute(element, "image_index");
    entry.skill_0 = CReplyReader::intAttribute(element, "skill_0");
    entry.skill_1 = CReplyReader::intAttribute(element, "skill_1");
    entry.normal_attack = CReplyReader::intAttribute(element, "normal_attack");
    entry.normal_defense = CReplyReader::intAttribute(element, "normal_defense");
    entry.skill_name_short = textOf(element, "skill_name_short");
    entry.skill_name_long = textOf(element, "skill_name_long");
    entry.attrubute = CReplyReader::intAttribute(element, "attrubute");
    entry.price = CReplyReader::intAttribute(element, "price");
    // Has to follow the reads above, since it uses four of the fields they fill. `skill_0` is the
    // type and `skill_1` the value; changing either later leaves this text as it was.
    entry.m_SkillText = makeSkillText(entry.skill_name_long.c_str(), entry.grade, entry.skill_0, entry.skill_1);
    return entry;
}

std::string CUniqueMonsterEntry::makeSkillText(const char* longTemplate, int grade, int type, int value)
{
    // Integer division drops the fraction: a value of 25 gives 12.
    const int half = value / 2;
    // Tested before `isMonsterSkillType`, so these four types get their text whatever that check
    // says about them.
    if (type == 26 || type == 28 || type == 29 || type == 30) {
        return CUtility::makeServerText(longTemplate, half);
    }
    if (type < 1 || !CUtility::isMonsterSkillType(type)) {
        return std::string();
    }
    // The point value is a double and the half an int, so the template's placeholders must come in
    // that order and with those kinds.
    const double point = CUtility::getMonsterSkillPoint(grade, type, value);
    return CUtility::makeServerText(longTemplate, point, half);
}

std::string CUniqueMonsterEntry::getFullName() const
{
    // `skill_0` decides whether there is a skill. With "Dark", "Swift" and "Wolf", type 0 gives
    // "Dark Wolf" and type 3 gives "Dark Swift Wolf".
    if (skill_0 < 1) {
        return name_add_0 + " " + name;
    }
    return name_add_0 + " " + name_add_1 + " " + name;
}

std::string CUniqueMonsterEntry::getSkillLine() const
{
    if (skill_0 < 1) {
        return " ";
    }
    // A type of 1 or more that has no skill text still shows its short name, followed by nothing.
    return "[" + skill_name_short + "] " + m_SkillText;
}

bool CUniqueMonsterEntry::isKnownKind() const
{
    // The catalogue is asked for `midx` here, while the normal entry asks for its `idx`. In this
    // class `idx` is the number that requests send.
    return CMonsterTable::isKind(midx);
}

std::string CUniqueMonsterEntry::getIconFile() const
{
    char file[64];
    std::snprintf(file, sizeof(file), "monster/icon/n_%d_%02d.png", image_grade, image_index);
    return file;
}

std::string CUniqueMonsterEntry::getAnimationFile() const
{
    char file[64];
    std::snprintf(file, sizeof(file), "monster/battle/n_%d_%02d.ans.lz", image_grade, image_index);
    return file;
}

void CUniqueMonsterEntry::copyToTown(CUserInfo* userInfo) const
{
    // The id is used directly as an array index, so it must be checked first. Both arrays are
    // written at the same index to keep describing the same monster.
    if (!userInfo || id < 0 || id >= kTownSlots) {
        return;
    }
    userInfo->monster_unique_idx[id] = getRequestIdx();
    userInfo->monster_unique_midx[id] = midx;
}

CTouchGroup* CUniqueMonsterEntry::addCellLayout(CNode* container, int column, float y, float offset) const
{
    if (!container) {
        return nullptr;
    }
    CTouchGroup* cell = CWidgetSetter::loadGroup(kCellLayout);
    if (!cell) {
        return nullptr;
    }
    cell->setPosition(kCellLeft + kCellStep * static_cast<float>(column), y - offset);
    // Unlike the normal monsters' cell, nothing with this tag is removed first. A caller that
    // redraws the same ids has to clear the container itself, or two cells share one tag.
    container->addChild(cell, kCellZ, kCellTagBase + id);

    CWidgetSetter::setText(cell, "kk_monster_name", name);
    CWidgetSetter::setText(cell, "kk_att_num", CUtility::getCommaNumber(attack));
    CWidgetSetter::setText(cell, "kk_shd_num", CUtility::getCommaNumber(defense));
    CWidgetSetter::setText(cell, "kk_skill_txt", skill_name_short);
    if (auto* icon = cell->getWidgetByName<CButton>("monster_kk")) {
        // Only the picture depends on the kind being known; the icon of an unknown kind is still
        // made live below.
        if (isKnownKind()) {
            const std::string file = getIconFile();
            icon->loadTextureNormal(file);
            icon->loadTexturePressed(file);
        }
        icon->setPressedActionEnabled(true);
        CWidgetSetter::setLive(icon, true);
    }
    CWidgetSetter::setStars(cell, "star_k_%d", kStars, grade);
    return cell;
}

CWidget* CUniqueMonsterEntry::getCellIcon(CTouchGroup* cell)
{
    // Passing null through lets `addCell` skip the listener when the layout could not be loaded,
    // without a check of its own.
    return cell ? cell->getWidgetByName<CButton>("monster_kk") : nullptr;
}

int CUniqueMonsterEntry::getCellId(CRef* pressed)
{
    auto* node = dynamic_cast<CNode*>(pressed);
    for (; node; node = node->getParent()) {
        if (dynamic_cast<CTouchGroup*>(node)) {
            const int tag = node->getTag();
            // Id 12 has the tag 600012. The normal monsters' cells start at 500000, so their tag
            // 500012 lies below this range and gives -1.
            return tag >= kCellTagBase && tag < kCellTagBase + 100000 ? tag - kCellTagBase : -1;
        }
    }
    return -1;
}

void CUniqueMonsterEntry::setPanel(CTouchGroup* window, int rank) const
{
    if (!window) {
        return;
    }
    const std::string fullName = getFullName();
    CWidgetSetter::setText(window, "name_01", fullName);
    CWidgetSetter::setText(window, "name_02", fullName);
    CWidgetSetter::setText(window, "skill_txt", getSkillLine());
    char rankText[32];
    // The rank comes from the caller; neither `request_level` nor `grade` of the entry is used for
    // it.
    std::snprintf(rankText, sizeof(rankText), "Rank %d", rank);
    CWidgetSetter::setText(window, "rank_num", rankText);
    setCommentBox(window, comment.c_str());
    CWidgetSetter::setText(window, "att_num", CUtility::getCommaNumber(attack));
    CWidgetSetter::setText(window, "def_num", CUtility::getCommaNumber(defense));
    CWidgetSetter::setStars(window, "star_%d", kStars, grade);
    setAttributeIcons(window, attrubute);
    addPanelMonster(window, "info_mon_mix", isKnownKind(), image_grade, image_index);
}

void CUniqueMonsterEntry::setCommentBox(CTouchGroup* window, const char* comment)
{
    CWidget* box = window ? window->getWidgetByName("exptxt_box") : nullptr;
    if (!box) {
        return;
    }
    const CSize size = box->getSize();
    const char* text = comment ? comment : "";
    // The first label has the box's width but height 0, so its measured height is that of the
    // wrapped text.
    CLabelTTF* label = CLabelTTF::create(text, "unknown", kCommentFontSize, CSize(size.width, 0),
                                         CTextHAlignment::LEFT, CTextVAlignment::CENTER);
    if (label && size.height > label->getContentSize().height) {
        // A short text stands in the middle of the whole box.
        label = CLabelTTF::create(text, "unknown", kCommentFontSize, size, CTextHAlignment::LEFT,
                                  CTextVAlignment::CENTER);
    }
    if (!label) {
        return;
    }
    label->setColor(CColor3B{0, 0, 0});
    label->setAnchorPoint(CPoint(0, 0));
    // Measured after the label may have been replaced. A short text's label is as high as the box,
    // which makes the offset below 0 and turns bouncing off.
    const float textHeight = label->getContentSize().height;
    CScrollView* view = CScrollView::create(size, label);
    if (!view) {
        return;
    }
    view->setAnchorPoint(CPoint(0, 0));
    view->setPosition(0, 0);
    view->setDirection(CScrollViewDirection::VERTICAL);
    view->setContentSize(label->getContentSize());
    view->setBounceable(textHeight > size.height);
    // The content is placed from its bottom edge, so a long text must be moved down to show its
    // first line: a box 200 high with a text 320 high gives the offset -120.
    view->setContentOffset(CPoint(0, size.height - textHeight), false);
    // Calling this again for the same box replaces the old comment view.
    box->removeNodeByTag(kCommentViewTag);
    box->addNode(view, 10, kCommentViewTag);
}

void CUniqueMonsterEntry::setAttributeIcons(CTouchGroup* window, int attribute)
{
    // The order is the mapping from attribute to icon: 1 is the first name and 5 the last. All
    // five are set on every call, so an icon from an earlier call goes off; 0 or 6 hides them all.
    static const char* const kIcons[] = {"ic_light", "ic_fire", "ic_dark", "ic_tree", "ic_water"};
    for (int i = 0; i < 5; ++i) {
        CWidgetSetter::setVisible(window, kIcons[i], attribute == i + 1);
    }
}

CMonsterAnimation* CUniqueMonsterEntry::addPanelMonster(CTouchGroup* window, const char* holder, bool knownKind,
                                                        int imageGrade, int imageIndex)
{
    CWidget* box = window ? window->getWidgetByName(holder) : nullptr;
    if (!box) {
        return nullptr;
    }
    CMonsterAnimation* monster = CMonsterAnimation::create();
    if (!monster) {
        return nullptr;
    }
    // For an unknown kind the node is still added, just without an animation, so callers and the
    // tag lookup find one in either case.
    if (knownKind) {
        char file[64];
        std::snprintf(file, sizeof(file), "monster/battle/n_%d_%02d.ans.lz", imageGrade, imageIndex);
        monster->LoadAnimation(file, CMonsterAnimation::kAnimationIdle, true, false);
    }
    monster->setPosition(-10, 10);
    box->addNode(monster, 10, kPanelMonsterTag);
    // The holder stays at 0 from here on, which is why `followPanelOpacity` sets the monster's
    // opacity and not the holder's.
    box->setOpacity(0);
    return monster;
}

void CUniqueMonsterEntry::followPanelOpacity(int windowTag, const char* holder)
{
    // Copies the panel's present opacity once, so the caller has to repeat it for as long as the
    // fade runs. The window is looked up by tag each time, and a window already gone simply ends
    // the call.
    CTouchGroup* window = CPopupWindow::getWindow(windowTag);
    if (!window) {
        return;
    }
    const CWidget* panel = window->getWidgetByName(CPopupWindow::kPanelName);
    const CWidget* box = window->getWidgetByName(holder);
    if (!panel || !box) {
        return;
    }
    if (CNode* monster = box->getNodeByTag(kPanelMonsterTag)) {
        monster->setOpacity(panel->getOpacity());
    }
}
