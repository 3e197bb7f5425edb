// CGameQuest: the hunt window. It shows the player's leader monster on the
// left and the opponent on the right and plays the turns the server decided
// one by one: the attacker's attack, at each attack moment a hit effect, a
// damage number and a shake, then both HP gauges.
#include "hunting/CGameQuest.h"

#include "app/CGameApp.h"
#include "kit/CDrawNumberFont.h"
#include "kit/CEffectAnimation.h"
#include "kit/CGameSound.h"
#include "kit/CMonsterAnimation.h"
#include "kit/CMonsterTable.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CPopupWindow.h"
#include "main/CRunPosition.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/base/CClock.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CInstantActions.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CLayoutAnimationManager.h"
#include "platform/ui/CLayoutReader.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CTouchGroup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const kButtonSound = "sounds/EFF/button.mp3";
const char* const kErrorSound = "sounds/EFF/error.mp3";
// One file holds both hit effects: cbWindowDoItMonsterAttackPoint loads animation 1 for a critical
// turn and animation 0 for a plain one.
const char* const kEffectFile = "monster/critical.ans.lz";

// The back key on the hunt window: leave a lost hunt, else ask to leave,
// else switch the automatic attack off.
CWidget* chooseHuntButton(CGameMain* main, CTouchGroup* window)
{
    (void)main;
    CWidget* failure = window->getWidgetByName("hunt_failure");
    if (failure && failure->isVisible()) {
        return window->getWidgetByName("button_out");
    }
    // The back button is hidden behind a lock picture while an attack runs, so its visibility
    // tells whether leaving is possible right now. With automatic attack on and the button hidden,
    // the key falls through to button_auto_act.
    CWidget* back = window->getWidgetByName("button_back");
    if (back && back->isVisible()) {
        return back;
    }
    CGameQuest* quest = main ? main->m_GameQuest : nullptr;
    if (quest && quest->m_isAutoHunt) {
        return window->getWidgetByName("button_auto_act");
    }
    return nullptr;
}

// The registration runs as a side effect of initialising this constant, before any window exists.
// The chosen widget goes to touchEventDoIt as an ended touch, so the back key passes the same
// tutorial checks as a finger on that button.
const bool s_isHuntRowRegistered = CRunPosition::registerPopup(
    CGameQuest::kPositionHunt, CGameQuest::kHuntWindowTag, CRunPosition::CWidgetChooser(chooseHuntButton),
    [](CGameMain* main, CWidget* widget) {
        if (main->m_GameQuest) {
            main->m_GameQuest->touchEventDoIt(widget, CTouchEventType::ENDED);
        }
    });

// Changes touch handling and leaves visibility alone. A null group or an unknown name is ignored,
// so callers can run through a list of names without checking them.
void setTouchable(CTouchGroup* group, const char* name, bool touchable)
{
    if (CWidget* widget = group ? group->getWidgetByName(name) : nullptr) {
        widget->setTouchEnabled(touchable);
    }
}

std::string hpText(int64_t hp, int64_t max)
{
    return std::string(CUtility::getCommaNumber(hp)) + "/" + CUtility::getCommaNumber(max);
}

// A maximum of zero or less gives an empty gauge instead of a division by zero. 30 of 120 gives
// 0.25, which callers use directly as the gauge's x scale.
float ratio(int64_t value, int64_t max)
{
    return max > 0 ? static_cast<float>(value) / static_cast<float>(max) : 0.0f;
}

// The index is padded to two digits: grade 3 with index 7 gives monster/battle/n_3_07.ans.lz.
std::string animationFile(int imageGrade, int imageIndex)
{
    char file[64];
    std::snprintf(file, sizeof(file), "monster/battle/n_%d_%02d.ans.lz", imageGrade, imageIndex);
    return file;
}

// The fades change opacity and not visibility, so a hidden node can be given its blink once at
// opening and be shown or hidden later, as auto_glow is. One cycle takes 0.6 seconds.
void blink(CNode* node)
{
    if (node) {
        node->runAction(CRepeatForever::create(CSequence::create(CFadeOut::create(0.3f), CFadeIn::create(0.3f))));
    }
}

void playTownMusic()
{
    // Noon is the starting value, so the day music plays if the clock call leaves the hour unset.
    // Day covers hours 7 to 18 inclusive, which means up to 18:59.
    int hour = 12;
    CUtility::getLocalTime(nullptr, nullptr, nullptr, &hour, nullptr, nullptr);
    CGameSound::playBGM(hour >= 7 && hour <= 18 ? "sounds/BGM/default_day.mp3" : "sounds/BGM/default_night.mp3",
                        true);
}

} // namespace

// ---------------------------------------------------------------------------
// Helpers

CTouchGroup* CGameQuest::getHuntWindow() const
{
    // The window is looked up by tag at each call and not kept in a member, because timers and
    // animation callbacks can arrive after it has closed. They get null then, and have to check
    // for it.
    return CPopupWindow::getWindow(kHuntWindowTag);
}

// The monster is found through its holder widget and a fixed tag. The result is null when the
// window, the holder or the node is absent, and also when the tagged node is not a
// CMonsterAnimation.
CMonsterAnimation* CGameQuest::getMonster(bool opponent) const
{
    CTouchGroup* window = getHuntWindow();
    CWidget* holder = window ? window->getWidgetByName(opponent ? "mon_right" : "mon_left") : nullptr;
    return holder ? dynamic_cast<CMonsterAnimation*>(holder->getNodeByTag(kMonsterNodeTag)) : nullptr;
}

const CGameQuest::CFightTurn* CGameQuest::getPlayedTurn() const
{
    if (m_FightTurns.empty()) {
        return nullptr;
    }
    // m_TurnIndex names the next turn to play, so the last played one is a step lower. With three
    // turns, index 2 gives turn 1, index 0 gives turn 0 because of the floor at zero, and index 5
    // gives the last turn.
    const size_t turn = static_cast<size_t>(std::max(m_TurnIndex - 1, 0));
    return turn < m_FightTurns.size() ? &m_FightTurns[turn] : &m_FightTurns.back();
}

