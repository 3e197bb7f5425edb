/*
 * Plays a battle as a show: five unique monsters a side attack in a random turn order and fell
 * opposing figures until one side is down or the turns run out. The setters fill the slots first,
 * then setAnimation applies the bonuses, draws the order, builds the figures and starts the
 * opening. From there callbacks carry the show: the end of the opening starts turn 1, attack
 * moments mark and fell targets, and a timer passes to the next turn. m_AttackerSlot, m_HitCount
 * and the fallen states are shared by these steps. Each ending goes through finishShow, which
 * notifies the target once.
 */
#include "battle/CGameBattleAnimation.h"

#include "app/CGameApp.h"
#include "kit/CEffectAnimation.h"
#include "kit/CGameSound.h"
#include "kit/CMonsterAnimation.h"
#include "kit/CMonsterTable.h"
#include "kit/CUtility.h"
#include "main/CGameMain.h"
#include "main/CRunPosition.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CInstantActions.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/scene/CMenu.h"
#include "platform/scene/CMenuItem.h"
#include "platform/scene/CNotificationCenter.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CLayoutAnimationManager.h"
#include "platform/ui/CLayoutReader.h"
#include "platform/ui/CWidget.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

// The three kill lists. A code 0..11 is an opposing field slot, 100..104 an
// opposing unique slot.
const int32_t _kill_order_table[3][CGameBattleAnimation::kKillListLength] = {
    {2, 6, 4, 0, 9, 11, 104, 1, 8, 102, 3, 7, 100, 101, 5, 10, 103},
    {0, 8, 1, 9, 3, 2, 6, 7, 102, 101, 100, 4, 5, 10, 11, 103, 104},
    {3, 7, 5, 1, 8, 10, 103, 0, 9, 102, 2, 6, 100, 101, 4, 11, 104},
};

namespace {

// The index is the unique slot: 0 to 4 are the user's side on the left, 5 to 9 the target's on the
// right. The names must match those in the battlefield layout, as getUniqueWidget looks the
// widgets up by them.
const char* const _ui_monster_unique_name[CGameBattleAnimation::kUniqueSlots] = {
    "ImageView_41_0_26_0_0", "ImageView_41_0_27_0_0", "ImageView_41_0_23_0_0", "ImageView_41_0_32_0_0",
    "ImageView_41_0_20_0_0", "ImageView_41_0_26_0",   "ImageView_41_0_27_0",   "ImageView_41_0_23_0",
    "ImageView_41_0_32_0",   "ImageView_41_0_20_0"};

// The index is the field slot, the left side's twelve first. The two halves do not list their
// names in the same order (entry 1 holds a 30, its counterpart entry 13 a 28), so one half cannot
// be derived from the other.
const char* const _ui_monster_filed_name[CGameBattleAnimation::kFieldSlots] = {
    "ImageView_41_0_24_0_0", "ImageView_41_0_30_0_0", "ImageView_41_0_22_0_0", "ImageView_41_0_17_0_0",
    "ImageView_41_0_18_0_0", "ImageView_41_0_34_0_0", "ImageView_41_0_21_0_0", "ImageView_41_0_33_0_0",
    "ImageView_41_0_28_0_0", "ImageView_41_0_25_0_0", "ImageView_41_0_31_0_0", "ImageView_41_0_19_0_0",
    "ImageView_41_0_24_0",   "ImageView_41_0_28_0",   "ImageView_41_0_21_0",   "ImageView_41_0_17_0",
    "ImageView_41_0_18_0",   "ImageView_41_0_34_0",   "ImageView_41_0_22_0",   "ImageView_41_0_33_0",
    "ImageView_41_0_30_0",   "ImageView_41_0_25_0",   "ImageView_41_0_31_0",   "ImageView_41_0_19_0"};

// Where each unique slot's attack is drawn, relative to the battlefield.
const CPoint kAttackPoints[CGameBattleAnimation::kUniqueSlots] = {
    CPoint(500, 0), CPoint(500, 40), CPoint(485, 30), CPoint(510, 30), CPoint(485, 10),
    CPoint(175, 0), CPoint(177, 40), CPoint(179, 30), CPoint(166, 30), CPoint(178, 10)};

// The order matters: the entry at index i gets the picture BattleTitle_(i + 1).png in
// setAnimation.
const char* const kBattleTitleImages[4] = {"ImageView_31", "ImageView_33", "ImageView_39", "ImageView_26"};
// The cut-in widgets whose opacity draw() hands on to the labels and the monster that
// playSkillCutin puts in them.
const char* const kCutinWidgets[4] = {"Skill", "explanation", "Character", "Character_R"};

const int kPortuguese = 10;

bool isRightSlot(int slot)
{
    // Slots 0 to 4 belong to the user and slots 5 to 9 to the target, so slot 4 is left and slot 5
    // is right. Field slots split at kSideFieldSlots instead and must not be passed here.
    return slot >= CGameBattleAnimation::kSideUniqueSlots;
}

// The monster kind's own part of the skill bonuses, kept in 32 bits.
int32_t clampToInt32(int64_t value)
{
    // Values outside the range stop at its ends instead of wrapping, so a huge bonus cannot turn
    // an attack negative.
    return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, value)));
}

CGameMain* mainScene()
{
    return CGameMain::getInstance();
}

void playTownMusic()
{
    int hour = 0;
    CUtility::getLocalTime(nullptr, nullptr, nullptr, &hour, nullptr, nullptr);
    // Both ends count, so the day music runs from 7:00 to 18:59 local time.
    CGameSound::playBGM(hour >= 7 && hour <= 18 ? "sounds/BGM/default_day.mp3" : "sounds/BGM/default_night.mp3",
                        true);
}

// The back key on the show is its skip.
const bool s_isSkipRowRegistered = CRunPosition::registerRule(CGameBattleAnimation::kRunPosition, [](CGameMain* main) {
    // The rule outlives any single show, so the show is looked up by tag at each key press, and
    // nothing happens when there is none. menuCallbackSkip makes its own checks, which gives the
    // key the same conditions as a tap.
    if (auto* show = main ? dynamic_cast<CGameBattleAnimation*>(main->getChildByTag(CGameMain::kBattleAnimationTag))
                          : nullptr) {
        show->menuCallbackSkip(nullptr);
    }
});

} // namespace

CGameBattleAnimation* CGameBattleAnimation::create()
{
    return vcCreate<CGameBattleAnimation>();
}

