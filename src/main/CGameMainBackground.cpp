// The town: its build and release, weather and wind, the monsters walking in
// it, the bubbles and marks, and the building buttons.
#include "main/CGameMainBackground.h"

#include "app/CGameApp.h"
#include "app/CGateBridge.h"
#include "platform/base/CClock.h"
#include "kit/CDrawNumberFont.h"
#include "kit/CGameSound.h"
#include "kit/CMonsterAnimation.h"
#include "kit/CMonsterTable.h"
#include "kit/CUtility.h"
#include "main/CFrameNavigator.h"
#include "main/CGameMain.h"
#include "main/CRunPosition.h"
#include "main/CTutorial.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/particles/CParticleFire.h"
#include "platform/particles/CParticleGalaxy.h"
#include "platform/particles/CParticleRain.h"
#include "platform/particles/CParticleSystem.h"
#include "platform/scene/CInstantActions.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CLayoutAnimationManager.h"
#include "platform/ui/CLayoutReader.h"
#include "platform/ui/CLoadingBar.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CTouchGroup.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Runs the town screen as a layer that is built when switched on and torn down when switched off.
// init and setAnimation call loadResources, which reads the player record held by CGameMain,
// creates the layout, particles, fog, marks and monsters, and then applies the stored weather.
// Parts are found again by tag, which lets the add methods skip what exists and lets
// unloadResources remove it. setWeather updates the record and passes the result to setWind, which
// adjusts the particles already on stage. Presses enter through touchEvent, pass the tutorial
// gate, and either open a bubble or send a network request, in several cases after switching the
// town off.
const char* const CGameMainBackground::kButtonNames[kButtonCount] = {
    "recharge", "monster", "bank", "clan", "build", "boss", "tip", "gold_mine", "friend", "event"};

namespace {

const char* const kDayMusic = "sounds/BGM/default_day.mp3";
const char* const kNightMusic = "sounds/BGM/default_night.mp3";
const char* const kRainMusic = "sounds/BGM/rain.mp3";
const char* const kButtonEffect = "sounds/EFF/button.mp3";
const char* const kErrorEffect = "sounds/EFF/error.mp3";
const char* const kThunderEffect = "sounds/EFF/thunder.mp3";

const char* const kFirePicture = "img/BackGround/fire.png";
const char* const kFoamFile = "img/BackGround/BoilingFoam.plist";
const char* const kPhoenixFile = "img/BackGround/Phoenix.plist";
const char* const kFogPicture = "img/Common/fog.png";
const char* const kThunderPicture = "img/BackGround/thunder.png";
const char* const kExclamationPicture = "img/Common/exclamation.png";
const char* const kBubblePicture = "img/Common/dot_black_alpha.png";
const char* const kColonPicture = "fonts/font_numerical/num_05_b.png";

// Text items of the player record the town shows.
const struct {
    const char* label;
    // Index handed to CUserInfo::getText when the layout is loaded.
    int text;
} kCaptions[] = {{"Label_351_4", 53}, {"Label_351_0", 54}, {"Label_351_1", 55},      {"Label_351_2", 56},
                 {"Label_351", 57},   {"Label_351_3", 58}, {"Label_351_0_1_0", 102}, {"Label_351_0_1", 103}};
// Bars filled when the town is loaded as a ruin.
const char* const kRuinBars[] = {"LoadingBar_627",   "LoadingBar_627_0", "LoadingBar_627_1",
                                 "LoadingBar_627_2", "LoadingBar_627_3", "LoadingBar_627_4"};
const char* const kHiddenImages[] = {"ImageView_46", "ImageView_42", "ImageView_42_0", "ImageView_42_1",
                                     "ImageView_42_2"};
const char* const kEventLights[] = {"ImageView_1545", "ImageView_1544"};
const int kGoldMineTipText = 98;
// With the count below, random tips use texts 118 to 127.
const int kRandomTipFirstText = 118;
const int kRandomTipCount = 10;

// Where the user monsters stand: slot a, b, c, d.
struct CMonsterPlace {
    CPoint position;
    // Handed to the animation through setPositionAttack; the monster itself is placed at position.
    CPoint attack;
    bool mirrored;
    // Draw order: a monster with a higher z covers one with a lower z.
    int z;
};
// Places higher up the screen have a lower z, so nearer monsters overlap those behind: slot c at y
// 390 has z 3, slot a at y 320 has z 5.
const CMonsterPlace kMonsterPlaces[CUserInfo::kUniqueSlots] = {
    {CPoint(540, 320), CPoint(700, 320), false, 5},
    {CPoint(470, 350), CPoint(700, 350), true, 4},
    {CPoint(510, 390), CPoint(700, 350), true, 3},
    {CPoint(590, 345), CPoint(700, 350), false, 4},
};
const CPoint kBossPosition(557, 160);

const CPoint kFirePosition(110, 448);
const CPoint kFoamPosition(-19, 62);
const CPoint kPhoenixPosition(579, 163);
const CPoint kEventDecorationPosition(589, 583);
const CPoint kExclamationPosition(295, 613);
const CPoint kTutorialWarningPosition(145, 310);
const CPoint kTipPlace(50, 150);
const CPoint kGoldMineTipCentre(270, -50);
const float kTipWidth = 350;
// The three times below add up to 3.5 s, the life of a bubble that is not dismissed earlier.
const float kBubbleFontSize = 24;
const float kBubbleFadeIn = 0.2f;
const float kBubbleStay = 3.0f;
const float kBubbleFadeOut = 0.3f;
// The fog picture is stretched over more than the town.
const float kFogWidth = 700;
const float kFogHeight = 1200;

// A fade-in, a stay and a fade-out, then (for the background) the end.
CFiniteTimeAction* bubbleFades()
{
    // A new sequence is built on each call because the text and its background each run their own.
    return CSequence::create(CFadeIn::create(kBubbleFadeIn), CDelayTime::create(kBubbleStay),
                             CFadeOut::create(kBubbleFadeOut));
}

// x / max, 0 for a maximum of 0 or less.
double ratio(int32_t value, int32_t maximum)
{
    // The cast comes before the division, so 30 of 100 gives 0.3 and not an integer 0.
    return maximum > 0 ? static_cast<double>(value) / maximum : 0.0;
}

} // namespace