void CGameQuest::setPlayerHp(int hp)
{
    CTouchGroup* window = getHuntWindow();
    CWidgetSetter::setText(window, "hp_num", hpText(hp, m_HuntUserHpMax));
    if (CWidget* gauge = window ? window->getWidgetByName("hp_gage") : nullptr) {
        gauge->setScaleX(ratio(hp, m_HuntUserHpMax));
    }
}

// Slot 2 of m_FightTarget is the opponent's full HP. It serves as the maximum for both the text
// and the gauge, so m_FightTarget must describe the current opponent before this is called.
void CGameQuest::setOpponentHp(int hp)
{
    CTouchGroup* window = getHuntWindow();
    CWidgetSetter::setText(window, "nphp_num", hpText(hp, m_FightTarget[2]));
    if (CWidget* gauge = window ? window->getWidgetByName("hp_gage_np") : nullptr) {
        gauge->setScaleX(ratio(hp, m_FightTarget[2]));
    }
}

// Redraws the right side from m_FightTarget for a fresh opponent, which starts at full HP. Slot 1
// is the monster kind and slot 5 the star count. The player's HP is left alone, since it carries
// over between fights.
void CGameQuest::setOpponentPanel()
{
    CTouchGroup* window = getHuntWindow();
    setOpponentHp(m_FightTarget[2]);
    CWidgetSetter::setText(window, "attmy_num_np", CUtility::getCommaNumber(m_FightTarget[3]));
    CWidgetSetter::setText(window, "shdmy_num_np", CUtility::getCommaNumber(m_FightTarget[4]));
    if (auto* icon = window ? window->getWidgetByName<CImageView>("mon_npc") : nullptr) {
        icon->loadTexture(CMonsterTable::getIconFile(m_FightTarget[1]));
    }
    CWidgetSetter::setStars(window, "star_n%d", 5, m_FightTarget[5]);
}

// Puts a new idle monster into one side's holder and connects it to the turn logic. Position is
// relative to the holder. Returns null when the holder is absent or the node can't be created, so
// callers must be ready to run a fight without an animation.
CMonsterAnimation* CGameQuest::addFightMonster(bool opponent, int kind, const CPoint& position, const CPoint& attack)
{
    CTouchGroup* window = getHuntWindow();
    CWidget* holder = window ? window->getWidgetByName(opponent ? "mon_right" : "mon_left") : nullptr;
    if (!holder) {
        return nullptr;
    }
    // getMonster finds the monster by this tag, so the previous one has to go before the next is
    // added, or the lookup could return the old one.
    holder->removeNodeByTag(kMonsterNodeTag);
    holder->setOpacity(0);
    // The opponent's picture numbers are looked up from its kind, while the player's are already
    // stored in slots 5 and 6 of m_DelegateMonster.
    const int grade = opponent ? CMonsterTable::getImageGrade(kind) : m_DelegateMonster[5];
    const int index = opponent ? CMonsterTable::getImageIndex(kind) : m_DelegateMonster[6];
    CMonsterAnimation* monster = CMonsterAnimation::create();
    if (!monster) {
        return nullptr;
    }
    monster->LoadAnimation(animationFile(grade, index).c_str(), CMonsterAnimation::kAnimationIdle, true, false);
    monster->setPosition(position);
    monster->setFlipX(!opponent);
    monster->setPositionAttack(attack);
    // Both monsters report to the same three callbacks. That is why the attack point and attack
    // finished handlers compare the sender with the attacker of the current turn before they act.
    monster->setSoundSelector(this, &CGameQuest::cbWindowDoItMonsterSoundPoint);
    monster->setAttackSelector(this, &CGameQuest::cbWindowDoItMonsterAttackPoint);
    monster->setFinishSelector(this, &CGameQuest::cbWindowDoItMonsterAttackFinished);
    holder->addNode(monster, 0, kMonsterNodeTag);
    return monster;
}

// ---------------------------------------------------------------------------
// Opening

