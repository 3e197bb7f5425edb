#pragma once

// The town: the home screen behind the main scene's content host. It shows
// the town layout with its ten building buttons, a day or night, summer or
// snow look by the local hour and the server's theme, rain, storm or snow
// with wind, a thunder flash, a decoration while events run, the player's
// first four unique monsters and the known raid boss, the gold mine's
// countdown, tip bubbles and the tutorial's warning mark. When the player
// was defeated while away, its first build plays the ruin variant; each
// build decides whether an interstitial advertisement is shown.
//
// The main scene creates it once and keeps it in
// CGameMain::m_GameMainBackground. Every screen that opens switches it off
// (`setAnimation(false)`: everything it built is released); going home
// switches it on again, which rebuilds it from the player record and makes
// home the current run position.
//
// The player record is the main scene's (CGameMain::getInstance()); without
// one the town cannot be built and `create` fails.

#include "platform/scene/CLayer.h"
#include "platform/ui/CWidget.h"

#include <cstdint>
#include <string>

class CDrawNumberFont;
class CHttpClient;
class CHttpResponse;
class CTouchGroup;
class CUserInfo;

class CGameMainBackground : public CLayer {
public:
    static constexpr const char* kLayoutFile = "uieditor/home_background/home_background.json";
    static constexpr const char* kLayoutKey = "home_background.json";
    // Where the layout sits on the town layer, and the town's size.
    static constexpr float kLayoutX = 112;
    static constexpr float kLayoutY = 317;
    static constexpr float kTownWidth = 700;
    static constexpr float kTownHeight = 960;

    // Children of the town layer (a tag is also the z order unless noted).
    static constexpr int kFireTag = 1000;            // z 1
    static constexpr int kFoamTag = 1003;            // on the layout's "ImageView_27", z 1
    static constexpr int kPhoenixTag = 1004;         // z 1
    static constexpr int kEventDecorationTag = 1005; // z 1
    static constexpr int kFogTag = 1100;             // z 100000
    static constexpr int kFogZ = 100000;
    static constexpr int kExclamationTag = 1459;
    static constexpr int kWeatherTag = 2000; // 2000 .. 2029, z 100001
    static constexpr int kWeatherCount = 30;
    static constexpr int kWeatherZ = 100001;
    static constexpr int kBossTag = 3000; // z 8
    static constexpr int kBossZ = 8;
    static constexpr int kUserMonsterTag = 3100; // 3100 .. 3103
    static constexpr int kThunderTag = 4000;     // z 99999
    static constexpr int kThunderZ = 99999;
    static constexpr int kTutorialWarningTag = 31800;
    // Children of the layout (its touch group).
    static constexpr int kTipBackgroundTag = 10000;
    static constexpr int kTipTextTag = 10001;
    static constexpr int kGoldMineBackgroundTag = 10010;
    static constexpr int kGoldMineTextTag = 10011;
    static constexpr int kGoldMineMinuteTag = 21800; // z 1
    static constexpr int kGoldMineSecondTag = 21801; // z 1
    static constexpr int kGoldMineColonTag = 21802;  // z 1
    // The number-font style of the countdown.
    static constexpr int kGoldMineFontStyle = 5;
    // The blinking of the two event lights (an action tag).
    static constexpr int kEventBlinkActionTag = 0x1545;

    static constexpr int kTipFlagCount = 12;
    static constexpr float kMaxWindAngle = 45;
    // Interstitial advertisement zone of the town.
    static constexpr int kInterstitialZone = 10;
    // The ten building buttons, in the layout.
    static constexpr int kButtonCount = 10;
    static const char* const kButtonNames[kButtonCount];

    static CGameMainBackground* create();
    CGameMainBackground();
    ~CGameMainBackground() override;
    // Builds the town at once (the ruin variant when the player record
    // reports defeats while away, whose count is then cleared).
    bool init() override;
    // Timers off, touches unregistered, everything built released.
    void onExit() override;

    // --- on and off ---