// ---------------------------------------------------------------------------
// Creation and the stage

CGameMainBackground* CGameMainBackground::create()
{
    return vcCreate<CGameMainBackground>();
}

CGameMainBackground::CGameMainBackground() = default;

CGameMainBackground::~CGameMainBackground() = default;

bool CGameMainBackground::init()
{
    if (!CLayer::init()) {
        return false;
    }
    CUserInfo* info = getUserInfo();
    // Without a player record there is nothing to build the town from, so creation fails here.
    if (!info) {
        return false;
    }
    setContentSize(CSize(kTownWidth, kTownHeight));
    m_isRaining = false;
    m_isSnowing = false;
    m_WindAngle = 0;
    // Must be true before loadResources, because setWind returns at once while the town is off.
    m_isAnimating = true;
    // -1 stands for a count not yet received; setEventVisual treats it as 0.
    m_EventCount = -1;
    // Any lost battle since the last visit shows the town as a ruin. The counter is cleared right
    // after it is read, so the same loss does not ruin the next town created.
    loadResources(info->battle_lose_count > 0);
    info->battle_lose_count = 0;
    return true;
}

void CGameMainBackground::onExit()
{
    // Timers and touches are cut off before the children go, so neither can reach a town that is
    // half released.
    unscheduleAllSelectors();
    unregisterWithTouchDispatcher();
    unloadResources();
    CLayer::onExit();
}

CUserInfo* CGameMainBackground::getUserInfo() const
{
    CGameMain* main = CGameMain::getInstance();
    // Null while there is no CGameMain or it holds no record; callers check for this before
    // reading fields.
    return main ? main->m_UserInfo : nullptr;
}

// ---------------------------------------------------------------------------
// On and off

void CGameMainBackground::setAnimation(bool on)
{
    if (on) {
        // Done before the state check below, so the home tab's menu animation is set even when the
        // town is already on.
        if (CGameMain* main = CGameMain::getInstance()) {
            if (auto* navigator = main->m_FrameNavigator) {
                navigator->setMenuAnimation(CFrameNavigator::kTabHome);
            }
        }
    }
    // Guards against loading twice or unloading twice.
    if (on == m_isAnimating) {
        return;
    }
    m_isAnimating = on;
    if (on) {
        // Switching back on never shows the ruin; only init can ask for it.
        loadResources(false);
        return;
    }
    // The music changes back while m_isRaining still tells that the rain track was started.
    // Clearing the flag afterwards lets setWind start that track again when the town returns in
    // rain.
    if (m_isRaining) {
        playDefaultMusic();
    }
    m_isRaining = false;
    m_isSnowing = false;
    unloadResources();
}

// Builds the stage in an order the steps depend on. The layout comes first, because captions,
// buttons, foam and countdown live in it. Fire, foam and fog come before setWind, which looks them
// up by tag to turn or fade them. Without a player record nothing is changed.
void CGameMainBackground::loadResources(bool ruin)
{
    CUserInfo* info = getUserInfo();
    if (!info) {
        return;
    }
    // 1. The tips start over.
    std::fill(std::begin(m_TipShown), std::end(m_TipShown), false);

    // 2. The layout.
    if (m_Layout) {
        // The old layout goes before the new one is made, so a reload does not stack two. Foam,
        // bubbles and countdown digits hang in it and leave with it.
        m_Layout->removeFromParent();
        m_Layout = nullptr;
    }
    CWidget* root = CLayoutReader::getInstance()->widgetFromJsonFile(kLayoutFile);
    m_Layout = CTouchGroup::create();
    if (m_Layout) {
        // If the layout file gives no root, an empty touch group is still added, and
        // playLookAnimation finds no widget to animate.
        if (root) {
            m_Layout->addWidget(root);
        }
        m_Layout->setAnchorPoint(CPoint(0, 0));
        m_Layout->setPosition(kLayoutX, kLayoutY);
        addChild(m_Layout, 0);
    }
    setContentSize(CSize(kTownWidth, kTownHeight));
    if (m_Layout) {
        // 10 is the language that uses the Portuguese button picture.
        if (CUtility::getCurrentLanguage() == 10) {
            if (auto* image = m_Layout->getWidgetByName<CImageView>("ImageView_1176")) {
                image->loadTexture("localization/portuguese/btt_TIP.png");
            }
        }
        if (CWidget* hidden = m_Layout->getWidgetByName("ImageView_322_4_0_2")) {
            hidden->setVisible(false);
        }
        if (auto* image = m_Layout->getWidgetByName<CImageView>("ImageView_322_4_0_0_1")) {
            image->loadTexture("img/Common/background_ranking.png");
        }

        // 3. Captions.
        for (const auto& caption : kCaptions) {
            // A caption whose label is not in the layout is skipped.
            if (auto* label = m_Layout->getWidgetByName<CTextLabel>(caption.label)) {
                label->setText(info->getText(caption.text));
            }
        }

        // 4. The buttons.
        for (const char* name : kButtonNames) {
            if (CWidget* button = m_Layout->getWidgetByName(name)) {
                // The buttons are set up afresh because they belong to the layout just created.
                button->setPressedActionEnabled(true);
                button->addTouchEventListener(this, &CGameMainBackground::touchEvent);
                button->setTouchEnabled(true);
                button->setVisible(true);
                button->setEnabled(true);
            }
        }
    }

    // 5. The look of the hour and theme, or the ruin.
    playLookAnimation(ruin);
    if (ruin && m_Layout) {
        for (const char* name : kRuinBars) {
            // The bars are made full and opaque for the ruin; a normal town leaves them as the
            // layout has them.
            if (auto* bar = m_Layout->getWidgetByName<CLoadingBar>(name)) {
                bar->setDirection(CLoadingBarDirection::RIGHT);
                bar->setPercent(100);
                bar->setOpacity(255);
            }
        }
    }

    // 6. Decorations the town does not show.
    if (m_Layout) {
        for (const char* name : kHiddenImages) {
            if (CWidget* hidden = m_Layout->getWidgetByName(name)) {
                hidden->setVisible(false);
            }
        }
    }

    // 7. Particles and the fog.
    if (!ruin) {
        // In a ruin, fire and foam wait until callbackRecoverFinished adds them.
        addFire();
        addFoam();
    }
    addPhoenix();
    addFog();

    // 8. The mark over the tip building for young players.
    if (!getChildByTag(kExclamationTag) && info->level < 16) {
        // Pressing the tip button removes this mark, but a reload brings it back while the level
        // is below 16.
        if (CNode* mark = createBlinkingMark(330, kExclamationPosition)) {
            addChild(mark, kExclamationTag, kExclamationTag);
        }
    }

    // 9. Monsters.
    setBossMonster(info->boss_midx);
    // The four slots are redrawn from the record, which is how a monster stored by addUserMonster
    // comes into view.
    setUserMonster(info->monster_unique_midx[0], info->monster_unique_midx[1], info->monster_unique_midx[2],
                   info->monster_unique_midx[3]);

    // 10. Rain from the stored weather; snow comes back only with setWeather.
    setWind(info->weather == 1 || info->weather == 2, false);

    // 11. The gold mine's countdown.
    addGoldMineCountdown();

    // 12. Home.
    if (CGameMain* main = CGameMain::getInstance()) {
        main->setRunPosition(CRunPosition::kHome, 0);
    }

    // 13, 14.
    setTutorialWarningEnable();
    // Comes last, when the town behind it is already built.
    showInterstitial();
}