void CGameQuest::setWindowDoIt()
{
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return;
    }
    // Touch on the main screen stays off while the hunt runs. If the popup can't open it is given
    // back at once; otherwise cbCloseDoIt decides when it returns.
    main->setTouch(false);
    m_isAutoHunt = false;
    m_TurnIndex = 0;
    m_FightIndex = 0;
    // A slot with kind 0 counts as free when captures are recorded later, so leftovers from the
    // last hunt have to be cleared here.
    for (CObtained& slot : m_ObtainedMonsters) {
        slot = CObtained();
    }
    m_EmptyFights = 0;
    m_isLevelUp = false;
    m_isCaptured = false;
    CTouchGroup* window = CPopupWindow::open(kHuntPopup);
    if (!window) {
        main->setTouch(true);
        return;
    }
    const bool portuguese = CUtility::getCurrentLanguage() == 10;
    if (portuguese) {
        if (auto* failure = window->getWidgetByName<CImageView>("failure")) {
            failure->loadTexture("localization/portuguese/t_failure.png");
        }
    }
    CUserInfo* info = main->m_UserInfo;
    // In this tutorial step a pulsing ring is laid over the main screen, outside the hunt window.
    // An earlier ring is removed first so that two can't stack, and
    // cgWindowDoItSetEnableAttackButton hides it when the last fight begins.
    if (info && info->mission_idx == 5 && info->mission_step == 2) {
        main->removeChildByTag(kTutorialRingTag);
        if (CSprite* ring = CSprite::create("img/Common/tutorial_ring.png")) {
            ring->setAnchorPoint(CPoint(0.5f, 0.5f));
            // This is a screen blend: the result is source times (1 - destination) plus
            // destination. Half grey on half grey gives 0.75, so the ring brightens what lies
            // under it without running past white.
            ring->setBlendFunc(CBlendFunc{vcblend::ONE_MINUS_DST_COLOR, vcblend::ONE});
            ring->setPosition(320, window->getPositionY() + 76);
            ring->runAction(CRepeatForever::create(
                CSequence::create(CScaleTo::create(0.3f, 1.3f), CScaleTo::create(0.3f, 1.0f))));
            main->addChild(ring, kTutorialRingTag, kTutorialRingTag);
        }
    }
    const CStageRow* stage = getSelectedStage();
    CWidgetSetter::setText(window, "hunt_title", stage ? stage->title_name : "");
    CWidgetSetter::setText(window, "que_percent_num", "0");
    if (CWidget* gauge = window->getWidgetByName("que_exp_gage02")) {
        gauge->setScaleX(0);
    }
    for (const char* name : {"back_txt", "back_txt_0", "back_txt_lock", "back_txt_lock_0"}) {
        CWidgetSetter::setText(window, name, getUiText(4));
    }
    CWidgetSetter::setText(window, "out_txt", getUiText(8));
    CWidgetSetter::setText(window, "out_txt_0", getUiText(8));
    CWidgetSetter::setText(window, "revival_txt_0", getUiText(7));
    CWidgetSetter::setText(window, "fail_txt", getUiText(5));
    CWidgetSetter::setText(window, "close_txt", getUiText(6));
    CWidgetSetter::setText(window, "close_txt_0", getUiText(6));
    CWidgetSetter::setText(window, "jw_num", std::to_string(stage ? stage->request_energy : 0));
    CWidgetSetter::setText(window, "autoact_txt", getUiText(39));
    CWidgetSetter::setText(window, "auto_txt", getUiText(39));
    char name[32];
    for (int i = 1; i <= 13; ++i) {
        std::snprintf(name, sizeof(name), "get_mon_ic%02d", i);
        CWidgetSetter::setVisible(window, name, false);
    }
    for (const char* hidden : {"hunt_complete", "hunt_failure", "button_attack_lock", "button_back_lock",
                               "auto_glow"}) {
        CWidgetSetter::setVisible(window, hidden, false);
    }
    blink(window->getWidgetByName("auto_glow"));
    blink(window->getWidgetByName("att_icon_0"));
    CPopupWindow::wireButton(window, "button_attack", this, &CGameQuest::touchEventDoIt);
    CPopupWindow::wireButton(window, "button_auto", this, &CGameQuest::touchEventDoIt);
    CPopupWindow::wireButton(window, "button_back", this, &CGameQuest::touchEventDoIt);
    // button_auto_act takes the place of button_auto while automatic attack is on. The hunt starts
    // in manual mode, so this one begins hidden and disabled.
    if (CWidget* act = CPopupWindow::wireButton(window, "button_auto_act", this, &CGameQuest::touchEventDoIt)) {
        act->setVisible(false);
        act->setEnabled(false);
    }
    // These belong to the end of the hunt. cbWindowDoItSetFinished wires button_close after a win,
    // and button_revival and button_out after a loss.
    for (const char* dead : {"button_close", "button_revival", "button_out"}) {
        CWidgetSetter::setLive(window, dead, false);
    }

    // The player's side.
    setPlayerHp(m_HuntUserHp);
    CWidgetSetter::setText(window, "attmy_num", CUtility::getCommaNumber(m_DelegateMonster[3]));
    CWidgetSetter::setText(window, "shdmy_num", CUtility::getCommaNumber(m_DelegateMonster[4]));
    if (auto* icon = window->getWidgetByName<CImageView>("mon_me")) {
        char file[64];
        std::snprintf(file, sizeof(file), "monster/icon/n_%d_%02d.png", m_DelegateMonster[5], m_DelegateMonster[6]);
        icon->loadTexture(file);
    }
    CWidgetSetter::setStars(window, "star_%d", 5, m_DelegateMonster[1]);
    const CWidget* left = window->getWidgetByName("mon_left");
    const CWidget* right = window->getWidgetByName("mon_right");
    // The attack points are measured from each monster's own holder, so they need the distance
    // between the holders. With holders at x 100 and 500 the gap is 400: the player's point is
    // 345, which is 55 short of the right holder, and the opponent's is -405, which is 5 beyond
    // the left one.
    const float gap = left && right ? right->getPositionX() - left->getPositionX() : 0;
    addFightMonster(false, m_DelegateMonster[0], CPoint(0, 5), CPoint(gap - 55, 5));

    // The opponent's side.
    setOpponentPanel();
    addFightMonster(true, m_FightTarget[1], CPoint(20, 5), CPoint(-(gap + 5), 5));

    // The critical overlays.
    const char* const overlays[2] = {"uieditor/battle_crimiss/crimiss_l.json", "uieditor/battle_crimiss/crimiss_r.json"};
    const CPoint places[2] = {CPoint(-130, 120), CPoint(300, 120)};
    for (int side = 0; side < 2; ++side) {
        CWidget* layout = CLayoutReader::getInstance()->widgetFromJsonFile(overlays[side]);
        CTouchGroup* overlay = layout ? CTouchGroup::create() : nullptr;
        if (!overlay) {
            continue;
        }
        // The layout is the overlay's first widget. The attack code relies on this when it takes
        // the front of getWidgets() as the root for the critical animation.
        overlay->addWidget(layout);
        overlay->setPosition(places[side]);
        overlay->setTouchEnabled(false);
        // The panel stays transparent until a critical turn raises its opacity, and
        // callbackAniCritialFinished lowers it again.
        if (CWidget* panel = overlay->getWidgetByName("Panel_20")) {
            panel->setOpacity(0);
        }
        if (portuguese) {
            if (auto* image = overlay->getWidgetByName<CImageView>("ImageView_25")) {
                image->loadTexture("localization/portuguese/Critical.png");
            }
            if (auto* image = overlay->getWidgetByName<CImageView>("ImageView_26")) {
                image->loadTexture("localization/portuguese/Miss.png");
            }
        }
        // The window holds the overlays as children, and m_CriticalLeft and m_CriticalRight just
        // point at them. cbCloseDoIt therefore clears both pointers before it removes the popup.
        window->addChild(overlay, kCriticalZ);
        (side == 0 ? m_CriticalLeft : m_CriticalRight) = overlay;
    }

    // The last fight's warning.
    if (CSprite* warning = CSprite::create(portuguese ? "localization/portuguese/Warning_PERIGO.png"
                                                      : "img/Common/warning.png")) {
        warning->setPosition(320, 290);
        warning->setOpacity(0);
        // The warning waits invisible until setNewMonster brings in the last opponent.
        warning->setVisible(false);
        window->addChild(warning, 30000, kWarningTag);
    }

    CGameSound::preloadEFFAll();
    CGameSound::playBGM("sounds/BGM/battle_boss.mp3", true);
    // This has to come last, because the simulated press starts the first attack straight away and
    // needs both monsters, the buttons and the reset counters in place.
    if (getAutoPlay() >= 1) {
        setWindowDoItAutoPlay(0);
    }
}