CGameBattleAnimation::CGameBattleAnimation() = default;

CGameBattleAnimation::~CGameBattleAnimation()
{
    // Covers a show that is destroyed without having passed through onExit; the observer must not
    // outlive the object whose address is in its name.
    if (m_FinishTarget) {
        CNotificationCenter::getInstance()->removeObserver(m_FinishTarget, getFinishNotificationName());
    }
}

bool CGameBattleAnimation::init()
{
    if (!CFadeLayer::init()) {
        return false;
    }
    (void)s_isSkipRowRegistered;
    // Skipping stays off until callbackOpenningFinished has prepared the turns. Phase 0 is the
    // opening and phase 1 the turns.
    m_isSkipEnabled = false;
    m_ShowPhase = 0;
    if (CGameMain* main = mainScene()) {
        // The run position ties the back key to this show through the rule registered above.
        main->setRunPosition(kRunPosition, 0);
    }
    CGameSound::playBGM(kBattleMusic, true);
    return true;
}

void CGameBattleAnimation::onExit()
{
    // Stops the pending turn and finish timers, so a show taken off the screen does not go on
    // attacking or report its end later.
    unscheduleAllSelectors();
    if (m_FinishTarget) {
        CNotificationCenter::getInstance()->removeObserver(m_FinishTarget, getFinishNotificationName());
    }
    CFadeLayer::onExit();
}

// ---------------------------------------------------------------------------
// Filling

void CGameBattleAnimation::setUniqueMonsterIndex(int slot, int idx, int midx, int attack, int skillType,
                                                 int skillValue, const char* skillName, const char* skillText)
{
    // Slots outside the range are ignored. An idx above 0 marks the slot as taken, which
    // drawTurnOrder and the standing checks rely on. The attack is given without its skill bonus,
    // since applySkillBonuses adds that at the start.
    if (slot < 0 || slot >= kUniqueSlots) {
        return;
    }
    m_UniqueIdx[slot] = idx;
    m_UniqueMonster[slot] = midx;
    m_UniqueAttack[slot] = attack;
    m_UniqueSkillType[slot] = skillType;
    m_UniqueSkillValue[slot] = skillValue;
    // A null name or text leaves what the slot held before; the other values are replaced in any
    // case.
    if (skillName) {
        CReplyReader::copyText(m_UniqueSkillName[slot], kSkillNameSize, skillName);
    }
    if (skillText) {
        CReplyReader::copyText(m_UniqueSkillText[slot], kSkillTextSize, skillText);
    }
}

int CGameBattleAnimation::checkUniqueMonsterIndex(int idx) const
{
    // Goes up from slot 0, so an idx held by two slots gives the lower one, and -1 means that no
    // slot has it.
    for (int slot = 0; slot < kUniqueSlots; ++slot) {
        if (m_UniqueIdx[slot] == idx) {
            return slot;
        }
    }
    return -1;
}

void CGameBattleAnimation::setNoramlMonsterAttackerIndex(int i, int midx)
{
    if (i >= 0 && i < kSideFieldSlots) {
        // Here i counts within one side. Attackers fill the left half of the shared array, so i 3
        // is field slot 3.
        m_FieldMonster[i] = midx;
    }
}

void CGameBattleAnimation::setNoramlMonsterDefenserIndex(int i, int midx)
{
    if (i >= 0 && i < kSideFieldSlots) {
        // Defenders fill the right half: i 3 becomes field slot 15, with twelve slots a side.
        // Other values of i are ignored.
        m_FieldMonster[kSideFieldSlots + i] = midx;
    }
}

void CGameBattleAnimation::setFinishCallback(CRef* target, std::function<void(CRef*)> selector)
{
    CNotificationCenter* center = CNotificationCenter::getInstance();
    if (m_FinishTarget) {
        // The old observer has to go before m_FinishTarget is overwritten, because the removal
        // needs the old target.
        center->removeObserver(m_FinishTarget, getFinishNotificationName());
    }
    m_FinishTarget = target;
    m_FinishSelector = std::move(selector);
    if (m_FinishTarget && m_FinishSelector) {
        // The observer works on its own copy of the function, so it does not reach back into this
        // object when it is called. Without a target or a function nothing is registered, and
        // finishShow then posts nothing.
        std::function<void(CRef*)> call = m_FinishSelector;
        center->addObserver(m_FinishTarget, [call](CRef* object) { call(object); }, getFinishNotificationName());
    }
}

std::string CGameBattleAnimation::getFinishNotificationName() const
{
    char name[64];
    // The object's address makes the name differ between shows that exist at the same time, so the
    // end of one does not call the target of another.
    std::snprintf(name, sizeof(name), "_cb_ba_%p", static_cast<const void*>(this));
    return name;
}

// ---------------------------------------------------------------------------
// Looking

CWidget* CGameBattleAnimation::getUniqueWidget(int slot) const
{
    return (m_Layout && slot >= 0 && slot < kUniqueSlots) ? m_Layout->findWidget(_ui_monster_unique_name[slot])
                                                          : nullptr;
}

CWidget* CGameBattleAnimation::getFieldWidget(int slot) const
{
    return (m_Layout && slot >= 0 && slot < kFieldSlots) ? m_Layout->findWidget(_ui_monster_filed_name[slot])
                                                         : nullptr;
}

CMonsterAnimation* CGameBattleAnimation::getUniquePlayer(int slot) const
{
    CWidget* widget = getUniqueWidget(slot);
    // Null when the layout or widget is missing or when buildUniqueMonsters added no player.
    // Callers treat that as a slot without a visible monster.
    return widget ? dynamic_cast<CMonsterAnimation*>(widget->getNodeByTag(kMonsterTag)) : nullptr;
}

const int32_t* CGameBattleAnimation::getKillList(int slot)
{
    if (slot < 0 || slot >= kUniqueSlots) {
        return nullptr;
    }
    // Both sides share the lists by place in the row: places 0 and 1 use list 1, place 3 uses list
    // 2, places 2 and 4 use list 0. Slot 8, for example, is place 3 on the right and gets list 2.
    switch (slot % kSideUniqueSlots) {
    case 0:
    case 1:
        return _kill_order_table[1];
    case 3:
        return _kill_order_table[2];
    default:
        return _kill_order_table[0];
    }
}