// Releases what loadResources built. The foam, the bubbles and the gold mine digits are not named
// here because they are children of the layout and go with it.
void CGameMainBackground::unloadResources()
{
    if (m_Layout) {
        m_Layout->removeFromParent();
        m_Layout = nullptr;
    }
    const int tags[] = {kFireTag,        kPhoenixTag, kEventDecorationTag, kFogTag,
                        kExclamationTag, kBossTag,    kTutorialWarningTag};
    for (int tag : tags) {
        removeChildByTag(tag);
    }
    for (int i = 0; i < CUserInfo::kUniqueSlots; ++i) {
        // Slot i owns tag kUserMonsterTag + i, the same rule setUserMonster uses to add them.
        removeChildByTag(kUserMonsterTag + i);
    }
    for (int i = 0; i < kWeatherCount; ++i) {
        removeChildByTag(kWeatherTag + i);
    }
    // The lights of the next layout start without a blink action. A count of 0 makes the next
    // setEventVisual with events see a change and start them.
    m_EventCount = 0;
}

// Picks the animation by theme and local hour at the moment of the call. A town left open past
// nightfall keeps its look until this runs again.
void CGameMainBackground::playLookAnimation(bool ruin)
{
    CUserInfo* info = getUserInfo();
    if (!m_Layout || !info) {
        return;
    }
    const int hour = CClock::localHour();
    // The layout's first widget is the root added by loadResources; the group is empty if the file
    // gave none.
    CWidget* root = m_Layout->getWidgets().empty() ? nullptr : m_Layout->getWidgets().front();
    if (!root) {
        return;
    }
    CLayoutAnimationManager* animations = CLayoutAnimationManager::getInstance();
    if (ruin) {
        // The ruin plays with a completion callback, which then brings in the normal look; the
        // normal look needs none.
        animations->playAnimation(root, kLayoutKey, getAnimationName(info->theme, hour, true), false, this,
                                  &CGameMainBackground::callbackRecoverFinished);
    } else {
        animations->playAnimation(root, kLayoutKey, getAnimationName(info->theme, hour, false), true);
    }
}

void CGameMainBackground::callbackRecoverFinished()
{
    CUserInfo* info = getUserInfo();
    if (!info) {
        return;
    }
    // The finished ruin animation is stopped before the normal one starts on the same root.
    CLayoutAnimationManager::getInstance()->stopAnimation(
        kLayoutKey, getAnimationName(info->theme, CClock::localHour(), true));
    playLookAnimation(false);
    // Fire and foam were held back while the town was a ruin. Both methods do nothing if their
    // particles are already there.
    addFire();
    addFoam();
}

// ---------------------------------------------------------------------------
// Particles, fog and marks

void CGameMainBackground::addFire()
{
    // The tag check keeps a second call from stacking another fire.
    if (getChildByTag(kFireTag)) {
        return;
    }
    if (CParticleFire* fire = CParticleFire::create()) {
        fire->setTextureFile(kFirePicture);
        fire->setPosition(kFirePosition);
        fire->setScale(0.23f);
        fire->setAngleVar(10);
        addChild(fire, 1, kFireTag);
    }
}

void CGameMainBackground::addFoam()
{
    // The foam belongs to a widget in the layout, not to the town, so its position is relative to
    // that widget and a new layout needs new foam.
    CWidget* pot = m_Layout ? m_Layout->getWidgetByName("ImageView_27") : nullptr;
    if (!pot || pot->getNodeByTag(kFoamTag)) {
        return;
    }
    if (CParticleSystem* foam = CParticleSystem::create(kFoamFile)) {
        foam->setScale(0.35f);
        foam->setPosition(kFoamPosition);
        pot->addNode(foam, 1, kFoamTag);
    }
}

void CGameMainBackground::addPhoenix()
{
    if (getChildByTag(kPhoenixTag)) {
        return;
    }
    if (CParticleSystem* phoenix = CParticleSystem::create(kPhoenixFile)) {
        // Different scales for x and y flatten the effect into an ellipse.
        phoenix->setScale(0.55f, 0.25f);
        phoenix->setPosition(kPhoenixPosition);
        // 180 degrees a second makes a full turn in two seconds.
        phoenix->runAction(CRepeatForever::create(CRotateBy::create(1.0f, 180)));
        addChild(phoenix, 1, kPhoenixTag);
    }
}