// Presses button_auto through touchEventDoIt instead of setting m_isAutoHunt directly, so the
// glow, the button swap and the tutorial refusal all apply as they do to a finger.
void CGameQuest::setWindowDoItAutoPlay(float /*dt*/)
{
    if (CTouchGroup* window = getHuntWindow()) {
        touchEventDoIt(window->getWidgetByName("button_auto"), CTouchEventType::ENDED);
    }
}

// Brings in the next opponent. It expects m_FightTarget to hold the new monster and m_FightIndex
// to have advanced already. The attack button stays locked until the slide is over, or the first
// attack is scheduled when automatic attack is on.
void CGameQuest::setNewMonster()
{
    CTouchGroup* window = getHuntWindow();
    if (!window) {
        return;
    }
    setOpponentPanel();
    const CWidget* left = window->getWidgetByName("mon_left");
    const CWidget* right = window->getWidgetByName("mon_right");
    const float gap = left && right ? right->getPositionX() - left->getPositionX() : 0;
    // The monster starts 200 to the right of its usual place, and the slide takes it from 220 to
    // 20. Its attack point is moved by the same 200, so the distance between the two stays as in
    // the opening: with a gap of 400, both 20 to -405 and 220 to -205 are 425.
    CMonsterAnimation* monster = addFightMonster(true, m_FightTarget[1], CPoint(220, 5), CPoint(-(gap - 195), 5));
    // m_FightIndex counts from zero, so in a hunt of five monsters the last fight has index 4. The
    // sum is done in 64 bits so that adding one can't overflow.
    const bool last = int64_t{m_FightIndex} + 1 == m_QuestMonsterCount;
    if (last) {
        if (CNode* warning = window->getChildByTag(kWarningTag)) {
            warning->setVisible(true);
            warning->runAction(CSequence::create(CFadeIn::create(0.4f), CFadeOut::create(0.4f), CFadeIn::create(0.4f),
                                                 CFadeOut::create(0.4f)));
        }
        CGameSound::playEFF("sounds/EFF/warning.mp3");
    }
    CFiniteTimeAction* slide = CMoveBy::create(0.3f, CPoint(-200, 0));
    std::vector<CFiniteTimeAction*> steps;
    if (last) {
        // The four fades of the warning take 1.6 seconds, so a wait of 2.1 lets the warning end
        // before the monster appears.
        steps.push_back(CDelayTime::create(2.1f));
    }
    steps.push_back(slide);
    if (m_isAutoHunt) {
        cgWindowDoItSetDisableAttackButton();
        // The attack has to start after the slide. For the last monster that ends at 2.1 + 0.3 =
        // 2.4 seconds and the attack comes at 2.6; for others it ends at 0.3 and the attack comes
        // at 1.0.
        scheduleOnce(&CGameQuest::setDoItAttack, last ? 2.6f : 1.0f);
    } else {
        cgWindowDoItSetDisableAttackButton();
        steps.push_back(CCallFunc::create(this, &CGameQuest::cgWindowDoItSetEnableAttackButton));
    }
    if (monster) {
        monster->runAction(CSequence::createWithArray(steps));
    } else if (!m_isAutoHunt) {
        // Without a monster no node runs the sequence and its closing callback, so a timer unlocks
        // the button at the moment the slide would have ended. Otherwise a manual hunt would stay
        // locked.
        scheduleOnce(&CGameQuest::cbEnableAttackButton, last ? 2.4f : 0.3f);
    }
}

void CGameQuest::cbEnableAttackButton(float /*dt*/)
{
    cgWindowDoItSetEnableAttackButton();
}

// ---------------------------------------------------------------------------
// One attack

void CGameQuest::setDoItAttack(float /*dt*/)
{
    // Turns alternate from zero: even ones are the player's attacks and odd ones the opponent's.
    // The callbacks repeat this test on m_AttackTurn.
    const bool opponentAttacks = m_TurnIndex % 2 == 1;
    CMonsterAnimation* attacker = getMonster(opponentAttacks);
    // m_AttackTurn pins the turn being shown, while m_TurnIndex moves on when the attack finishes.
    // The hit, sound and finish callbacks read the pinned value.
    m_AttackTurn = m_TurnIndex;
    m_HitIndex = 0;
    std::fill(std::begin(m_HitDamages), std::end(m_HitDamages), 0);
    int animation = CMonsterAnimation::kAnimationAttack;
    // An attack on the item box has no entry in m_FightTurns, so it skips the range check, the
    // critical choice and the damage split. Its hit damages stay at zero.
    if (!m_isItemBoxTurn) {
        // Turns past the list are never played.
        if (m_TurnIndex < 0 || m_TurnIndex >= static_cast<int>(m_FightTurns.size())) {
            return;
        }
        // The critical attack is the animation directly after the plain one, so adding 1 selects
        // it.
        animation += m_FightTurns[static_cast<size_t>(m_TurnIndex)].is_critical == 1 ? 1 : 0;
    }
    int moments = 0;
    if (attacker) {
        attacker->getAttackFrame(animation, &moments);
    }
    m_isFallbackAttack = moments < 1;
    // The damage splits over at most the table's eight moments; an
    // animation with more ends the attack at its eighth.
    m_HitCount = m_isFallbackAttack ? 1 : std::min(moments, static_cast<int>(kMaxHits));
    if (!m_isItemBoxTurn) {
        splitHitDamage(m_FightTurns[static_cast<size_t>(m_TurnIndex)].damage, m_HitCount, m_HitDamages);
    }
    if (attacker) {
        // The hit count, the damage shares and the fallback flag have to be ready before this
        // starts the animation, because its callbacks read them.
        attacker->SetAnimationIndex(animation);
    }
    if (m_isFallbackAttack) {
        scheduleOnce(&CGameQuest::cbFallbackAttackPoint, 0.3f);
    }
}