// The number of opposing figures one attack may fell: 24, times the side's share of both powers,
// times the slot's share of its side's attack. With powers 600 and 400 and an attack of 300 in a
// left sum of 1000, that is 24 * 600 * 300 / (1000 * 1000) = 4.32, cut to 4. It needs the sums
// that applySkillBonuses makes.
int64_t CGameBattleAnimation::getKnockOutCount(int slot) const
{
    if (slot < 0 || slot >= kUniqueSlots) {
        return 0;
    }
    const bool right = isRightSlot(slot);
    const __int128 power = right ? m_TargetPower : m_UserPower;
    const __int128 sum = right ? m_TargetAttackSum : m_UserAttackSum;
    const __int128 divisor = (static_cast<__int128>(m_UserPower) + m_TargetPower) * sum;
    // Happens when both powers are 0 or the side's attacks add up to 0. The result 0 makes the
    // attack a miss.
    if (divisor == 0) {
        return 0;
    }
    // The product passes 64 bits for large powers; the count itself is small.
    const __int128 n = (24 * power * m_UniqueAttack[slot]) / divisor;
    if (n > INT64_MAX) {
        return INT64_MAX;
    }
    if (n < INT64_MIN) {
        return INT64_MIN;
    }
    return static_cast<int64_t>(n);
}

// ---------------------------------------------------------------------------
// Start

void CGameBattleAnimation::setAnimation()
{
    const CSize win = CDirector::getInstance()->getWinSize();
    // The layout coordinates are meant for a height of 960, and half of the surplus moves them up.
    // A window 1136 high gives 88, which puts the battlefield at y 409.
    m_OffsetY = (win.height - 960) * 0.5f;
    const float dy = m_OffsetY;
    const bool portuguese = CUtility::getCurrentLanguage() == kPortuguese;

    // The skip area.
    if (!m_SkipMenu) {
        CMenuItemImage* item = CMenuItemImage::create("img/Common/dot_black_alpha.png", "img/Common/dot_black_alpha.png",
                                                      this, &CGameBattleAnimation::menuCallbackSkip);
        if (item) {
            const CSize size = item->getContentSize();
            // The dot picture is stretched over the whole window so that a tap anywhere skips. A
            // side of length 0 keeps scale 1, which avoids dividing by zero.
            item->setScale(size.width > 0 ? win.width / size.width : 1, size.height > 0 ? win.height / size.height : 1);
            item->setAnchorPoint(CPoint(0, 0));
            item->setPosition(0, 0);
            m_SkipMenu = CMenu::createWithItem(item);
            if (m_SkipMenu) {
                m_SkipMenu->setAnchorPoint(CPoint(0, 0));
                m_SkipMenu->setPosition(0, 0);
                addChild(m_SkipMenu, 0);
            }
        }
    }

    // The battlefield.
    if (!m_Layout) {
        m_Layout = CLayoutReader::getInstance()->widgetFromJsonFile(kLayoutFile);
        if (m_Layout) {
            m_Layout->setPosition(80, 321 + dy);
            addChild(m_Layout, kLayoutZ, kLayoutTag);
            if (portuguese) {
                for (int i = 0; i < 4; ++i) {
                    if (auto* image = m_Layout->findWidget<CImageView>(kBattleTitleImages[i])) {
                        char file[64];
                        std::snprintf(file, sizeof(file), "localization/portuguese/BattleTitle_%d.png", i + 1);
                        image->loadTexture(file);
                    }
                }
            }
        }
    }

    // The bonuses come first because the knock-out counts use the raised attacks and their sums.
    // The figures must stand before the opening ends, since callbackOpenningFinished looks up
    // their players and wires them to the turns.
    applySkillBonuses();
    drawTurnOrder();
    buildUniqueMonsters();
    buildFieldMonsters();

    CLayoutAnimationManager* animations = CLayoutAnimationManager::getInstance();
    const bool playing = m_Layout && animations->playAnimation(m_Layout, kLayoutKey, kOpeningAnimation, false, this,
                                                               &CGameBattleAnimation::callbackOpenningFinished);
    if (!playing) {
        // Without its opening the battle starts on the next frame.
        scheduleOnce(&CGameBattleAnimation::cbOpeningWithoutAnimation, 0);
    }
    scheduleOnce(&CGameBattleAnimation::cbSetEnableSkip, kSkipEnableDelay);

    buildMissLayouts(dy);
}

// Writes the raised attacks back into the slots and sums them per side, so it has to run once per
// filling. An attack of 200 with type 5 and value 150 becomes 200 + 200 * 150 / 1000 = 230; a
// second run would make it 264.
void CGameBattleAnimation::applySkillBonuses()
{
    m_UserAttackSum = 0;
    m_TargetAttackSum = 0;
    int64_t sums[2] = {0, 0};
    for (int slot = 0; slot < kUniqueSlots; ++slot) {
        const int type = m_UniqueSkillType[slot];
        const int64_t value = m_UniqueSkillValue[slot];
        int64_t attack = m_UniqueAttack[slot];
        if (type >= 1 && type <= 18) {
            attack += attack * value / 1000;
        } else if (type >= 19 && type <= 24) {
            // Types 19 to 24 add a fixed amount in place of a share: value 150 adds 15, whatever
            // the attack is. Types outside 1 to 24 leave the attack as it is.
            attack += value / 10;
        }
        m_UniqueAttack[slot] = clampToInt32(attack);
        // The sum takes the clamped attack, so it agrees with what getKnockOutCount reads from the
        // slot. It is kept in 64 bits because five large attacks can pass 32.
        sums[isRightSlot(slot) ? 1 : 0] += m_UniqueAttack[slot];
    }
    m_UserAttackSum = clampToInt32(sums[0]);
    m_TargetAttackSum = clampToInt32(sums[1]);
}

// Gives each taken slot a different turn from 1 to m_UniqueCount, and 0 to the free ones. With
// slots 0, 5 and 6 taken and a shuffled order of 2, 3, 1, slot 6 attacks first, then slot 0, then
// slot 5.
void CGameBattleAnimation::drawTurnOrder()
{
    m_UniqueCount = 0;
    for (int slot = 0; slot < kUniqueSlots; ++slot) {
        if (m_UniqueIdx[slot] > 0) {
            ++m_UniqueCount;
        }
    }
    int order[kUniqueSlots] = {};
    for (int i = 0; i < m_UniqueCount; ++i) {
        order[i] = i + 1;
    }
    // Without a taken slot the remainder by m_UniqueCount would divide by zero.
    if (m_UniqueCount > 0) {
        for (int i = 0; i < 100; ++i) {
            const long a = lrand48() % m_UniqueCount;
            const long b = lrand48() % m_UniqueCount;
            if (a != b) {
                std::swap(order[a], order[b]);
            }
        }
    }
    int next = 0;
    for (int slot = 0; slot < kUniqueSlots; ++slot) {
        m_UniqueTurn[slot] = m_UniqueIdx[slot] > 0 ? order[next++] : 0;
    }
}