void CGameMainBackground::addFog()
{
    if (getChildByTag(kFogTag)) {
        return;
    }
    if (CSprite* fog = CSprite::create(kFogPicture)) {
        const CSize size = fog->getContentSize();
        fog->setAnchorPoint(CPoint(0, 0));
        fog->setPosition(0, 0);
        // Stretches the picture to a fixed size whatever its own: one 350 wide is scaled by 2 to
        // reach 700. An empty size keeps scale 1 and avoids a division by zero.
        fog->setScale(size.width > 0 ? kFogWidth / size.width : 1,
                      size.height > 0 ? kFogHeight / size.height : 1);
        // The fog starts invisible; setWind fades it in when it rains.
        fog->setOpacity(0);
        addChild(fog, kFogZ, kFogTag);
    }
}

// Returns a mark that is already blinking but has no parent yet; the caller adds it with its own
// tag. Null if the picture cannot be loaded.
CNode* CGameMainBackground::createBlinkingMark(float rotation, const CPoint& position)
{
    CSprite* mark = CSprite::create(kExclamationPicture);
    if (!mark) {
        return nullptr;
    }
    mark->setRotation(rotation);
    mark->setPosition(position);
    // One blink takes 0.18 + 0.28 + 0.08 + 0.28 = 0.82 s and repeats until the node is removed.
    mark->runAction(
        CRepeatForever::create(CSequence::create(CDelayTime::create(0.18f), CFadeOut::create(0.28f),
                                                 CDelayTime::create(0.08f), CFadeIn::create(0.28f))));
    return mark;
}

void CGameMainBackground::addGoldMineCountdown()
{
    CUserInfo* info = getUserInfo();
    if (!m_Layout || !info) {
        return;
    }
    const struct {
        int tag;
        float x;
    } fonts[] = {{kGoldMineMinuteTag, 267}, {kGoldMineSecondTag, 289}};
    for (const auto& f : fonts) {
        // The old digits are removed first, so calling this again on the same layout does not
        // leave two numbers on top of each other.
        m_Layout->removeChildByTag(f.tag);
        if (CDrawNumberFont* font = CDrawNumberFont::create()) {
            font->LoadingImage(kGoldMineFontStyle);
            // Anchored at the right edge, so the number grows to the left and its end stays beside
            // the colon.
            font->setAnchorPoint(CPoint(1, 0));
            font->setPosition(f.x, -28);
            m_Layout->addChild(font, 1, f.tag);
        }
    }
    m_Layout->removeChildByTag(kGoldMineColonTag);
    if (CSprite* colon = CSprite::create(kColonPicture)) {
        colon->setAnchorPoint(CPoint(1, 0));
        colon->setPosition(271, -28);
        m_Layout->addChild(colon, 1, kGoldMineColonTag);
    }
    // At the gold cap the countdown shows 0 instead of the time to the next gold.
    setGoldMineCountdown(info->gold >= CUserInfo::kGoldCap ? 0 : info->gold_add_timer);
}

CDrawNumberFont* CGameMainBackground::getGoldMineMinutes() const
{
    // Null when the town is off or the digits could not be made; setGoldMineCountdown then skips
    // that part.
    return m_Layout ? dynamic_cast<CDrawNumberFont*>(m_Layout->getChildByTag(kGoldMineMinuteTag)) : nullptr;
}

CDrawNumberFont* CGameMainBackground::getGoldMineSeconds() const
{
    return m_Layout ? dynamic_cast<CDrawNumberFont*>(m_Layout->getChildByTag(kGoldMineSecondTag)) : nullptr;
}

void CGameMainBackground::setGoldMineCountdown(int seconds)
{
    // A countdown below 0 (a bad reply) shows 00:00.
    const int value = std::max(0, seconds);
    if (CDrawNumberFont* minutes = getGoldMineMinutes()) {
        // 125 seconds give 2 minutes here and 5 seconds below.
        minutes->setNumber(value / 60, false);
    }
    if (CDrawNumberFont* rest = getGoldMineSeconds()) {
        rest->setNumber(value % 60, false);
    }
}

void CGameMainBackground::setTutorialWarningEnable()
{
    CUserInfo* info = getUserInfo();
    // No warning while a mission is current, that is while mission_idx is not 0.
    if (!info || info->mission_idx != 0) {
        return;
    }
    const bool building = info->mission_building_idx == 1;
    // The bank's mission counts from level 6 and the clan's from level 13; the building's has no
    // level limit.
    const bool bank = info->mission_bank_idx == 1 && info->level > 5;
    const bool clan = info->mission_clan_idx == 1 && info->level >= 13;
    if (!building && !bank && !clan) {
        return;
    }
    // One mark serves the three missions, so a second call adds nothing.
    if (getChildByTag(kTutorialWarningTag)) {
        return;
    }
    if (CNode* mark = createBlinkingMark(30, kTutorialWarningPosition)) {
        addChild(mark, kTutorialWarningTag, kTutorialWarningTag);
    }
}

// Shows an interstitial ad if the interval has passed, the tutorial is done and one is ready.
// Players with item_remove_ad of 1 or more get none.
void CGameMainBackground::showInterstitial()
{
    CUserInfo* info = getUserInfo();
    if (!info || info->item_remove_ad >= 1) {
        return;
    }
    const int64_t now = CClock::now();
    // Both terms are widened to 64 bits before the arithmetic, so a large timer cannot overflow. A
    // timer of 10 puts the due time 600 after the last one.
    const int64_t due = static_cast<int64_t>(info->interstitial_last_time) +
                        60 * static_cast<int64_t>(info->environment_interstitial_timer);
    if (due >= now) {
        return;
    }
    const auto zeroOrOne = [](int32_t counter) { return counter == 0 || counter == 1; };
    // Six counters must be 0, while boss, bank and clan may also stand at 1.
    const bool tutorialDone = info->mission_idx == 0 && info->mission_building_idx == 0 &&
                              info->mission_monsterbuy_idx == 0 && info->mission_battle_idx == 0 &&
                              info->mission_randomball_idx == 0 && info->mission_combination_idx == 0 &&
                              zeroOrOne(info->mission_boss_idx) && zeroOrOne(info->mission_bank_idx) &&
                              zeroOrOne(info->mission_clan_idx);
    // The tutorial test comes first, so the ad service is not asked during the tutorial.
    if (tutorialDone && GateFuseCheckAD(kInterstitialZone) == 1) {
        GateFuseShowAD(kInterstitialZone);
    }
    // The time is stored once the interval has passed, whether or not an ad was shown, so the next
    // attempt waits a full interval.
    info->interstitial_last_time = static_cast<int32_t>(now);
}