    // The switch every screen uses. On first highlights the bottom bar's
    // home tab; then, when the state changes: on rebuilds the town; off
    // hands rain music back to the music of the hour and releases the town.
    void setAnimation(bool on);
    bool isAnimating() const { return m_isAnimating; }
    // Builds the town; `ruin` asks for the ruin variant.
    void loadResources(bool ruin);
    void unloadResources();
    // End of the ruin animation: the looped look of the hour and theme, the
    // fire and the foam.
    void callbackRecoverFinished();

    // --- weather and events ---

    // The server's environment (theme, weather, wind codes): a negative one
    // changes nothing. Stores theme and wind, moves the wind angle, settles
    // the weather (4 asks for a change by chance) and shows it.
    void setWeather(int theme, int weather, int wind);
    // Shows or hides rain or snow and turns the fire, the foam and the
    // falling particles by the wind; nothing while the town is off.
    void setWind(bool rain, bool snow);
    void setThunderBolt();
    void callbackThunderBolt();
    // The number of running events: their decoration and blinking lights.
    void setEventVisual(int count);

    // --- monsters ---

    // The raid boss (kind), or none for 0 (or a kind the catalogue does not
    // know).
    void setBossMonster(int midx);
    // The player's four unique monsters by kind; 0 (or an unknown kind)
    // leaves a slot empty.
    void setUserMonster(int a, int b, int c, int d);
    // A unique monster the player has just received: into the first slot of
    // the record whose idx and kind are both 0; nothing when all are taken.
    // Shown at the next build.
    void addUserMonster(int idx, int midx);

    // --- bubbles and marks ---

    void setTip();
    void cbTip(CNode* node);
    void setGoldMineTip();
    void cbGoldMineTip(CNode* node);
    void setTutorialWarningEnable();
    // The countdown's two number fonts, while the town is built (else null).
    CDrawNumberFont* getGoldMineMinutes() const;
    CDrawNumberFont* getGoldMineSeconds() const;
    // Writes minutes and seconds of `seconds` into the countdown (nothing
    // while the town is off).
    void setGoldMineCountdown(int seconds);

    // --- the buttons ---

    // The handler of the ten building buttons.
    void touchEvent(CRef* sender, CTouchEventType type);
    // The tutorial's gate for a press on a town button, before any other
    // effect of the press: the server text item that refuses it, or -1 to
    // let it through.
    static int passTutorialGate(const char* buttonName);

    // --- helpers ---

    // Night is an hour before 7 or after 18 (local time).
    static bool isNightHour(int hour);
    // The town music of a local hour: "sounds/BGM/default_day.mp3" for 7 to
    // 18, "sounds/BGM/default_night.mp3" otherwise.
    static const char* getDefaultMusic(int hour);
    // The layout's looped look ("midday", "night", "midday_snow",
    // "night_snow") or its ruin ("destroy", "destroy_night", "destroy_snow",
    // "destroy_night_snow") for a theme and hour.
    static const char* getAnimationName(int theme, int hour, bool ruin);
    CTouchGroup* getLayout() const { return m_Layout; }

    // ---- fields ----

    // The town layout, null while the town is off.
    CTouchGroup* m_Layout = nullptr;
    bool m_isAnimating = false;
    bool m_isSnowing = false;
    bool m_isRaining = false;
    int32_t m_EventCount = -1;
    bool m_TipShown[kTipFlagCount] = {};
    float m_WindAngle = 0;

private:
    CUserInfo* getUserInfo() const;
    // The text item of the situational tip (setting its flag), or a random
    // one.
    int chooseSituationalTip();
    int randomTipText();
    void playLookAnimation(bool ruin);
    void addFire();
    void addFoam();
    void addPhoenix();
    void addFog();
    void addGoldMineCountdown();
    void showBubble(const char* text, int backgroundTag, int textTag, bool centred, const CPoint& place,
                    float width, void (CGameMainBackground::*done)(CNode*));
    void removeBubble(int backgroundTag, int textTag);
    void showInterstitial();
    static void playDefaultMusic();
    static CNode* createBlinkingMark(float rotation, const CPoint& position);
    // The requests of the buttons that leave the town on, and of the raid.
    void requestRecover();
    void requestEventNotice();
    void requestBossRaid();
};