void CGameQuest::cbFallbackAttackPoint(float /*dt*/)
{
    cbWindowDoItMonsterAttackPoint(nullptr);
    scheduleOnce(&CGameQuest::cbFallbackAttackFinished, 0.3f);
}

void CGameQuest::cbFallbackAttackFinished(float /*dt*/)
{
    // The flag is cleared after the hit and not before it, since cbWindowDoItMonsterAttackPoint
    // accepts a null sender just while it is set.
    m_isFallbackAttack = false;
    cbWindowDoItMonsterAttackFinished(nullptr);
}

// Handles one hit moment of the running attack. It shows the effect and the defender's reaction,
// counts the hit and draws its share of the damage. The last hit of a deciding turn also sends the
// loser off and leads to cbWindowDoItSetFinished. The HP gauges are untouched here; they change
// when the attack finishes.
void CGameQuest::cbWindowDoItMonsterAttackPoint(CRef* sender)
{
    const bool opponentAttacks = m_AttackTurn % 2 == 1;
    CMonsterAnimation* attacker = getMonster(opponentAttacks);
    // Only the attacker's moments count (a sender of null is the stand-in
    // moment of an attack without an animation).
    if (sender ? sender != attacker : !m_isFallbackAttack) {
        return;
    }
    // Moments beyond the number of damage shares are dropped, so an animation with ten moments
    // shows eight hits.
    if (m_HitIndex >= m_HitCount) {
        return;
    }
    CTouchGroup* window = getHuntWindow();
    CMonsterAnimation* defender = getMonster(!opponentAttacks);
    const CFightTurn* turn = m_AttackTurn >= 0 && m_AttackTurn < static_cast<int>(m_FightTurns.size())
                                 ? &m_FightTurns[static_cast<size_t>(m_AttackTurn)]
                                 : nullptr;
    if (!m_isItemBoxTurn && window && turn) {
        CWidget* holder = window->getWidgetByName(opponentAttacks ? "mon_left" : "mon_right");
        CEffectAnimation* effect = holder ? CEffectAnimation::create() : nullptr;
        if (effect) {
            effect->LoadAnimation(kEffectFile, turn->is_critical == 1 ? 1 : 0, true, this,
                                  &CGameQuest::cbWindowDoItReleaseEffect);
            effect->setPosition(opponentAttacks ? CPoint(-25, 1) : CPoint(5, 1));
            holder->addNode(effect, 12);
        }
        if (defender) {
            defender->SetAnimationIndex(CMonsterAnimation::kAnimationHit);
        }
    }
    // From here on m_HitIndex counts from one: it is 1 on the first hit and equals m_HitCount on
    // the last. Array access below therefore subtracts one.
    m_HitIndex += 1;
    if (m_isItemBoxTurn) {
        // The box opens on the last hit, however many the attack has. Returning afterwards keeps
        // the damage number, the shake and the win logic out of an item box turn.
        if (m_HitIndex == m_HitCount) {
            CTouchGroup* box = window ? window->getChildByTag<CTouchGroup>(kItemBoxTag) : nullptr;
            CWidget* root = box && !box->getWidgets().empty() ? box->getWidgets().front() : nullptr;
            CLayoutAnimationManager::getInstance()->playAnimation(root, "quest_itembox.json", "Animation03", false,
                                                                  this, &CGameQuest::cbNewItemBoxFadeOutFinished);
            scheduleOnce(&CGameQuest::cbNewItemBoxCountStart, 1.3f);
        }
        return;
    }
    if (!window || !turn) {
        return;
    }
    // A winner above zero marks the turn that ends the fight. Waiting for the last hit keeps the
    // loser in place until all damage has been shown. The end callback then comes after 0.3 + 0.3
    // + 0.7 = 1.3 seconds.
    if (m_HitIndex == m_HitCount && turn->winner > 0 && defender) {
        CFiniteTimeAction* end = CCallFuncN::create(this, &CGameQuest::cbWindowDoItSetFinished);
        if (!opponentAttacks) {
            defender->runAction(CSequence::create(CDelayTime::create(0.3f), CMoveBy::create(0.3f, CPoint(200, 0)),
                                                  CDelayTime::create(0.7f), end));
            // The remainders 0, 1 and 2 count as a capture, which is about three in ten. The
            // result is kept in a member because cbWindowDoItSetFinished needs it 1.3 seconds
            // later to place the icon.
            m_isMonsterObtained = lrand48() % 10 <= 2;
            // The last fight gets no capture picture here, even on a successful roll.
            if (m_isMonsterObtained && int64_t{m_FightIndex} + 1 < m_QuestMonsterCount) {
                const bool portuguese = CUtility::getCurrentLanguage() == 10;
                if (CSprite* capture = CSprite::create(portuguese ? "localization/portuguese/Capture.png"
                                                                  : "img/Common/capture.png")) {
                    capture->setPosition(530, 300);
                    capture->setScale(0.3f);
                    capture->setOpacity(0);
                    capture->runAction(CSequence::create(
                        CSpawn::create(CScaleTo::create(0.7f, 1.0f), CRotateBy::create(0.7f, 720),
                                       CFadeIn::create(0.7f)),
                        CDelayTime::create(0.5f), CFadeOut::create(0.3f),
                        CCallFuncN::create(this, &CGameQuest::cbCaptureSpriteActionFinished)));
                    window->addChild(capture, kCaptureSpriteTag, kCaptureSpriteTag);
                }
            } else if (!m_isMonsterObtained) {
                // Counts wins without a capture. cbWindowDoItSetFinished subtracts them from the
                // fights done to find the next free icon place.
                m_EmptyFights += 1;
            }
        } else {
            CMonsterAnimation* player = getMonster(false);
            // When the opponent attacks, the loser is the player's monster, so the exit is
            // mirrored: it moves 200 to the left.
            if (player) {
                player->runAction(CSequence::create(CDelayTime::create(0.3f),
                                                    CMoveBy::create(0.3f, CPoint(-200, 0)),
                                                    CDelayTime::create(0.7f), end));
            }
        }
    }

    // The damage number.
    if (CDrawNumberFont* number = CDrawNumberFont::create()) {
        number->LoadingImage(6);
        // m_HitIndex is at least 1 here, so the third hit reads element 2. The upper bound keeps
        // the index inside the table of kMaxHits shares.
        const int hit = m_HitDamages[std::min(m_HitIndex, static_cast<int>(kMaxHits)) - 1];
        number->setNumber(hit, false);
        number->setPosition(opponentAttacks ? CPoint(110, 350) : CPoint(540, 350));
        number->runAction(CSpawn::create(CScaleTo::create(0.1f, 0.5f), CMoveBy::create(0.3f, CPoint(0, 30)),
                                         CFadeOut::create(0.3f)));
        // A second action runs beside the fade and removes the number at 0.4 seconds, just after
        // the fade has ended at 0.3.
        number->runAction(CSequence::create(CDelayTime::create(0.4f),
                                            CCallFuncN::create(this, &CGameQuest::cbWindowDoItReleaseNumber)));
        window->addChild(number, kHitNumberTag, kHitNumberTag);
    }

    // The critical overlay on the defender's side, on the first moment.
    if (m_HitIndex == 1 && turn->is_critical == 1) {
        CTouchGroup* overlay = opponentAttacks ? m_CriticalLeft : m_CriticalRight;
        if (overlay) {
            if (CWidget* panel = overlay->getWidgetByName("Panel_20")) {
                panel->setOpacity(255);
            }
            CWidget* root = overlay->getWidgets().empty() ? nullptr : overlay->getWidgets().front();
            CLayoutAnimationManager::getInstance()->playAnimation(
                root, opponentAttacks ? "crimiss_l.json" : "crimiss_r.json", "Animation0", false, this,
                &CGameQuest::callbackAniCritialFinished);
        }
    }

    // The shake.
    if (CWidget* panel = window->getWidgetByName("Panel_20")) {
        // The three moves add up to zero, +10 - 20 + 10, so the panel ends where it began. Because
        // they are relative, shakes that overlap in a quick series of hits don't leave it
        // displaced.
        panel->runAction(CSequence::create(CMoveBy::create(0.01f, CPoint(10, 10)),
                                           CMoveBy::create(0.02f, CPoint(-20, -20)),
                                           CMoveBy::create(0.01f, CPoint(10, 10))));
    }
}