// ---------------------------------------------------------------------------
// Weather and events

void CGameMainBackground::setWeather(int theme, int weather, int wind)
{
    CUserInfo* info = getUserInfo();
    if (!info || theme < 0 || weather < 0 || wind < 0) {
        return;
    }
    info->theme = theme;
    info->wind = wind;
    // Must come before setWind, which overwrites m_isRaining and with it the knowledge that the
    // rain track is playing.
    if ((weather == 0 || weather == 3) && m_isRaining) {
        playDefaultMusic();
    }

    // The wind: a step of 3, 6 or 9 degrees (codes 1-3 either way, 4-6 down,
    // 7-9 up), kept within 15, 30 or 45 degrees of calm.
    if (wind == 0) {
        m_WindAngle = 0;
    } else if (wind <= 9) {
        // Code 5 gives strength 1, so a step of 6 and a limit of 30, downwards. From -27 the angle
        // would reach -33 and is held at -30.
        const int strength = (wind - 1) % 3; // 0, 1, 2
        const float step = 3.0f * static_cast<float>(strength + 1);
        const float limit = 15.0f * static_cast<float>(strength + 1);
        float direction = 0;
        if (wind <= 3) {
            // Codes 1 to 3 choose the side anew on each call, so the angle wanders instead of
            // drifting one way.
            direction = (lrand48() % 2 == 1) ? 1.0f : -1.0f;
        } else if (wind <= 6) {
            direction = -1.0f;
        } else {
            direction = 1.0f;
        }
        // The angle builds up over calls. The clamp also pulls it in when the wind weakens: from
        // 40, code 1 leads straight to 15.
        m_WindAngle = std::clamp(m_WindAngle + direction * step, -limit, limit);
    }

    if (weather != 4) {
        info->weather = weather;
    } else if (info->theme == 0) {
        // One call in twenty changes the weather under theme 0: clear turns to 1 or 2, anything
        // else turns back to clear.
        if (lrand48() % 20 == 0) {
            info->weather = info->weather == 0 ? static_cast<int32_t>(1 + lrand48() % 2) : 0;
        }
    } else if (info->theme == 1) {
        // Under theme 1 snow can start but does not stop by chance; it lasts until a call brings
        // another weather or theme.
        if (lrand48() % 20 == 0 && info->weather == 0) {
            info->weather = 3;
        }
    }

    // Works from the stored weather, not the argument, because an argument of 4 is no weather in
    // itself.
    switch (info->weather) {
    case 0:
        setWind(false, false);
        break;
    case 1:
    case 2:
        setWind(true, false);
        break;
    case 3:
        setWind(false, true);
        break;
    default:
        break;
    }
    // Weather 2 rains like 1, but about one call in five also brings lightning.
    if (info->weather == 2 && lrand48() % 5 == 0) {
        setThunderBolt();
    }
}

// Applies rain or snow and the current m_WindAngle to the nodes on stage. It can be called again
// with the same weather, and then mostly just turns the particles to the new angle.
void CGameMainBackground::setWind(bool rain, bool snow)
{
    // While the town is off, setWeather still updates the record, and loadResources applies stored
    // rain on return.
    if (!m_isAnimating) {
        return;
    }
    // 90 degrees points straight up, so a wind angle of -30 tilts fire and foam to 60.
    const float upward = m_WindAngle + 90;
    if (auto* fire = dynamic_cast<CParticleSystem*>(getChildByTag(kFireTag))) {
        fire->setAngle(upward);
    }
    if (CWidget* pot = m_Layout ? m_Layout->getWidgetByName("ImageView_27") : nullptr) {
        if (auto* foam = dynamic_cast<CParticleSystem*>(pot->getNodeByTag(kFoamTag))) {
            foam->setAngle(upward);
        }
    }
    if (CNode* fog = getChildByTag(kFogTag)) {
        // The limits near the ends of the 0 to 255 range keep later calls from starting another
        // fade once the fog has fully come or gone.
        if (rain && fog->getOpacity() <= 239) {
            fog->runAction(CFadeIn::create(1.0f));
        } else if (!rain && fog->getOpacity() > 16) {
            fog->runAction(CFadeOut::create(1.0f));
        }
    }
    for (int i = 0; i < kWeatherCount; ++i) {
        const int tag = kWeatherTag + i;
        if (!rain && !snow) {
            // With neither rain nor snow the systems are removed instead of being kept idle.
            removeChildByTag(tag);
            continue;
        }
        // Existing systems are reused, so a change between rain and snow sets new values on the
        // same particles.
        auto* drops = dynamic_cast<CParticleSystem*>(getChildByTag(tag));
        if (!drops) {
            drops = CParticleRain::create();
            if (!drops) {
                continue;
            }
            // The systems start at the top edge of the town, each 2 units to the right of the one
            // before.
            drops->setPosition(2.0f * static_cast<float>(i), getContentSize().height);
            drops->setScale(3.0f);
            addChild(drops, kWeatherZ, tag);
        }
        // Snow wins if both flags are set. Its flakes are larger and far slower than rain drops,
        // 65 against 520.
        if (snow) {
            drops->setSpeed(65);
            drops->setSpeedVar(15);
            drops->setStartSize(4);
            drops->setStartSizeVar(2);
            drops->setEndSize(CParticleConfig::kSameAsStart);
            // Falling particles take half the wind angle: at 30, snow goes to -115 and rain, in
            // the other branch, to -105.
            drops->setAngle(-100 - m_WindAngle * 0.5f);
        } else {
            drops->setSpeed(520);
            drops->setSpeedVar(120);
            drops->setStartSize(2);
            drops->setStartSizeVar(1);
            drops->setEndSize(CParticleConfig::kSameAsStart);
            drops->setAngle(-90 - m_WindAngle * 0.5f);
        }
    }
    // Starts the track only when rain begins; otherwise repeated weather calls would start it
    // over. The flags are therefore updated after this test.
    if (rain && !m_isRaining) {
        CGameSound::playBGM(kRainMusic, true);
    }
    m_isRaining = rain;
    m_isSnowing = snow;
}