void CGameBattleAnimation::buildUniqueMonsters()
{
    for (int slot = 0; slot < kUniqueSlots; ++slot) {
        CWidget* widget = getUniqueWidget(slot);
        const std::string file = CMonsterTable::getBattleAnimationFile(m_UniqueMonster[slot]);
        // A slot with no animation file gets no player. If it still has a turn, startTurn passes
        // over it.
        if (!widget || file.empty()) {
            continue;
        }
        CMonsterAnimation* player = CMonsterAnimation::create();
        if (!player) {
            continue;
        }
        player->LoadAnimation(file.c_str(), 0, true, false);
        // The left side is mirrored, so that the two sides face opposite ways with the same
        // pictures.
        player->setFlipX(!isRightSlot(slot));
        widget->addNode(player, kMonsterTag, kMonsterTag);
    }
}

void CGameBattleAnimation::buildFieldMonsters()
{
    for (int k = 0; k < kFieldSlots; ++k) {
        CWidget* widget = getFieldWidget(k);
        const int kind = m_FieldMonster[k];
        if (!widget || !CMonsterTable::isKind(kind)) {
            continue;
        }
        const bool right = k >= kSideFieldSlots;
        if (CSprite* shadow = CSprite::create("monster/shadow.png", CRect(7, 28, 72, 30))) {
            shadow->setAnchorPoint(CPoint(0, 0));
            shadow->setPosition(right ? CPoint(-25, -15) : CPoint(-45, -15));
            // This blend multiplies the ground by the shadow's colour, so it darkens what lies
            // beneath instead of covering it.
            shadow->setBlendFunc(CBlendFunc{vcblend::DST_COLOR, vcblend::ONE_MINUS_SRC_ALPHA});
            // In a field widget kMonsterTag holds the shadow and kFieldPictureTag the figure,
            // while in a unique widget kMonsterTag holds the animated player. Later steps find the
            // nodes by these tags.
            widget->addNode(shadow, kMonsterTag, kMonsterTag);
        }
        if (CSprite* picture = CSprite::create(CMonsterTable::getFieldFigureFile(kind))) {
            picture->setAnchorPoint(right ? CPoint(0.3f, 0) : CPoint(0.7f, 0));
            picture->setPosition(0, 0);
            picture->setFlipX(!right);
            // The wait lies between 1/51 and 1/2 second and differs by chance, so the figures do
            // not all bob in step. The anchor at the bottom edge keeps their feet in place while
            // the height shrinks to 0.9.
            const float wait = 1.0f / static_cast<float>(lrand48() % 50 + 2);
            picture->runAction(CRepeatForever::create(CSequence::create(
                CScaleTo::create(0.3f, 1.0f, 0.9f), CDelayTime::create(wait), CScaleTo::create(0.3f, 1.0f, 1.0f))));
            widget->addNode(picture, kFieldPictureTag, kFieldPictureTag);
        }
    }
}

void CGameBattleAnimation::buildMissLayouts(float dy)
{
    const bool portuguese = CUtility::getCurrentLanguage() == kPortuguese;
    struct CMiss {
        const char* file;
        // Points at the member to fill, so one loop serves both sides. If a file cannot be loaded
        // the member stays null, and showMiss shows nothing for that side.
        CWidget** layout;
        CPoint position;
        int z;
    };
    const CMiss misses[2] = {{kMissLeftFile, &m_MissLeftLayout, CPoint(-100, 480 + dy - 160), kMissLeftZ},
                             {kMissRightFile, &m_MissRightLayout, CPoint(260, 480 + dy - 160), kMissRightZ}};
    for (const CMiss& miss : misses) {
        if (*miss.layout) {
            continue;
        }
        CWidget* layout = CLayoutReader::getInstance()->widgetFromJsonFile(miss.file);
        if (!layout) {
            continue;
        }
        layout->setPosition(miss.position);
        if (CWidget* panel = layout->findWidget("Panel_20")) {
            CUtility::setWidgetChildOpacityFlag(panel, true);
            // The panel is hidden, not removed: both marks are loaded once and reused, with
            // showMiss and callbackAniMissFinished switching the opacity.
            panel->setOpacity(0);
        }
        if (portuguese) {
            if (auto* image = layout->findWidget<CImageView>("ImageView_25")) {
                image->loadTexture("localization/portuguese/Critical.png");
            }
            if (auto* image = layout->findWidget<CImageView>("ImageView_26")) {
                image->loadTexture("localization/portuguese/Miss.png");
            }
        }
        addChild(layout, miss.z);
        *miss.layout = layout;
    }
}

// ---------------------------------------------------------------------------
// The opening's end and the turns