void CGameQuest::cbWindowDoItMonsterSoundPoint(CRef* sender)
{
    auto* monster = dynamic_cast<CMonsterAnimation*>(sender);
    if (!monster) {
        return;
    }
    const int moment = monster->getSoundFrameIndex();
    // A moment outside 0 to 5 is ignored, which keeps the index passed to the sound tables within
    // six entries.
    if (moment < 0 || moment > 5) {
        return;
    }
    // The side comes from the turn being shown, not from the sender, and selects whose kind is
    // used. The sender's current animation then picks the table: the plain attack has its own, and
    // any other animation uses the skill sounds.
    const bool opponentAttacks = m_AttackTurn % 2 == 1;
    const int kind = opponentAttacks ? m_FightTarget[1] : m_DelegateMonster[0];
    const int number = monster->m_AnimationIndex == CMonsterAnimation::kAnimationAttack
                           ? CMonsterTable::getAttackSound(kind, moment)
                           : CMonsterTable::getSkillSound(kind, moment);
    if (number > 0) {
        CGameSound::playEFF(number, false);
    }
}

// Completes a turn: it moves m_TurnIndex on, shows the HP after the turn, and then schedules the
// next attack or unlocks the button. In a deciding turn it stops after the HP, since the exit
// movement started by the last hit leads on to the end of the fight.
void CGameQuest::cbWindowDoItMonsterAttackFinished(CRef* sender)
{
    if (m_isItemBoxTurn) {
        return;
    }
    const bool opponentAttacks = m_AttackTurn % 2 == 1;
    if (sender && sender != getMonster(opponentAttacks)) {
        return;
    }
    // Moving m_TurnIndex on below makes it differ from m_AttackTurn, so a second finish report for
    // the same turn is dropped here instead of skipping a turn.
    if (m_AttackTurn < 0 || m_AttackTurn >= static_cast<int>(m_FightTurns.size()) || m_TurnIndex != m_AttackTurn) {
        return;
    }
    m_TurnIndex += 1;
    const CFightTurn& turn = m_FightTurns[static_cast<size_t>(m_AttackTurn)];
    // Both values are taken from the turn as given, not worked out from the damage numbers shown,
    // so the gauges end each turn at the decided HP.
    setPlayerHp(turn.user_hp);
    setOpponentHp(turn.target_hp);
    CGameMain* main = CGameMain::getInstance();
    if (main && main->m_UserInfo) {
        // The player's HP is copied to the user data after each turn, so the main frame shows the
        // same value as the hunt window and the loss carries on after the hunt.
        main->m_UserInfo->hp = turn.user_hp;
        main->updateFrameUserInfo();
    }
    if (turn.winner != 0) {
        return;
    }
    // The opponent's attack follows by itself. After turn 0 the index is 1 and the next attack is
    // scheduled; after turn 1 it is 2, which is the player's turn, so the button is unlocked
    // unless automatic attack is on.
    if (m_isAutoHunt || m_TurnIndex % 2 == 1) {
        cgWindowDoItSetDisableAttackButton();
        scheduleOnce(&CGameQuest::setDoItAttack, 0.7f);
    } else {
        cgWindowDoItSetEnableAttackButton();
    }
}

void CGameQuest::cbWindowDoItReleaseEffect(CRef* sender)
{
    if (auto* effect = dynamic_cast<CNode*>(sender)) {
        effect->removeFromParent();
    }
}

void CGameQuest::cbWindowDoItReleaseNumber(CNode* node)
{
    if (node) {
        node->removeFromParent();
    }
}

void CGameQuest::cbCaptureSpriteActionFinished(CNode* node)
{
    if (node) {
        node->removeFromParent();
    }
}

// The callback doesn't tell which side has finished, so both animations are stopped and both
// panels made transparent again.
void CGameQuest::callbackAniCritialFinished()
{
    CLayoutAnimationManager* animations = CLayoutAnimationManager::getInstance();
    animations->stopAnimation("crimiss_l.json", "Animation0");
    animations->stopAnimation("crimiss_r.json", "Animation0");
    for (CTouchGroup* overlay : {m_CriticalLeft, m_CriticalRight}) {
        if (CWidget* panel = overlay ? overlay->getWidgetByName("Panel_20") : nullptr) {
            panel->setOpacity(0);
        }
    }
}