void CGameMainBackground::setThunderBolt()
{
    // One flash at a time; a bolt that comes during another is dropped.
    if (getChildByTag(kThunderTag)) {
        return;
    }
    CSprite* flash = CSprite::create(kThunderPicture);
    if (!flash) {
        return;
    }
    flash->setAnchorPoint(CPoint(0, 0));
    flash->setPosition(30, 0);
    // This blend adds the flash to what is below it, less where that is already bright, so black
    // parts of the picture leave the town unchanged.
    flash->setBlendFunc(CBlendFunc{vcblend::ONE_MINUS_DST_COLOR, vcblend::ONE});
    flash->setFlipX(lrand48() % 2 == 0);
    // The flash fades for 0.1 s before the callback, so the thunder is heard after the light.
    flash->runAction(CSequence::create(CFadeOut::create(0.1f),
                                       CCallFunc::create(this, &CGameMainBackground::callbackThunderBolt)));
    addChild(flash, kThunderZ, kThunderTag);
}

void CGameMainBackground::callbackThunderBolt()
{
    // Frees the tag, so that the next bolt is not refused.
    removeChildByTag(kThunderTag);
    CGameSound::playEFF(kThunderEffect);
}

// Matches the decoration and the blinking lights to the number of events. It reacts to the change
// between none and some; a negative count changes nothing.
void CGameMainBackground::setEventVisual(int count)
{
    CNode* decoration = getChildByTag(kEventDecorationTag);
    if (decoration && count == 0) {
        removeChild(decoration);
    } else if (!decoration && count > 0 && m_Layout) {
        // The decoration is a child of the town, so unloadResources removes it by its own tag.
        if (CParticleGalaxy* galaxy = CParticleGalaxy::create()) {
            galaxy->setTextureFile(kFirePicture);
            galaxy->setScale(0.25f, 0.45f);
            galaxy->setPosition(kEventDecorationPosition);
            addChild(galaxy, 1, kEventDecorationTag);
        }
    }
    const int previous = std::max(0, m_EventCount);
    // Without a layout the count is not stored. After a rebuild the previous count is still 0, and
    // the first call with events starts the lights.
    if (!m_Layout) {
        return;
    }
    for (const char* name : kEventLights) {
        CWidget* light = m_Layout->getWidgetByName(name);
        if (!light) {
            continue;
        }
        // Going from 2 events to 3 does not pass here, so a light never gets a second blink on top
        // of the first.
        if (count >= 1 && previous == 0) {
            CAction* blink = CRepeatForever::create(
                CSequence::create(CDelayTime::create(0.4f), CFadeOut::create(0.2f), CFadeIn::create(0.2f)));
            // The tag lets this action be stopped alone later.
            blink->setTag(kEventBlinkActionTag);
            light->runAction(blink);
        } else if (count == 0 && previous != 0) {
            light->stopActionByTag(kEventBlinkActionTag);
            // The blink may stop in the middle of a fade, so full opacity is set again.
            light->setOpacity(255);
        }
    }
    if (count >= 0) {
        m_EventCount = count;
    }
}

// ---------------------------------------------------------------------------
// Monsters

void CGameMainBackground::setBossMonster(int midx)
{
    // The old boss goes first, so a midx of 0 simply clears the place.
    removeChildByTag(kBossTag);
    // A kind the catalogue does not know shows nothing.
    if (midx == 0 || !CMonsterTable::isKind(midx)) {
        return;
    }
    if (CMonsterAnimation* boss = CMonsterAnimation::create()) {
        boss->setPosition(kBossPosition);
        boss->LoadAnimation(CMonsterTable::getBattleAnimationFile(midx).c_str(), 0, true, false);
        addChild(boss, kBossZ, kBossTag);
    }
}

void CGameMainBackground::setUserMonster(int a, int b, int c, int d)
{
    const int kinds[CUserInfo::kUniqueSlots] = {a, b, c, d};
    for (int i = 0; i < CUserInfo::kUniqueSlots; ++i) {
        // The four slots are emptied before any is filled, so a slot whose kind is now 0 or
        // unknown stays empty.
        removeChildByTag(kUserMonsterTag + i);
    }
    for (int i = 0; i < CUserInfo::kUniqueSlots; ++i) {
        if (kinds[i] <= 0 || !CMonsterTable::isKind(kinds[i])) {
            continue;
        }
        CMonsterAnimation* monster = CMonsterAnimation::create();
        if (!monster) {
            continue;
        }
        const CMonsterPlace& place = kMonsterPlaces[i];
        monster->setScale(0.5f);
        monster->setPosition(place.position);
        monster->setPositionAttack(place.attack);
        monster->LoadAnimation(CMonsterTable::getBattleAnimationFile(kinds[i]).c_str(), 0, true, false);
        if (place.mirrored) {
            monster->setFlipX(true);
        }
        // The z comes from the place and the tag from the slot, so monsters can overlap in any
        // order and still be found by slot.
        addChild(monster, place.z, kUserMonsterTag + i);
    }
}