void CGameBattleAnimation::callbackOpenningFinished()
{
    // The opening's end may be reported more than once; a second run would wire the players again
    // and restart turn 1 in the middle of the battle.
    if (m_ShowPhase != 0) {
        return;
    }
    CLayoutAnimationManager::getInstance()->stopAnimation(kLayoutKey, kOpeningAnimation);
    m_ShowPhase = 1;
    m_HitCount = 0;

    for (int slot = 0; slot < kUniqueSlots; ++slot) {
        CWidget* widget = getUniqueWidget(slot);
        CMonsterAnimation* player = getUniquePlayer(slot);
        if (!widget || !player) {
            continue;
        }
        const CPoint& at = player->getPosition();
        // The x of kAttackPoints is counted from the battlefield, the player's from its widget, so
        // the widget's x is taken off. For slot 0 with its widget at x 120 and the player at 0,
        // the attack is drawn at x 380. The y is added unchanged.
        player->setPositionAttack(
            CPoint(at.x + kAttackPoints[slot].x - widget->getPositionX(), at.y + kAttackPoints[slot].y));
        int count = 0;
        // The number of attack moments in the animation the slot will use, skill or plain.
        // setAttackSelector counts up to it to know the last hit, so the choice here must match
        // the one in startTurn.
        player->getAttackFrame(m_UniqueSkillType[slot] > 0 ? CMonsterAnimation::kAnimationSkill
                                                           : CMonsterAnimation::kAnimationAttack,
                               &count);
        m_UniqueHitFrames[slot] = count;
        player->setSoundSelector(this, &CGameBattleAnimation::setSoundSelector);
        player->setAttackSelector(this, &CGameBattleAnimation::setAttackSelector);
    }

    // The field monsters step forward.
    for (int k = 0; k < kFieldSlots; ++k) {
        CWidget* widget = getFieldWidget(k);
        if (!widget || m_FieldMonster[k] <= 0) {
            continue;
        }
        const float delay = 0.5f / static_cast<float>(lrand48() % 50 + 1);
        const CPoint step = k >= kSideFieldSlots ? CPoint(50, 0) : CPoint(-50, 0);
        // Shadow and figure share the same delay, drawn once per slot, so they move together.
        for (int tag : {kMonsterTag, kFieldPictureTag}) {
            if (CNode* node = widget->getNodeByTag(tag)) {
                node->runAction(CSequence::create(CDelayTime::create(delay), CMoveBy::create(0.1f, step)));
            }
        }
    }
    m_isSkipEnabled = true;

    const int first = getSlotOfTurn(1);
    if (first < 0) {
        // Nobody to attack: the show ends as after the last turn.
        scheduleOnce(&CGameBattleAnimation::callFinishCallback, kFinishDelay);
        return;
    }
    // Must be set before startTurn: the cut-in's end and the attack and sound callbacks all find
    // the attacker through this member.
    m_AttackerSlot = first;
    startTurn(first);
}

int CGameBattleAnimation::getSlotOfTurn(int turn) const
{
    if (turn < 1) {
        return -1;
    }
    for (int slot = 0; slot < kUniqueSlots; ++slot) {
        if (m_UniqueIdx[slot] > 0 && m_UniqueTurn[slot] == turn) {
            return slot;
        }
    }
    return -1;
}

// Starts one attack and returns at once; the turn ends later, when the last attack moment reaches
// setAttackSelector.
void CGameBattleAnimation::startTurn(int slot)
{
    CMonsterAnimation* player = getUniquePlayer(slot);
    // Without a player or an attack moment no callback would come to end the turn, and the show
    // would stand still. The timer moves it on instead.
    if (!player || m_UniqueHitFrames[slot] <= 0) {
        // A monster that cannot attack has had its turn.
        m_HitCount = 0;
        scheduleOnce(&CGameBattleAnimation::cbSetNextTurn, kNextTurnDelay);
        return;
    }
    if (m_UniqueSkillType[slot] > 0) {
        playSkillCutin(slot);
    } else {
        player->SetAnimationIndex(CMonsterAnimation::kAnimationAttack);
    }
}

void CGameBattleAnimation::playSkillCutin(int slot)
{
    // Takes away a cut-in that may still be there, so that the lookups by tag in draw() and at the
    // end find the new one.
    removeChildByTag(kCutinTag);
    CWidget* cutin = CLayoutReader::getInstance()->widgetFromJsonFile(kCutinFile);
    if (!cutin) {
        // A missing cut-in costs the picture but not the attack: the finish step starts the skill
        // animation right away.
        cbSkillCutinFinished();
        return;
    }
    const bool right = isRightSlot(slot);
    cutin->setPosition(82, 340 + m_OffsetY);
    addChild(cutin, kCutinTag, kCutinTag);

    if (CWidget* skill = cutin->findWidget("Skill")) {
        // The name is drawn twice, one point apart, which makes it look bold. Each copy has its
        // own tag so that draw() can fade both.
        for (int i = 0; i < 2; ++i) {
            CLabelTTF* label = CLabelTTF::create(m_UniqueSkillName[slot], "unknown", 30);
            if (label) {
                label->setColor(CColor3B(255, 255, 255));
                label->setPosition(i == 0 ? CPoint(0, 0) : CPoint(1, 0));
                skill->addNode(label, i == 0 ? kCutinNodeTag : kCutinBoldTag, i == 0 ? kCutinNodeTag : kCutinBoldTag);
            }
        }
    }
    if (CWidget* explanation = cutin->findWidget("explanation")) {
        CLabelTTF* label = CLabelTTF::create(m_UniqueSkillText[slot], "unknown", 24, explanation->getContentSize(),
                                             CTextHAlignment::LEFT, CTextVAlignment::CENTER);
        if (label) {
            label->setColor(CColor3B(0, 0, 0));
            label->setAnchorPoint(CPoint(0, 0));
            label->setPosition(0, 0);
            explanation->addNode(label, kCutinNodeTag, kCutinNodeTag);
        }
    }
    // The layout has one place per side, and the monster goes into that of the attacker's side.
    if (CWidget* character = cutin->findWidget(right ? "Character_R" : "Character")) {
        const std::string file = CMonsterTable::getBattleAnimationFile(m_UniqueMonster[slot]);
        CMonsterAnimation* player = file.empty() ? nullptr : CMonsterAnimation::create();
        if (player) {
            player->LoadAnimation(file.c_str(), 0, true, false);
            player->setFlipX(!right);
            player->setScale(2.0f);
            player->setEyePosition(right ? CPoint(-80, 25) : CPoint(110, 25));
            player->setClipping(CRect(0, 420 + m_OffsetY, 640, 177));
            character->addNode(player, kCutinNodeTag, kCutinNodeTag);
        }
    }
    const bool playing = CLayoutAnimationManager::getInstance()->playAnimation(
        cutin, kCutinKey, right ? "AnimationR" : "AnimationL", false, this, &CGameBattleAnimation::cbSkillCutinFinished);
    CGameSound::playEFF("sounds/EFF/battle_popup_2.mp3");
    if (!playing) {
        cbSkillCutinFinished();
    }
}

void CGameBattleAnimation::cbSkillCutinFinished()
{
    CLayoutAnimationManager* animations = CLayoutAnimationManager::getInstance();
    // Both sides' animations are stopped, as this step is not told which one ran. It comes before
    // the removal so that no animation goes on driving widgets that are gone.
    animations->stopAnimation(kCutinKey, "AnimationL");
    animations->stopAnimation(kCutinKey, "AnimationR");
    removeChildByTag(kCutinTag);
    if (CMonsterAnimation* player = getUniquePlayer(m_AttackerSlot)) {
        // The skill animation starts after the cut-in, and its attack moments then drive the hits.
        player->SetAnimationIndex(CMonsterAnimation::kAnimationSkill);
    }
}