// ---------------------------------------------------------------------------
// The end of a fight

void CGameQuest::cbWindowDoItSetFinished(CNode* /*node*/)
{
    CTouchGroup* window = getHuntWindow();
    if (!window || m_FightTurns.empty()) {
        return;
    }
    // The last turn in the list decides the fight. A winner of 1 is the player, and any other
    // value takes the loss path at the end.
    const CFightTurn& last = m_FightTurns.back();
    if (last.winner == 1) {
        if (CWidget* right = window->getWidgetByName("mon_right")) {
            right->removeNodeByTag(kMonsterNodeTag);
        }
        const int64_t count = m_QuestMonsterCount;
        // m_FightIndex still names the fight just won, so one is added to count it. After the
        // first win of five monsters, done is 1 and the gauge stands at 0.2.
        const int64_t done = int64_t{m_FightIndex} + 1;
        CWidgetSetter::setText(window, "que_percent_num", std::to_string(getHuntPercent(done, count)));
        if (CWidget* gauge = window->getWidgetByName("que_exp_gage02")) {
            gauge->setScaleX(count > 0 ? ratio(done, count) : 1.0f);
        }
        const CStageRow* stage = getSelectedStage();
        const int title = stage ? stage->title_idx : 0;
        if (done < count) {
            if (m_isMonsterObtained) {
                // The window has icons 1 .. 13; a place outside them shows none.
                const int place = static_cast<int>(std::clamp<int64_t>(done - m_EmptyFights, 0, 14));
                char name[32];
                std::snprintf(name, sizeof(name), "get_mon_ic%02d", place);
                if (auto* icon = place >= 1 && place <= 13 ? window->getWidgetByName<CImageView>(name) : nullptr) {
                    icon->loadTexture(CMonsterTable::getIconFile(m_FightTarget[1]));
                    // The scale from the layout is read before setScale overwrites it, because the
                    // shrinking action has to end at that value. The icon then drops from five
                    // times its size while it fades in.
                    const float scaleX = icon->getScaleX();
                    const float scaleY = icon->getScaleY();
                    icon->setVisible(true);
                    icon->setScale(5.0f);
                    icon->setOpacity(0);
                    icon->runAction(CSpawn::create(CScaleTo::create(0.1f, scaleX, scaleY), CFadeIn::create(0.1f)));
                }
                // Kinds fill the slots from the front, so a free slot is reached after the used
                // ones before it have failed to match. A repeated kind raises its own count and
                // the break stops it from taking a second slot.
                for (CObtained& slot : m_ObtainedMonsters) {
                    if (slot.kind == m_FightTarget[1] || slot.kind == 0) {
                        slot.kind = m_FightTarget[1];
                        slot.count += 1;
                        break;
                    }
                }
            }
            const int won = m_FightIndex;
            // The index moves on and the turn restarts before the requests go out, so the server
            // is asked for the next fight and not for the one just won.
            m_FightIndex += 1;
            m_TurnIndex = 0;
            CGameApp* app = CGameApp::getInstance();
            CNetworkManager* net = app ? app->m_NetworkManager : nullptr;
            // An item box comes about one time in ten, and not directly before the last fight.
            // With five monsters, winning index 3 gives 3 + 2 = 5 and goes straight on, while
            // winning index 2 gives 4 and can bring a box.
            if (int64_t{won} + 2 >= count || lrand48() % 10 != 0) {
                m_isItemBoxTurn = false;
                if (net) {
                    net->RequestQuestDoGetInfo(m_AreaIndex, title, m_FightIndex, -1, -1);
                }
            } else {
                // While this flag is set, an attack hits the box: setDoItAttack skips the turn
                // list and the finish callback leaves turns and HP alone.
                m_isItemBoxTurn = true;
                if (net) {
                    net->RequestQuestSaveItemBox(m_AreaIndex, title);
                }
            }
            return;
        }
        // After the final win the fight controls stop taking touches, so nothing can start another
        // attack while the results are shown.
        for (const char* name : {"button_auto", "button_auto_act", "button_back", "button_attack"}) {
            setTouchable(window, name, false);
        }
        CPopupWindow::wireButton(window, "button_close", this, &CGameQuest::touchEventDoIt);
        char name[32];
        // Widget names count from 1 and slots from 0. An unused slot hides its icon, its number
        // and the number's background together, so no placeholder is left in the results.
        for (int i = 1; i <= kObtainedSlots; ++i) {
            const CObtained& slot = m_ObtainedMonsters[i - 1];
            if (slot.kind < 1) {
                for (const char* format : {"gmon%d", "gmon%d_num", "num_bgbg%d"}) {
                    std::snprintf(name, sizeof(name), format, i);
                    CWidgetSetter::setVisible(window, name, false);
                }
                continue;
            }
            std::snprintf(name, sizeof(name), "gmon%d", i);
            if (auto* icon = window->getWidgetByName<CImageView>(name)) {
                icon->loadTexture(CMonsterTable::getIconFile(slot.kind));
            }
            std::snprintf(name, sizeof(name), "gmon%d_num", i);
            CWidgetSetter::setText(window, name, CUtility::getCommaNumber(slot.count));
        }
        checkMonsterCapture();
        return;
    }
    for (const char* name : {"button_auto", "button_auto_act", "button_back", "button_attack"}) {
        setTouchable(window, name, false);
    }
    // This picture is also the state chooseHuntButton tests first: once it is visible, the back
    // key presses button_out.
    CWidgetSetter::setVisible(window, "hunt_failure", true);
    CPopupWindow::wireButton(window, "button_revival", this, &CGameQuest::touchEventDoIt);
    CPopupWindow::wireButton(window, "button_out", this, &CGameQuest::touchEventDoIt);
}

// ---------------------------------------------------------------------------
// The attack button and the window's buttons