// Writes the monster into the first free slot of the record and draws nothing; it appears when
// setUserMonster next runs with that record. If no slot is free, the record stays as it is.
void CGameMainBackground::addUserMonster(int idx, int midx)
{
    CUserInfo* info = getUserInfo();
    if (!info) {
        return;
    }
    for (int i = 0; i < CUserInfo::kUniqueSlots; ++i) {
        // A slot counts as free only when both its fields are 0.
        if (info->monster_unique_idx[i] == 0 && info->monster_unique_midx[i] == 0) {
            info->monster_unique_idx[i] = idx;
            info->monster_unique_midx[i] = midx;
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Bubbles

void CGameMainBackground::setTip()
{
    if (!m_Layout) {
        return;
    }
    // A press while the bubble is up dismisses it. Either part is enough to count as up.
    if (m_Layout->getChildByTag(kTipTextTag) || m_Layout->getChildByTag(kTipBackgroundTag)) {
        removeBubble(kTipBackgroundTag, kTipTextTag);
        return;
    }
    CUserInfo* info = getUserInfo();
    if (!info) {
        return;
    }
    std::string text;
    // About one press in ten gives a general tip from the language table; the others give one that
    // fits the player's state.
    if (lrand48() % 10 == 0) {
        text = CUtility::getTip(CUtility::getCurrentLanguage(),
                                static_cast<int>(lrand48() % CUtility::kTipCount));
    } else {
        text = info->getText(chooseSituationalTip());
    }
    showBubble(text.c_str(), kTipBackgroundTag, kTipTextTag, false, kTipPlace, kTipWidth,
               &CGameMainBackground::cbTip);
}

int CGameMainBackground::randomTipText()
{
    return kRandomTipFirstText + static_cast<int>(lrand48() % kRandomTipCount);
}

// Picks a text by health, power, energy, gold, level and guild. Each case has a flag in
// m_TipShown, so its tip is given once until loadResources clears the flags. When no case is left
// open, a random text is returned.
int CGameMainBackground::chooseSituationalTip()
{
    CUserInfo* info = getUserInfo();
    if (!info) {
        return randomTipText();
    }
    bool* f = m_TipShown;
    // Both ends of the range are included.
    auto allSet = [f](int first, int last) {
        for (int i = first; i <= last; ++i) {
            if (!f[i]) {
                return false;
            }
        }
        return true;
    };
    // Marks the tip as given and returns its text, so that choosing and marking cannot come apart.
    auto take = [f](int flag, int text) {
        f[flag] = true;
        return text;
    };
    // Comparisons with 30 % of a maximum are made in floating point.
    const auto atLeast30 = [](int32_t value, int32_t maximum) {
        // A value of 0 with a maximum of 0 passes this test, whereas ratio gives 0 for it.
        return static_cast<double>(value) >= 0.3 * static_cast<double>(maximum);
    };

    // Low health, or flags 0 to 8 used up, leads past this block to the level and guild tips.
    if (atLeast30(info->hp, info->hp_max) && !allSet(0, 8)) {
        if (info->boss_midx > 0 && !f[0]) {
            return take(0, 92);
        }
        if (atLeast30(info->power, info->power_max) && !allSet(1, 4)) {
            // Compares shares, not amounts: power 60 of 100 is 0.6 and energy 20 of 50 is 0.4, so
            // the power tips are chosen.
            if (ratio(info->power, info->power_max) >= ratio(info->energy, info->energy_max) &&
                !allSet(1, 3)) {
                // At level 7 the tip is given below 70000 gold. The level is widened first, so the
                // product cannot overflow 32 bits.
                if (info->gold < static_cast<int64_t>(info->level) * 10000 && !f[1]) {
                    return take(1, 90);
                }
                if (!f[2]) {
                    return take(2, 115);
                }
                if (!f[3]) {
                    return take(3, 116);
                }
                // Reached when tips 2 and 3 are used and tip 1 is still open because the player
                // has enough gold.
                return randomTipText();
            }
            if (!f[4]) {
                return take(4, 91);
            }
            return randomTipText();
        }
        // Power is low here, or its tips are used up, so the remaining ones are 5 to 8.
        if (allSet(5, 8)) {
            return randomTipText();
        }
        if (atLeast30(info->energy, info->energy_max) && !f[5]) {
            return take(5, 91);
        }
        if (!f[6]) {
            return take(6, 94);
        }
        if (!f[7]) {
            return take(7, 93);
        }
        if (!f[8]) {
            return take(8, 95);
        }
        // Reached when 6 to 8 are used and 5 is still open because energy is below 30 %.
        return randomTipText();
    }
    // From level 13 the tip depends on whether the player has a guild; up to level 12 a single tip
    // serves.
    if (info->level > 12 && info->guild_idx <= 0 && !f[9]) {
        return take(9, 96);
    }
    if (info->level > 12 && info->guild_idx > 0 && !f[10]) {
        return take(10, 117);
    }
    if (info->level <= 12 && !f[11]) {
        return take(11, 91);
    }
    return randomTipText();
}

void CGameMainBackground::cbTip(CNode* /*node*/)
{
    removeBubble(kTipBackgroundTag, kTipTextTag);
}

void CGameMainBackground::setGoldMineTip()
{
    if (!m_Layout) {
        return;
    }
    // Works as a toggle like setTip, with its own pair of tags, so both bubbles can be up
    // together.
    if (m_Layout->getChildByTag(kGoldMineTextTag) || m_Layout->getChildByTag(kGoldMineBackgroundTag)) {
        removeBubble(kGoldMineBackgroundTag, kGoldMineTextTag);
        return;
    }
    CUserInfo* info = getUserInfo();
    if (!info) {
        return;
    }
    // The server's text is a format with one text argument; it is filled by
    // the safe formatter, never handed to printf.
    const std::string text =
        CUtility::makeServerText(info->getText(kGoldMineTipText), CUtility::getCommaNumber(info->gold_add));
    showBubble(text.c_str(), kGoldMineBackgroundTag, kGoldMineTextTag, true, kGoldMineTipCentre, 0,
               &CGameMainBackground::cbGoldMineTip);
}

void CGameMainBackground::cbGoldMineTip(CNode* /*node*/)
{
    removeBubble(kGoldMineBackgroundTag, kGoldMineTextTag);
}

// Puts a text and a dark background of the same size into the layout and lets both fade in and
// out. The callback runs when the background's fades end and removes the pair. Callers must have
// checked m_Layout, which is used here without a test.
void CGameMainBackground::showBubble(const char* text, int backgroundTag, int textTag, bool centred,
                                     const CPoint& place, float width,
                                     void (CGameMainBackground::*done)(CNode*))
{
    CLabelTTF* label = CLabelTTF::create(text ? text : "", "unknown", kBubbleFontSize, CSize(width, 0),
                                         CTextHAlignment::LEFT);
    if (!label) {
        return;
    }
    const CSize size = label->getContentSize();
    // A centred text of 200 by 30 at (270, -50) gets its lower left corner at (170, -65);
    // otherwise place is that corner.
    const CPoint origin = centred ? CPoint(place.x - size.width / 2, place.y - size.height / 2) : place;
    label->setAnchorPoint(CPoint(0, 0));
    label->setPosition(origin);
    label->setColor(CColor3B(255, 255, 255));
    label->setOpacity(0);
    label->runAction(bubbleFades());
    // The tag also serves as the z order, here and for the background.
    m_Layout->addChild(label, textTag, textTag);

    CSprite* background = CSprite::create(kBubblePicture);
    if (!background) {
        return;
    }
    const CSize picture = background->getContentSize();
    background->setAnchorPoint(CPoint(0, 0));
    background->setPosition(origin);
    // The picture is scaled to the measured text, so the label has to be created first.
    background->setScale(picture.width > 0 ? size.width / picture.width : 1,
                         picture.height > 0 ? size.height / picture.height : 1);
    background->setOpacity(0);
    // Only the background carries the callback. Its fades last as long as the label's, so both are
    // invisible when they are removed.
    background->runAction(CSequence::create(bubbleFades(), CCallFuncN::create(this, done)));
    m_Layout->addChild(background, backgroundTag, backgroundTag);
}

void CGameMainBackground::removeBubble(int backgroundTag, int textTag)
{
    if (!m_Layout) {
        return;
    }
    m_Layout->removeChildByTag(textTag);
    m_Layout->removeChildByTag(backgroundTag);
}

// ---------------------------------------------------------------------------
// Buttons

int CGameMainBackground::passTutorialGate(const char* buttonName)
{
    // Returns the text index of the refusal, or a negative number when the press may go on.
    return CTutorial::passGate(CTutorial::EGates::Town, buttonName);
}

void CGameMainBackground::touchEvent(CRef* sender, CTouchEventType type)
{
    CGameMain* main = CGameMain::getInstance();
    if (main) {
        // Any touch phase counts as activity, so this comes before the test for a finished press.
        main->m_LastActivityTime = CClock::now();
    }
    auto* widget = dynamic_cast<CWidget*>(sender);
    if (type != CTouchEventType::ENDED || !widget || widget->getName().empty()) {
        return;
    }
    const std::string name = widget->getName();
    // The gate is asked before anything happens, so a refused button has no effect beyond the
    // error sound and the message.
    const int refusal = passTutorialGate(name.c_str());
    if (refusal >= 0) {
        CGameSound::playEFF(kErrorEffect);
        CUserInfo* info = getUserInfo();
        if (main && info) {
            main->setOneTimeMessage(info->getText(refusal));
        }
        return;
    }
    CGameSound::playEFF(kButtonEffect);

    CGameApp* app = CGameApp::getInstance();
    // May be null. The buttons that leave the town still switch it off then, but send nothing.
    CNetworkManager* network = app ? app->m_NetworkManager : nullptr;
    // The town stays alive through its own press even when it goes off.
    CRefHolder<CGameMainBackground> keep(this);
    if (name == "recharge") {
        requestRecover();
    } else if (name == "tip") {
        // The mark points to this button and has done its work once it is pressed.
        removeChildByTag(kExclamationTag);
        setTip();
    } else if (name == "gold_mine") {
        setGoldMineTip();
    } else if (name == "event") {
        requestEventNotice();
    } else if (name == "friend") {
        // The town is released before the request goes out, as for the other buttons that lead to
        // another screen. Recharge, tip, gold mine and event leave it on.
        setAnimation(false);
        if (network) {
            network->RequestRanking();
        }
    } else if (name == "monster") {
        setAnimation(false);
        if (network) {
            network->RequestAuctionSearch(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0);
        }
    } else if (name == "bank") {
        setAnimation(false);
        if (network) {
            network->RequestBank();
        }
    } else if (name == "clan") {
        setAnimation(false);
        if (network) {
            network->RequestGuildGateway();
        }
    } else if (name == "build") {
        setAnimation(false);
        if (network) {
            network->RequestBuildingList(1);
        }
    } else if (name == "boss") {
        setAnimation(false);
        requestBossRaid();
    }
}

void CGameMainBackground::requestRecover()
{
    // The network manager is looked up at the time of the call, so this does not depend on
    // touchEvent's own lookup.
    CGameApp* app = CGameApp::getInstance();
    if (app && app->m_NetworkManager) {
        app->m_NetworkManager->RequestRecover();
    }
}

void CGameMainBackground::requestEventNotice()
{
    CGameApp* app = CGameApp::getInstance();
    if (app && app->m_NetworkManager) {
        app->m_NetworkManager->RequestEventNotice();
    }
}

void CGameMainBackground::requestBossRaid()
{
    CGameApp* app = CGameApp::getInstance();
    if (app && app->m_NetworkManager) {
        app->m_NetworkManager->RequestBattleBossRaid();
    }
}

// ---------------------------------------------------------------------------
// Helpers

bool CGameMainBackground::isNightHour(int hour)
{
    // Day runs from hour 7 through 18; 19 through 6 is night. Music and look share this rule, so
    // they agree for the same hour.
    return hour < 7 || hour > 18;
}

const char* CGameMainBackground::getDefaultMusic(int hour)
{
    return isNightHour(hour) ? kNightMusic : kDayMusic;
}

const char* CGameMainBackground::getAnimationName(int theme, int hour, bool ruin)
{
    const bool night = isNightHour(hour);
    // Any theme other than 0 uses the snow set. Theme 1 at hour 20 gives "night_snow", or
    // "destroy_night_snow" for a ruin.
    const bool snow = theme != 0;
    if (ruin) {
        return snow ? (night ? "destroy_night_snow" : "destroy_snow") : (night ? "destroy_night" : "destroy");
    }
    return snow ? (night ? "night_snow" : "midday_snow") : (night ? "night" : "midday");
}

void CGameMainBackground::playDefaultMusic()
{
    // The track is chosen by the hour at the call, so music started by day plays on after dark
    // until something calls this again.
    CGameSound::playBGM(getDefaultMusic(CClock::localHour()), true);
}