// ---------------------------------------------------------------------------
// Attack moments

void CGameBattleAnimation::setAttackSelector(CRef* sender)
{
    CMonsterAnimation* attacker = getUniquePlayer(m_AttackerSlot);
    // Moments from other monsters, from other animations such as the hit one, or from a show that
    // is over must not count, or the turn would end too early.
    if (m_isFinished || m_ShowPhase != 1 || !attacker || sender != attacker ||
        (attacker->m_AnimationIndex != CMonsterAnimation::kAnimationAttack &&
         attacker->m_AnimationIndex != CMonsterAnimation::kAnimationSkill)) {
        return;
    }
    const int slot = m_AttackerSlot;
    if (m_HitCount == 0) {
        // The targets are chosen once per attack, so each of its moments strikes the same figures.
        markTargets(slot);
    }
    m_HitCount += 1;
    if (m_HitCount < m_UniqueHitFrames[slot]) {
        flinchTargets(slot);
        return;
    }
    if (m_HitCount > m_UniqueHitFrames[slot]) {
        return;
    }
    const bool fell = fellTargets(slot);
    m_HitCount = 0;
    // The next turn waits so that the fall or the miss mark can be seen.
    scheduleOnce(&CGameBattleAnimation::cbSetNextTurn, kNextTurnDelay);
    if (fell) {
        shakeBattlefield();
    } else {
        // Reached when nothing was marked: the count was 0, or no figure on the list could be
        // taken.
        showMiss(slot);
    }
}

// Walks the kill list and marks up to n standing figures. Left slot 0 with n = 4 reads codes 0, 8,
// 1, 9, 3, which are field slots 12, 20, 13, 21, 15. If slot 20 is empty it is passed without
// using up the count, so 12, 13, 21 and 15 are marked.
void CGameBattleAnimation::markTargets(int slot)
{
    int64_t n = getKnockOutCount(slot);
    const int32_t* list = getKillList(slot);
    if (n <= 0 || !list) {
        return;
    }
    const bool right = isRightSlot(slot);
    // Unique monsters of the winning side cannot be felled, so the show agrees with the battle's
    // result. With m_isUserWin at 0 the right side may fell unique monsters and the left side may
    // not.
    const bool mayFellUnique = right ? m_isUserWin == 0 : m_isUserWin != 0;
    for (int i = 0; i < kKillListLength && n > 0; ++i) {
        const int code = list[i];
        if (code >= 0 && code < kSideFieldSlots) {
            const int k = right ? code : kSideFieldSlots + code;
            if (m_FieldMonster[k] != 0 && m_FieldFallen[k] == kStanding) {
                m_FieldFallen[k] = kMarked;
                --n;
            }
        } else if (code >= 100 && code < 100 + kSideUniqueSlots) {
            // Code 102 means slot 7 for a left attacker and slot 2 for a right one.
            const int u = right ? code - 100 : kSideUniqueSlots + code - 100;
            // A unique monster with a skill is spared until its turn has come, so its cut-in is
            // still shown. With the attacker on turn 3, one due on turn 5 is passed over;
            // attackers from turn 6 on may fell it.
            const bool waiting = m_UniqueSkillType[u] > 0 && m_UniqueTurn[u] > m_UniqueTurn[slot];
            if (mayFellUnique && m_UniqueIdx[u] != 0 && m_UniqueFallen[u] == kStanding && !waiting) {
                m_UniqueFallen[u] = kMarked;
                --n;
            }
        }
    }
}

void CGameBattleAnimation::flinchTargets(int slot)
{
    const bool skill = m_UniqueSkillType[slot] > 0;
    bool any = false;
    for (int u = 0; u < kUniqueSlots; ++u) {
        if (m_UniqueFallen[u] != kMarked) {
            continue;
        }
        if (CMonsterAnimation* player = getUniquePlayer(u)) {
            player->SetAnimationIndex(CMonsterAnimation::kAnimationHit);
        }
        addHitEffect(getUniqueWidget(u), true, isRightSlot(u), skill, 187);
        any = true;
    }
    for (int k = 0; k < kFieldSlots; ++k) {
        if (m_FieldFallen[k] != kMarked) {
            continue;
        }
        CWidget* widget = getFieldWidget(k);
        if (CNode* picture = widget ? widget->getNodeByTag(kFieldPictureTag) : nullptr) {
            // Stops the bobbing, which may have left the figure squashed, hence the scale back to
            // 1. It is not started again. A short red flash follows.
            picture->stopAllActions();
            picture->setScale(1.0f);
            picture->runAction(CSequence::create(CTintTo::create(0.01f, 255, 0, 0), CTintTo::create(0.2f, 255, 255, 255)));
        }
        addHitEffect(widget, false, k >= kSideFieldSlots, skill, 187);
        any = true;
    }
    if (any) {
        shakeBattlefield();
    }
}