void CGameQuest::cgWindowDoItSetDisableAttackButton()
{
    // The lock picture is more than decoration. touchEventDoIt reads the visibility of
    // button_attack_lock to learn whether an attack is running or pending, so locking and
    // unlocking should go through this pair of methods.
    CTouchGroup* window = getHuntWindow();
    CWidgetSetter::setVisible(window, "button_attack_lock", true);
    CWidgetSetter::setVisible(window, "button_back_lock", true);
    CWidgetSetter::setLive(window, "button_attack", false);
    CWidgetSetter::setLive(window, "button_back", false);
}

void CGameQuest::cgWindowDoItSetEnableAttackButton()
{
    CTouchGroup* window = getHuntWindow();
    CWidgetSetter::setVisible(window, "button_attack_lock", false);
    CWidgetSetter::setVisible(window, "button_back_lock", false);
    CWidgetSetter::setLive(window, "button_attack", true);
    CWidgetSetter::setLive(window, "button_back", true);
    CGameMain* main = CGameMain::getInstance();
    CUserInfo* info = main ? main->m_UserInfo : nullptr;
    // The tutorial step ends when the player may first attack in the last fight. Changing
    // mission_idx at once makes the condition false for later calls, so the request goes out once.
    if (info && info->mission_idx == 5 && info->mission_step == 2 &&
        m_QuestMonsterCount == int64_t{m_FightIndex} + 1) {
        info->mission_idx = 6;
        info->mission_step = 0;
        if (CGameApp* app = CGameApp::getInstance(); app && app->m_NetworkManager) {
            app->m_NetworkManager->RequestMissionSetSpeech(6);
        }
        // main can't be null here, because info was read from it.
        if (CNode* ring = main->getChildByTag(kTutorialRingTag)) {
            ring->setVisible(false);
        }
    }
}

void CGameQuest::touchEventDoIt(CRef* sender, CTouchEventType type)
{
    CGameMain* main = CGameMain::getInstance();
    if (main) {
        // Activity is noted for touches of any type, before the filter below lets through just the
        // ended ones.
        main->m_LastActivityTime = CClock::now();
    }
    auto* widget = dynamic_cast<CWidget*>(sender);
    if (!widget || !main || type != CTouchEventType::ENDED) {
        return;
    }
    const std::string name = widget->getName();
    CTouchGroup* window = getHuntWindow();
    CUserInfo* info = main->m_UserInfo;
    // Automatic attack and leaving are refused during the tutorial fight. Mission 6 is included
    // because cgWindowDoItSetEnableAttackButton switches to it when the last fight starts, and the
    // refusal has to hold until that fight is over.
    if ((name == "button_auto" || name == "button_auto_act" || name == "button_back") && info &&
        ((info->mission_idx == 5 && info->mission_step == 2) || info->mission_idx == 6)) {
        CGameSound::playEFF(kErrorSound);
        main->setOneTimeMessage(info->getText(3));
        return;
    }
    if (name == "button_attack") {
        // Locking before the attack starts keeps a second quick tap from starting the same turn
        // again.
        cgWindowDoItSetDisableAttackButton();
        setDoItAttack(0);
    } else if (name == "button_auto") {
        CGameSound::playEFF(kButtonSound);
        m_isAutoHunt = true;
        CWidgetSetter::setVisible(window, "auto_glow", true);
        CWidgetSetter::setLive(window, "button_auto_act", true);
        CWidgetSetter::setLive(window, "button_auto", false);
        CWidget* lock = window ? window->getWidgetByName("button_attack_lock") : nullptr;
        // If no attack is running, one starts now. If the lock is visible, the running attack's
        // finish callback sees m_isAutoHunt and schedules the next one, so starting here would
        // play a turn twice.
        if (!lock || !lock->isVisible()) {
            cgWindowDoItSetDisableAttackButton();
            setDoItAttack(0);
        }
    } else if (name == "button_auto_act") {
        CGameSound::playEFF(kButtonSound);
        // An attack already scheduled still plays after this. Its finish callback then finds the
        // flag cleared and unlocks the button at the player's next turn.
        m_isAutoHunt = false;
        CWidgetSetter::setVisible(window, "auto_glow", false);
        CWidgetSetter::setLive(window, "button_auto_act", false);
        CWidgetSetter::setLive(window, "button_auto", true);
        // Taking over by hand also switches off automatic play of further hunts, and the message
        // tells the player so.
        if (getAutoPlay() >= 1) {
            setAutoPlay(false, true);
            main->setOneTimeMessage(getUiText(52));
        }
    } else if (name == "button_back") {
        CGameSound::playEFF(kButtonSound);
        setWindowExitConfirm();
    } else if (name == "button_close" || name == "button_out") {
        setCloseDoIt();
    } else if (name == "button_revival") {
        setWindowRevival();
    }
}

// ---------------------------------------------------------------------------
// Closing

void CGameQuest::setCloseDoIt()
{
    // A scheduled attack must not fire while the window is closing. The rest of the closing waits
    // in cbCloseDoIt, which is passed on as the popup's callback.
    unschedule(&CGameQuest::setDoItAttack);
    CPopupWindow::close(kHuntPopup, this, &CGameQuest::cbCloseDoIt);
}

void CGameQuest::cbCloseDoIt(CNode* /*node*/, void* /*data*/)
{
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return;
    }
    // The overlays go away with the popup, so the pointers are cleared first to keep later
    // callbacks from using them.
    m_CriticalLeft = nullptr;
    m_CriticalRight = nullptr;
    CPopupWindow::remove(kHuntPopup);
    main->setRunPosition(kPositionList, 0);
    CGameSound::unloadEFFAll();
    playTownMusic();
    // Exactly one follow-up is chosen, with a level-up first and then a changed list. Touch is
    // given back here just when neither applies and automatic play is off. With automatic play on
    // it stays locked, the list scrolls to the next row, and the next hunt is due in half a
    // second.
    if (m_isLevelUp) {
        setWindowLevelUp();
    } else if (m_isListChanged) {
        if (CGameApp* app = CGameApp::getInstance(); app && app->m_NetworkManager) {
            app->m_NetworkManager->RequestQuestGetList(m_AreaIndex, false, true);
        }
    } else if (getAutoPlay() < 1) {
        main->setTouch(true);
    } else {
        scheduleOnce(&CGameQuest::cbAutoHuntingNextPlay, 0.5f);
        scrollToNextRow();
    }
}