// Turns the marked figures into fallen ones and throws them out to their own side. Returns whether
// anything fell, which decides between the shake and the miss mark. The states change even when a
// widget or player is missing, so the turn logic does not depend on the pictures.
bool CGameBattleAnimation::fellTargets(int slot)
{
    const bool skill = m_UniqueSkillType[slot] > 0;
    bool any = false;
    for (int u = 0; u < kUniqueSlots; ++u) {
        if (m_UniqueFallen[u] != kMarked) {
            continue;
        }
        m_UniqueFallen[u] = kFallen;
        any = true;
        const bool right = isRightSlot(u);
        if (CMonsterAnimation* player = getUniquePlayer(u)) {
            player->SetAnimationIndex(CMonsterAnimation::kAnimationHit);
            player->setAnchorPoint(right ? CPoint(0.2f, 1.0f) : CPoint(0.8f, 1.0f));
            // Flight time from 0.6 to 1.5 seconds, with a jump 50 to 199 high and a turn of 45 to
            // 134 degrees.
            const float t = 1.0f / static_cast<float>(lrand48() % 10 + 1) + 0.5f;
            const float h = static_cast<float>(lrand48() % 150 + 50);
            const long r = lrand48();
            const float turn = static_cast<float>(45 + r % 90);
            player->runAction(CSpawn::create(CJumpBy::create(t, CPoint(right ? 300 : -300, 0), h, 1),
                                             CRotateBy::create(t, right ? turn : -turn)));
        }
        addHitEffect(getUniqueWidget(u), true, right, skill, 119);
    }
    for (int k = 0; k < kFieldSlots; ++k) {
        if (m_FieldFallen[k] != kMarked) {
            continue;
        }
        m_FieldFallen[k] = kFallen;
        any = true;
        if (m_FieldMonster[k] == 0) {
            continue;
        }
        const bool right = k >= kSideFieldSlots;
        const float side = right ? 1.0f : -1.0f;
        const long r1 = lrand48();
        const long r2 = lrand48();
        const long r3 = lrand48();
        // Flight time from 0.37 to 1 second, over a distance of 1 to 300. Shadow and figure share
        // these values and the delay, so the shadow keeps under the figure as it flies.
        const float t = 0.7f / static_cast<float>(r1 % 10 + 1) + 0.3f;
        const float dist = static_cast<float>(r2 % 300 + 1);
        const float delay = 0.2f / static_cast<float>(r3 % 100 + 1);
        CWidget* widget = getFieldWidget(k);
        if (CNode* shadow = widget ? widget->getNodeByTag(kMonsterTag) : nullptr) {
            shadow->runAction(CSequence::create(CDelayTime::create(delay), CMoveBy::create(t, CPoint(side * dist, 0))));
        }
        if (CNode* picture = widget ? widget->getNodeByTag(kFieldPictureTag) : nullptr) {
            picture->stopAllActions();
            picture->setScale(1.0f);
            // The anchor moves from the feet to the middle so that the figure spins round its
            // centre. The shift of 15 and 25 below makes up for the jump that the new anchor would
            // cause.
            picture->setAnchorPoint(CPoint(0.5f, 0.5f));
            const CPoint& at = picture->getPosition();
            picture->setPosition(at.x + side * 15, at.y + 25);
            const float height = static_cast<float>(lrand48() % 150 + 100);
            const long ra = lrand48();
            const long rb = lrand48();
            // Up to two full turns plus 45 to 134 degrees, so the figure comes to rest tilted.
            const float turn = static_cast<float>(360 * (ra % 3) + 45 + rb % 90);
            picture->runAction(CSequence::create(
                CDelayTime::create(delay),
                CSpawn::create(CJumpBy::create(t, CPoint(side * dist, 0), height, 1),
                               CRotateBy::create(t, side * turn), CTintTo::create(t, 255, 0, 0))));
        }
        addHitEffect(widget, false, right, skill, 119);
    }
    return any;
}

// Puts a hit effect on the outer side of the struck figure. The sides given are those of the
// target, while isSkill belongs to the attacker. The effect reports its own end to releaseEffect,
// which takes it off again.
void CGameBattleAnimation::addHitEffect(CWidget* widget, bool isUnique, bool isRight, bool isSkill, uint8_t opacity)
{
    if (!widget) {
        return;
    }
    CEffectAnimation* effect = CEffectAnimation::create();
    if (!effect) {
        return;
    }
    effect->LoadAnimation(kEffectFile, isSkill ? 1 : 0, true, this, &CGameBattleAnimation::releaseEffect);
    effect->setFlipX(isRight);
    const float x = isRight ? 60.0f : -60.0f;
    effect->setPosition(x, isUnique ? 20.0f : 10.0f);
    effect->setOpacity(opacity);
    widget->addNode(effect, kEffectTag, kEffectTag);
}

void CGameBattleAnimation::releaseEffect(CRef* sender)
{
    auto* effect = dynamic_cast<CNode*>(sender);
    if (!effect) {
        return;
    }
    // The effect carries no slot number, so its widget is found by comparing parents, unique slots
    // first. Removing it by pointer takes exactly the effect that ended.
    for (int slot = 0; slot < kUniqueSlots; ++slot) {
        if (CWidget* widget = getUniqueWidget(slot); widget && effect->getParent() == widget) {
            widget->removeNode(effect);
            return;
        }
    }
    for (int slot = 0; slot < kFieldSlots; ++slot) {
        if (CWidget* widget = getFieldWidget(slot); widget && effect->getParent() == widget) {
            widget->removeNode(effect);
            return;
        }
    }
}

void CGameBattleAnimation::shakeBattlefield()
{
    if (!m_Layout) {
        return;
    }
    // The three moves add up to zero (10 - 20 + 10), so the battlefield ends where it began.
    m_Layout->runAction(CSequence::create(CMoveBy::create(0.01f, CPoint(10, 10)), CMoveBy::create(0.02f, CPoint(-20, -20)),
                                          CMoveBy::create(0.01f, CPoint(10, 10))));
}

void CGameBattleAnimation::showMiss(int attacker)
{
    const bool right = isRightSlot(attacker);
    // The mark appears on the side that was attacked: a miss from the right uses the left layout.
    CWidget* layout = right ? m_MissLeftLayout : m_MissRightLayout;
    if (!layout) {
        return;
    }
    if (CWidget* panel = layout->findWidget("Panel_20")) {
        panel->setOpacity(255);
    }
    const bool playing = CLayoutAnimationManager::getInstance()->playAnimation(
        layout, right ? kMissLeftKey : kMissRightKey, kMissAnimation, false, this,
        &CGameBattleAnimation::callbackAniMissFinished);
    if (!playing) {
        // Without its animation the mark shows until the next turn begins.
        scheduleOnce(&CGameBattleAnimation::cbMissWithoutAnimation, kNextTurnDelay);
    }
}

void CGameBattleAnimation::callbackAniMissFinished()
{
    CLayoutAnimationManager* animations = CLayoutAnimationManager::getInstance();
    animations->stopAnimation(kMissLeftKey, kMissAnimation);
    animations->stopAnimation(kMissRightKey, kMissAnimation);
    // Both sides are stopped and hidden, whichever one was showing, since the callback does not
    // say which it was.
    for (CWidget* layout : {m_MissLeftLayout, m_MissRightLayout}) {
        if (CWidget* panel = layout ? layout->findWidget("Panel_20") : nullptr) {
            panel->setOpacity(0);
        }
    }
}

void CGameBattleAnimation::setSoundSelector(CRef* sender)
{
    const int slot = m_AttackerSlot;
    CMonsterAnimation* attacker = getUniquePlayer(slot);
    if (!attacker || sender != attacker) {
        return;
    }
    // Tells which sound moment of the animation was reached; the tables are asked for moments 0 to
    // 5.
    const int moment = attacker->getSoundFrameIndex();
    if (moment < 0 || moment > 5) {
        return;
    }
    const int kind = m_UniqueMonster[slot];
    // Any animation other than the plain attack takes the skill's sounds.
    const int number = attacker->m_AnimationIndex == CMonsterAnimation::kAnimationAttack
                           ? CMonsterTable::getAttackSound(kind, moment)
                           : CMonsterTable::getSkillSound(kind, moment);
    CGameSound::playEFF(number, false);
}

// ---------------------------------------------------------------------------
// Next turn, finish, skip

bool CGameBattleAnimation::isSideStanding(bool isRight) const
{
    for (int u = isRight ? kSideUniqueSlots : 0; u < (isRight ? kUniqueSlots : kSideUniqueSlots); ++u) {
        if (m_UniqueIdx[u] > 0 && m_UniqueFallen[u] == kStanding) {
            return true;
        }
    }
    for (int k = isRight ? kSideFieldSlots : 0; k < (isRight ? kFieldSlots : kSideFieldSlots); ++k) {
        if (m_FieldMonster[k] > 0 && m_FieldFallen[k] == kStanding) {
            return true;
        }
    }
    return false;
}

void CGameBattleAnimation::cbSetNextTurn(float /*dt*/)
{
    if (m_isFinished) {
        return;
    }
    // With the opposing side down there is nobody left to strike, so the remaining turns are
    // dropped.
    if (!isSideStanding(!isRightSlot(m_AttackerSlot))) {
        scheduleOnce(&CGameBattleAnimation::callFinishCallback, kFinishDelay);
        return;
    }
    int slot = m_AttackerSlot;
    // Looks for the next attacker that has not fallen. With four turns, turn 2 just over and the
    // monster of turn 3 down, it goes on to turn 4. The turn grows on each pass, so the loop ends
    // at m_UniqueCount at the latest, and then the show finishes.
    do {
        const int turn = (slot >= 0 && slot < kUniqueSlots) ? m_UniqueTurn[slot] : m_UniqueCount;
        const int next = turn >= m_UniqueCount ? -1 : getSlotOfTurn(turn + 1);
        if (next < 0) {
            scheduleOnce(&CGameBattleAnimation::callFinishCallback, kFinishDelay);
            return;
        }
        slot = next;
        m_AttackerSlot = slot;
    } while (m_UniqueFallen[slot] != kStanding);
    startTurn(slot);
}

void CGameBattleAnimation::callFinishCallback(float /*dt*/)
{
    finishShow();
}

// The common end for the last turn, an empty line-up and a skip. The flag is set before the
// notification, so a callback that leads back here returns at once.
void CGameBattleAnimation::finishShow()
{
    if (m_isFinished) {
        return;
    }
    // One finish only: a skip during the last wait ends the wait too.
    m_isFinished = true;
    unschedule(&CGameBattleAnimation::callFinishCallback);
    unschedule(&CGameBattleAnimation::cbSetNextTurn);
    // The target may take the show off the screen during the notification; the holder keeps the
    // object alive until this method returns.
    CRefHolder<CGameBattleAnimation> keep(this);
    if (m_FinishTarget && m_FinishSelector) {
        CNotificationCenter::getInstance()->postNotification(getFinishNotificationName(), this);
    }
    playTownMusic();
}

void CGameBattleAnimation::cbSetEnableSkip(float /*dt*/) {}

void CGameBattleAnimation::cbOpeningWithoutAnimation(float /*dt*/)
{
    callbackOpenningFinished();
}

void CGameBattleAnimation::cbMissWithoutAnimation(float /*dt*/)
{
    callbackAniMissFinished();
}

// Ends the show early for users from level 20 on; below that a message is shown and the battle
// goes on. Without user data the tap does nothing.
void CGameBattleAnimation::menuCallbackSkip(CRef* /*sender*/)
{
    if (!m_isSkipEnabled || m_isFinished) {
        return;
    }
    CGameMain* main = mainScene();
    const CUserInfo* info = main ? main->m_UserInfo : nullptr;
    if (info && info->level > 19) {
        finishShow();
    } else if (main && info) {
        main->setOneTimeMessage(info->getText(66));
    }
}

// ---------------------------------------------------------------------------
// Per-frame opacity

void CGameBattleAnimation::draw()
{
    CFadeLayer::draw();
    if (CNode* cutin = getChildByTag(kCutinTag)) {
        if (auto* root = dynamic_cast<CWidget*>(cutin)) {
            for (const char* name : kCutinWidgets) {
                CWidget* widget = root->findWidget(name);
                if (!widget) {
                    continue;
                }
                // Must be read before the 0 is written. The running animation sets the opacity
                // anew for the next frame.
                const uint8_t opacity = widget->getOpacity();
                widget->setOpacity(0);
                for (int tag : {kCutinNodeTag, kCutinBoldTag}) {
                    if (CNode* node = widget->getNodeByTag(tag)) {
                        node->setOpacity(opacity);
                    }
                }
            }
        }
    }
    if (!m_Layout || !CLayoutAnimationManager::getInstance()->hasAnimation(kLayoutKey, kOpeningAnimation)) {
        return;
    }
    auto hand = [this](CWidget* widget, std::initializer_list<int> tags) {
        if (!widget) {
            return;
        }
        // After the opening nothing sets the widget's opacity again, so reading it would give the
        // 0 written here and the figures would vanish. From phase 1 on they get the full 255.
        const uint8_t opacity = m_ShowPhase == 0 ? widget->getOpacity() : 255;
        widget->setOpacity(0);
        for (int tag : tags) {
            if (CNode* node = widget->getNodeByTag(tag)) {
                node->setOpacity(opacity);
            }
        }
    };
    for (int slot = 0; slot < kUniqueSlots; ++slot) {
        hand(getUniqueWidget(slot), {kMonsterTag});
    }
    for (int k = 0; k < kFieldSlots; ++k) {
        // Shadow and figure fade together. Hit effects are not in the list and keep the opacity
        // that addHitEffect gave them.
        hand(getFieldWidget(k), {kMonsterTag, kFieldPictureTag});
    }
}
