#pragma once

// The main scene's layer (scene id 30) and the hub of the game once the
// player is logged in: it owns the player record, builds the frame every
// screen is shown in (town, content host, bottom and top bars, loading
// layer), keeps one slot per screen class, and offers every part of the game
// the loading layer, the touch locks, run positions and the back key, the
// error box and the one-time messages, and its own popups.

#include "main/CGameScreen.h"
#include "main/CRunPosition.h"
#include "net/CNetworkManager.h"
#include "platform/scene/CLayer.h"
#include "platform/scene/CScrollView.h"
#include "platform/ui/CWidget.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <string>
#include <vector>

class CFrameNavigator;
class CFrameUserInfo;
class CGameMainBackground;
class CHttpResponse;
class CScene;
class CSprite;
class CUserInfo;

// The screens that live in the slots; each is built by a later part of the
// game.
class CGameQuest;
class CGameMonsterNormal;
class CGameMonsterUnique;
class CGameMonsterCombination;
class CGameMonsterReinforcement;
class CGameMonsterGuild;
class CGameGuildChat;
class CGameGuildMyGuild;
class CGameGuildMyGuildSetting;
class CGameGuildRanking;
class CGameGuildSearch;
class CGameGuildSearchDetail;
class CGameGuildJoin;
class CGameGuildCreate;
class CGameAuctionSearch;
class CGameAuctionMyMonster;
class CGameAuctionSelling;
class CGameAuctionCompleted;
class CGameShopItem;
class CGameShopGem;
class CGameBuilding;
class CGameBattleUser;
class CGameBattleUserResult;
class CGameBattleBountyHunting;
class CGameBattleClanRevenge;
class CGameBattleBossRaid;
class CGameBattleBossBattle;
class CGameBattleBossBattleWin;
class CGameBattleBossBattleLose;
class CGameBank;
class CGameMyInformation;
class CGameUserInformation;
class CGameNews;
class CGameSettingOption;
class CGameSettingHelp;
class CGameSettingCoupon;
class CGameSettingUserInfo;
class CGameRanking;

// What the common screen opening needs to know of one screen.
struct CScreenOpening {
    // Server texts read from the reply's `text` element ("item0" up).
    int m_TextCount = 0;
    // The bottom bar's section tab: 0 home and other, 1 hunting, 2 battles,
    // 3 monsters and auction, 4 shops.
    int m_Tab = 0;
    // Shown in the overlay host (over the screen in the content host).
    bool m_isOverlay = false;
    // The list height L: m_BaseHeight + rows x m_RowHeight (rows from the
    // reply, by m_RowCount), never below the host's height - 103. Most screens
    // keep the defaults: the larger of 788 and H - 103.
    float m_BaseHeight = 788;
    float m_RowHeight = 0;
    std::function<int(const tinyxml2::XMLElement* root)> m_RowCount;
    // Run once the screen is filled and the loading layer is off, before the
    // bottom bar's tab is set (a request that follows the opening).
    std::function<void()> m_BeforeTab;
};

class CGameMain : public CLayer {
public:
    // Error-box codes; the OK item's tag carries the code.
    static constexpr int MessageCodeOk = 0x6000;
    static constexpr int MessageCodeNicknameRetry = 0x6001;
    static constexpr int MessageCodeClose = 0x6002;
    static constexpr int MessageCodeQuit = 0x7000;
    static constexpr int MessageCodeRelogin = 0x8000;
    static constexpr int MessageCodeUpdate = 0x9000;

    // Z-orders (equal to the tags where a tag is given).
    static constexpr int kTownZ = 0;
    static constexpr int kContentHostZ = 5;
    static constexpr int kOverlayHostZ = 6;
    static constexpr int kBarZ = 10;
    static constexpr int kSplashWhiteTag = 16;
    static constexpr int kSplashLogoTag = 17;
    static constexpr int kSplashTipTag = 18;
    static constexpr int kSplashBarFrameTag = 19;
    static constexpr int kSplashBarFillTag = 20;
    static constexpr int kLoadingLayerZ = 0x20000000;
    static constexpr int kErrorBoxDimZ = 0x20000000;
    static constexpr int kErrorBoxZ = 0x20000001;
    static constexpr int kErrorBoxMenuTag = 10001;
    static constexpr int kOneTimeMessageZ = 0x22000000;
    static constexpr int kOneTimeMessageSlots = 5;
    static constexpr int kOneTimeMessageLabels = 9;
    static constexpr int kBattleAnimationTag = 0x901;
    // The attendance window.
    static constexpr int kAttendanceWindowTag = 0x10001001;
    static constexpr int kAttendanceDimTag = 0x10001000;
    static constexpr int kAttendanceDays = 30;
    // The event window (its banners fade with its panel).
    static constexpr int kEventWindowTag = 0x100b1000;
    // A screen's UI layout on its m_ListContainer, or on the screen itself.
    static constexpr int kScreenLayoutTag = 10000;
    static constexpr int kScreenOwnLayoutTag = 10001;
    // Geometry of the frame, in design units.
    static constexpr float kContentHostBottom = 50;
    static constexpr float kContentHostShorter = 207;
    static constexpr float kNavigatorHeight = 135;

    static CGameMain* create();
    // The layer registered by the last initialisation; null before it and
    // once that layer is destroyed, so that no late reply or call-back reaches
    // a freed main scene (reply handlers may also test the scene id 30).
    static CGameMain* getInstance();
    // The player's record of the main scene; null without either.
    static CUserInfo* getCurrentUserInfo();
    // The main scene built around the player record (ownership passes to the
    // layer; freed with it, or at once when the layer cannot be made): frame,
    // status bar, first mailbox check; the scene id becomes 30.
    static CScene* scene(CUserInfo* userInfo);

    bool init() override;
    ~CGameMain() override;

    // Builds the frame once (content host, bars, town, loading layer, music)
    // and starts the splash's fade 0.5 s later.
    void loadResource();
    void setLoadingLayer();
    void setLoadingFadeOut(float dt);
    void cbLoadingFadeOut(CNode* node, void* data);

    // --- loading layer and touch locks ---

    // `setTouch(!on)`, then the loading layer shown or hidden. No counting:
    // one `false` hides it whatever came before.
    void setLoading(bool on);
    bool isLoading() const { return m_LoadingLayer && m_LoadingLayer->isVisible(); }
    // Locks or unlocks every layer and menu item of the running scene, or of
    // the subtree under `node` only.
    void setTouch(bool enabled);
    void setTouchChildNode(CNode* node, bool enabled);
    static void _setDisableTouch(CNode* node, bool enabled);

    // --- run positions and the back key ---

    void setRunPosition(int position, int parent);
    int getRunPosition() const { return m_RunPosition; }
    // Pops the newest parent (0 when none); the current code is unchanged.
    int getRunPositionParent();
    void keyBackClicked() override;

    // --- error box, system popup, one-time messages ---

    // Opens the error box with `text` (copied) and `code`; `node` gets the
    // touches back when the box closes (null: the whole scene). Ignored while
    // a box is open: one box at a time.
    void setErrorMessage(const char* text, int code, CNode* node);
    // The OK item's handler (the back key presses it too).
    void menuCallbackErrorMessage(CRef* item);
    // The end of the closing: acts on the code (the item's tag).
    void callbackErrorMessage(CNode* node, void* item);
    // Acts on a code at once, without a box.
    void setErrorMessageSystemPopup(const char* text, int code);
    // Takes the open box down at once, as its OK does but without the closing
    // animation and without acting on its code: the activity is recorded, a
    // pending purchase's wait ends, the run position and the touches come
    // back. Nothing when no box is open.
    void closeErrorMessage();
    bool isErrorMessageOpen() const { return m_ErrorBox != nullptr; }
    const std::string& getErrorMessageText() const { return m_ErrorBoxText; }
    // The open box's code; 0 when none is open.
    int getErrorMessageCode() const;

    // Shows a one-time message (copied). At most five are stacked; a sixth
    // pushes the oldest out.
    void setOneTimeMessage(const char* text);
    void callbackOneTimeMessage(CNode* label, void* data);
    int getOneTimeMessageCount() const;
    // Slot 0 is the oldest; "" for an empty slot.
    const char* getOneTimeMessage(int slot) const;
    // A message's label j (0..8) of slot (0..4), or null.
    CNode* getOneTimeMessageLabel(int slot, int label) const;

    // --- the attendance window ---

    void setWindowAttendance(const char* title, const char* comment0, const char* comment1);
    void cbOpenAttendance(CNode* node, void* data);
    void cbSetTimeAttendance(float dt);
    void touchAttendance(CRef* sender, CTouchEventType type);
    void setCloseAttendance();
    void cbCloseAttendance(CNode* node, void* data);

    // Resumes the tutorial (closing the attendance window, or an attendance
    // reply without entries). The argument has no effect.
    void checkMission(float dt);

    // --- the tutorial's speech window and timers (CGameMainTutorial.cpp) ---

    // The speech layer (a fading layer) and its children: the tap catcher,
    // the character's background, the character and the balloon.
    static constexpr int kMissionSpeechTag = 0x10000000;
    static constexpr int kMissionSpeechCatcherTag = 0;
    static constexpr int kMissionSpeechCharBackTag = 10;
    static constexpr int kMissionSpeechCharTag = 11;
    static constexpr int kMissionSpeechBalloonTag = 20;
    // A line's side (`position`) that puts the character on the right.
    static constexpr int kMissionSpeechRight = 2;

    // Opens the speech of `count` lines (the texts and both arrays are
    // copied): touches locked but the window's own tap catcher, line 0.
    void setWindowMissionSpeech(int count, const char** lines, const int* characters, const int* sides);
    // The character of the current line fades in, then its balloon pops.
    void setMissionCharImage(float dt);
    void setMissionSpeechBox(float dt);
    void cbMissionSpeechBox(CNode* node);
    // A tap: ignored while a balloon or picture is moving; else the next
    // line (a new balloon, or a new character too), or the close.
    void menuCallbackMissionSpeech(CRef* sender);
    void setMissionCharImageNext();
    void setMissionSpeechBoxNext();
    // The window fades out; its end frees the lines and performs the
    // speech's action (CTutorial::getSpeechClose(m_MissionSpeechIndex)).
    void setCloseMissionSpeech();
    void cbCloseMissionSpeech(CNode* node);
    // Timer targets of the player-battle result screen: the main track's and
    // the battle track's saves with their current counters.
    void cbCallMissionSave(float dt);
    void cbCallMissionBattleSave(float dt);
    // The demo battle after the first speech, and its end (main 1 -> 2).
    void setMissionBattle(float dt);
    void cbMissionBattleFinished(CNode* sender);

    // --- the tutorial's unique-monster roulette and nickname window
    // (CGameMainRoulette.cpp, CGameMainNickname.cpp) ---

    static constexpr int kRouletteWindowTag = 0x10000101;
    static constexpr int kRouletteDimTag = 0x10000100;
    static constexpr int kNicknameWindowTag = 0x10000201;
    static constexpr int kNicknameDimTag = 0x10000200;
    // The text input inside "empty_button" (z and tag).
    static constexpr int kNicknameInputTag = 10;
    // The two hidden labels that keep the refusal texts (empty, too long).
    static constexpr int kNicknameEmptyTextTag = 0x10000265;
    static constexpr int kNicknameLongTextTag = 0x10000266;
    // The longest nickname, in UTF-8 characters.
    static constexpr int kNicknameMaxChars = 10;

    // The monster the server offers: `texts` are the reply's ten texts (null
    // where missing); "again" is offered while draws are left.
    void setWindowMissionUniqueRoulette(const CServerTexts& texts, int dbIdx, int midx, const char* name,
                                        const char* comment, const char* nameAdd0, const char* nameAdd1, int attack,
                                        int defense, int skillType, int skillValue, const char* skillNameShort,
                                        const char* skillNameLong);
    void touchMissionUniqueRoulette(CRef* sender, CTouchEventType type);
    void setCloseMissionUniqueRoulette();
    // Again: one draw less and a new offer; take: the offered monster saved.
    void cbCloseMissionUniqueRoulette(CNode* node, void* data);

    // The nickname window with the reply's ten texts (null where missing).
    void setWindowMissionSetNick(const CServerTexts& texts);
    // The end of the pop-in: the text input goes into "empty_button".
    void cbOpenSetNick(CNode* node, void* data);
    // "button_cfm": the trimmed name without tag characters; empty or longer
    // than ten characters is refused in the window.
    void touchSetNick(CRef* sender, CTouchEventType type);
    void setCloseSetNick();
    void cbCloseSetNick(CNode* node, void* data);

    // --- question popups and charges (CGameMainQuestion.cpp) ---

    static constexpr int kGotoShopWindowTag = 0x11000001;
    static constexpr int kGotoShopDimTag = 0x11000000;
    static constexpr int kQuickChargeWindowTag = 0x11000101;
    static constexpr int kQuickChargeDimTag = 0x11000100;
    static constexpr int kFreeChargeWindowTag = 0x11000201;
    static constexpr int kFreeChargeDimTag = 0x11000200;
    // What a refill refills (also the advertisement zone of its free charge).
    static constexpr int kChargeHP = 0;
    static constexpr int kChargeEnergy = 1;
    static constexpr int kChargePower = 2;
    // The free-charge window's answers (m_PopupChoice).
    static constexpr int kChoiceClosed = 0;
    static constexpr int kChoiceAdvertisement = 1;
    static constexpr int kChoiceGems = 2;

    // The go-to-shop question: `text` says what is missing. Confirmed, shop
    // kind 0 or 1 opens that page of the item shop scrolled to item
    // `shopParam`, kind 2 the gem shop, then `callback` runs (typically
    // closing the caller's popup under the question); left, the touches come
    // back to `node` alone or, without one, to the whole scene. A question
    // already open is left as it is.
    void setWindowGotoShopQuestion(const char* title, const char* text, int shopKind, int shopParam, CNode* node,
                                   CRef* target, std::function<void()> callback);
    template <typename T>
    void setWindowGotoShopQuestion(const char* title, const char* text, int shopKind, int shopParam, CNode* node,
                                   T* target, void (T::*callback)())
    {
        setWindowGotoShopQuestion(title, text, shopKind, shopParam, node, target,
                                  makeQuestionCallback(target, callback));
    }
    void touchGotoShopQuestion(CRef* sender, CTouchEventType type);
    void setCloseGotoShopQuestion();
    void cbCloseGotoShopQuestion(CNode* node, void* data);

    // The free-charge window of `kind` (kChargeHP, kChargeEnergy,
    // kChargePower): its left half offers a rewarded advertisement, its right
    // half the refill for gems (whose request takes `param`). t2..t8 are its
    // texts: "need_energy"; "freecharge_title_2/_3"; "freecharge_txt";
    // "Okay_kor_0"; "Buyenergy_title2/3"; "Buyenergy_txt"; "Okay_kor_0_0".
    void setWindowQuickADChargeQuestion(const char* title, const char* t2, const char* t3, const char* t4,
                                        const char* t5, const char* t6, const char* t7, const char* t8, int param,
                                        int kind, CNode* node, CRef* target, std::function<void()> callback);
    template <typename T>
    void setWindowQuickADChargeQuestion(const char* title, const char* t2, const char* t3, const char* t4,
                                        const char* t5, const char* t6, const char* t7, const char* t8, int param,
                                        int kind, CNode* node, T* target, void (T::*callback)())
    {
        setWindowQuickADChargeQuestion(title, t2, t3, t4, t5, t6, t7, t8, param, kind, node, target,
                                       makeQuestionCallback(target, callback));
    }
    void touchQuickADChargeQuestion(CRef* sender, CTouchEventType type);
    // Also the free-charge check's reply, when an advertisement may be shown.
    void setCloseQuickADChargeQuestion();
    void cbCloseQuickADChargeQuestion(CNode* node, void* data);

    // The quick-charge question (gems for a refill of `kind`); nothing opens it.
    void setWindowQuickChargeQuestion(const char* title, const char* text, int param, int kind, CNode* node,
                                      CRef* target, std::function<void()> callback);
    template <typename T>
    void setWindowQuickChargeQuestion(const char* title, const char* text, int param, int kind, CNode* node,
                                      T* target, void (T::*callback)())
    {
        setWindowQuickChargeQuestion(title, text, param, kind, node, target, makeQuestionCallback(target, callback));
    }
    void touchQuickChargeQuestion(CRef* sender, CTouchEventType type);
    void setCloseQuickChargeQuestion();
    void cbCloseQuickChargeQuestion(CNode* node, void* data);

    // The gem price of a refill of `kind` from the player record (0 for
    // another kind or without a record).
    int64_t getQuickChargePrice(int kind) const;

    // A question's call-back on `target`: the target is kept alive until the
    // call-back has run or been dropped (CGameMain itself is not, to keep
    // no cycle).
    template <typename T>
    std::function<void()> makeQuestionCallback(T* target, void (T::*callback)())
    {
        if (!target || !callback) {
            return nullptr;
        }
        if (static_cast<CRef*>(target) == static_cast<CRef*>(this)) {
            return [target, callback] { (target->*callback)(); };
        }
        CRefHolder<T> keep(target);
        return [keep, target, callback] { (target->*callback)(); };
    }

    // --- the recovery window (CGameMainRecovery.cpp) ---

    // It shares its tags with a screen's first popup: it opens only at home.
    static constexpr int kRecoverWindowTag = 257;
    static constexpr int kRecoverDimTag = 256;

    // What a full HP recovery costs, paid from the bank: t0 the title, t1
    // the explanation, t2..t4 the captions of the bank gold, the price and
    // the button. Confirmed, the recovery is asked of the server, which
    // decides.
    void setWindowRecoverHP(const char* t0, const char* t1, const char* t2, const char* t3, const char* t4,
                            int64_t bankGold, int64_t price);
    void touchMonsterRecoverHP(CRef* sender, CTouchEventType type);
    void setCloseMonsterRecoverHP();
    void cbCloseMonsterRecoverHP(CNode* node, void* data);

    // --- the event window (CGameMainBanner.cpp) ---

    static constexpr int kEventDimTag = 0x100b0000;
    // The banner list's scroll view under the window's "scroll_box".
    static constexpr int kEventScrollTag = 10;
    static constexpr float kEventBannerWidth = 530;
    static constexpr float kEventBannerStep = 220;
    static constexpr float kEventBannerButtonHeight = 210;

    // Downloads the pictures of the banners held, then opens the window
    // with them in a scrolling list; a banner with a link opens it in the
    // browser. A failed download drops the whole window.
    void setWindowEventNotice();
    // A banner pressed: the item's tag is its row.
    void menuCallbackEventNotice(CRef* item);
    void touchEventNotice(CRef* sender, CTouchEventType type);
    void setCloseEventNotice();
    void cbCloseEventNotice(CNode* node, void* data);
    // Frees the banner lists; m_BannerCount becomes 0.
    void unloadEventNoticeMem();

    // --- reconnaissance (CGameMainReconnaissance.cpp) ---

    static constexpr int kReconnaissanceQuestionWindowTag = 0x10000301;
    static constexpr int kReconnaissanceQuestionDimTag = 0x10000300;
    static constexpr int kReconnaissanceResultWindowTag = 0x10000401;
    static constexpr int kReconnaissanceResultDimTag = 0x10000400;

    // The scouting question for player `target` with `itemCount` scouting
    // items owned; either kind of scouting, with an item, asks for the
    // comparison; without one the go-to-shop question is offered.
    void setWindowReconnaissanceQuestion(int target, int itemCount);
    void touchReconnaissanceQuestion(CRef* sender, CTouchEventType type);
    void setCloseReconnaissanceQuestion();
    void cbCloseReconnaissanceQuestion(CNode* node, void* data);
    // Both sides' strength in six rows and the win chance; its attack
    // button attacks the target at once.
    void setWindowReconnaissanceResult(const char* attackName, int attackNormal, int attackUnique, int attackGuild,
                                       int attackItem, int attackStat, const char* defenseName, int defenseNormal,
                                       int defenseUnique, int defenseGuild, int defenseItem, int defenseStat);
    void touchReconnaissanceResult(CRef* sender, CTouchEventType type);
    void setCloseReconnaissanceResult();
    void cbCloseReconnaissanceResult(CNode* node, void* data);

    // Catch-up of HP, energy, power and gold after `seconds` away (-1: no
    // time of leaving): each value gains the ticks that fell due, up to its
    // maximum, and each countdown moves on by the time away.
    void setWillEnterForeground(int64_t seconds);

    // --- screens ---

    // The common opening of a screen from its reply, used by every reply
    // handler that builds a screen: the reply check (a failure builds
    // nothing and leaves the current screen, its slot and the run position as
    // they were); the server texts; the screen made with T::create() and kept
    // in `slot` (cleared again when the screen leaves the stage); the screen
    // put into the content (or overlay) host; T::setUiText(texts),
    // T::setDisplayFrame(); its m_ListContainer and m_ListView sized to the
    // list height with the top in view; then `fill(screen, root)` sets the
    // header and the rows, applies the reply's writes to the player record
    // and returns true when the record changed (the status bar is redrawn);
    // last the document goes, the loading layer is hidden and the bottom bar
    // highlights the screen's tab. Returns the screen, or null.
    template <typename T, typename Fill>
    T* openScreen(CHttpResponse* response, T*& slot, const CScreenOpening& opening, Fill&& fill);
    // The same from the root of a reply that passed the check earlier and
    // was kept (the battle result from the kept attack reply); the caller
    // owns its document.
    template <typename T, typename Fill>
    T* openScreen(tinyxml2::XMLElement* root, T*& slot, const CScreenOpening& opening, Fill&& fill);

    // The content host's view height H.
    float getContentHostHeight() const;
    // The list height L of a screen with `rows` rows (see CScreenOpening).
    float getListHeight(const CScreenOpening& opening, int rows) const;
    // Makes `screen` the only content of the content host (the previous one
    // is released), or of a new overlay host.
    void setContentScreen(CNode* screen, bool overlay);
    // Clears `slot` when `screen` leaves the stage, if it still holds it then.
    template <typename T>
    void watchSlot(T* screen, T*& slot);
    // The status bar's redraw after the player record changed.
    void updateFrameUserInfo();

    // ---- fields ----

    CLayer* m_LoadingLayer = nullptr;
    // Never set: nothing shows a numbered background picture.
    CSprite* m_SpriteBackground = nullptr;
    // The top status bar, the bottom navigation bar and the town, built by
    // loadResource (null until then, or when one could not be made).
    CFrameUserInfo* m_FrameUserInfo = nullptr;
    CFrameNavigator* m_FrameNavigator = nullptr;
    CGameMainBackground* m_GameMainBackground = nullptr;
    // The content host, whose single container is the screen shown, and the
    // overlay host of the two screens that open over another (null when none).
    CScrollView* m_ContentHost = nullptr;
    CScrollView* m_OverlayHost = nullptr;

    CGameQuest* m_GameQuest = nullptr;
    CGameMonsterNormal* m_GameMonsterNormal = nullptr;
    CGameMonsterUnique* m_GameMonsterUnique = nullptr;
    CGameMonsterCombination* m_GameMonsterCombination = nullptr;
    CGameMonsterReinforcement* m_GameMonsterReinforcement = nullptr;
    CGameMonsterGuild* m_GameMonsterGuild = nullptr;
    CGameGuildChat* m_GameGuildChat = nullptr;
    CGameGuildMyGuild* m_GameGuildMyGuild = nullptr;
    CGameGuildMyGuildSetting* m_GameGuildMyGuildSetting = nullptr;
    CGameGuildRanking* m_GameGuildRanking = nullptr;
    CGameGuildSearch* m_GameGuildSearch = nullptr;
    CGameGuildSearchDetail* m_GameGuildSearchDetail = nullptr;
    CGameGuildJoin* m_GameGuildJoin = nullptr;
    CGameGuildCreate* m_GameGuildCreate = nullptr;
    CGameAuctionSearch* m_GameAuctionSearch = nullptr;
    CGameAuctionMyMonster* m_GameAuctionMyMonster = nullptr;
    CGameAuctionSelling* m_GameAuctionSelling = nullptr;
    CGameAuctionCompleted* m_GameAuctionCompleted = nullptr;
    CGameShopItem* m_GameShopItem = nullptr;
    CGameShopGem* m_GameShopGem = nullptr;
    CGameBuilding* m_GameBuilding = nullptr;
    CGameBattleUser* m_GameBattleUser = nullptr;
    CGameBattleUserResult* m_GameBattleUserResult = nullptr;
    CGameBattleBountyHunting* m_GameBattleBountyHunting = nullptr;
    CGameBattleClanRevenge* m_GameBattleClanRevenge = nullptr;
    CGameBattleBossRaid* m_GameBattleBossRaid = nullptr;
    CGameBattleBossBattle* m_GameBattleBossBattle = nullptr;
    CGameBattleBossBattleWin* m_GameBattleBossBattleWin = nullptr;
    CGameBattleBossBattleLose* m_GameBattleBossBattleLose = nullptr;
    CGameBank* m_GameBank = nullptr;
    CGameMyInformation* m_GameMyInformation = nullptr;
    // The own-information screen is showing (the status bar reads it).
    bool m_isMyInformationOpen = false;
    CGameUserInformation* m_GameUserInformation = nullptr;
    CGameNews* m_GameNews = nullptr;
    CGameSettingOption* m_GameSettingOption = nullptr;
    CGameSettingHelp* m_GameSettingHelp = nullptr;
    CGameSettingCoupon* m_GameSettingCoupon = nullptr;
    CGameSettingUserInfo* m_GameSettingUserInfo = nullptr;
    CGameRanking* m_GameRanking = nullptr;

    // The player record of this login, owned: freed with the layer.
    CUserInfo* m_UserInfo = nullptr;
    bool m_isGuildChatOpen = false;
    bool m_isGuildChatRefreshing = false;
    bool m_isShopListRefresh = false;

    // Arrays and texts below marked owned are allocated with new[] and freed
    // with the layer.
    // The tutorial speech (texts and both arrays owned).
    int m_MissionSpeechCount = 0;
    char** m_MissionSpeechTexts = nullptr;
    int* m_MissionSpeechCharacters = nullptr;
    int* m_MissionSpeechPositions = nullptr;
    int m_MissionSpeechLine = 0;
    bool m_isMissionSpeechAnimating = false;
    int m_MissionSpeechIndex = 0;
    // The tutorial roulette and nickname window.
    int m_RouletteRetries = 0;
    int m_RouletteMonster = 0;
    char m_Nickname[50] = {};
    // The reconnaissance popups.
    int m_ReconnaissanceTarget = 0;
    int m_ReconnaissanceItemCount = 0;
    // The question popups.
    CNode* m_QuestionNode = nullptr;
    CRef* m_QuestionTarget = nullptr;
    std::function<void()> m_QuestionCallback;
    int m_QuestionShopKind = 0;
    int m_QuestionParam = 0;
    int m_QuickChargeKind = 0;
    int m_FreeChargeKind = 0;
    // The event banners (arrays and texts owned).
    int m_BannerCount = 0;
    int* m_BannerIds = nullptr;
    char** m_BannerLinks = nullptr;
    char** m_BannerImages = nullptr;
    // The attendance window: today's day of the 30-day series, the seconds to
    // the next bonus, the entry count (below 1: no window) and the rewards
    // (row 0 = day 1).
    int m_AttendanceDay = 0;
    int m_AttendanceNextSeconds = 0;
    int m_AttendanceCount = 0;
    int64_t m_AttendanceGold[kAttendanceDays] = {};
    int64_t m_AttendanceGem[kAttendanceDays] = {};

    // Set by every path that replaces the main scene.
    bool m_isLeaving = false;
    // Time (seconds since the epoch) of the last touch, popup button or
    // stamped request; the mailbox poll's idle rule compares it with now.
    int64_t m_LastActivityTime = 0;
    // The idle-logout box was opened; the mailbox poll stops.
    bool m_isIdleLogout = false;
    // The button chosen in a multi-button popup.
    int m_PopupChoice = 0;
    int m_RunPosition = 0;
    int m_RunPositionParent[CRunPosition::kParentCount] = {};
    bool m_isQuestionDiverted = false;
    // The popup being closed was confirmed.
    bool m_isPopupConfirmed = false;
    // The open error box (null when none), its dim, and the node its OK gives
    // the touches back to.
    CNode* m_ErrorBox = nullptr;
    CNode* m_ErrorBoxDim = nullptr;
    CNode* m_ErrorBoxNode = nullptr;
    // Lower edge of each one-time-message slot.
    float m_OneTimeMessageBottom[kOneTimeMessageSlots] = {};

    // The tab the bottom bar was last asked to highlight by a screen opening.
    int m_SectionTab = 0;

    // Places the town (at least as tall as the window's design) and adds it
    // under everything: scaled by 640 / 700 on windows below 960.
    void setGameMainBackground(CGameMainBackground* town);

protected:
    void draw() override;
    // Any touch that begins on the main scene while its touches are enabled
    // counts as the player's activity; the layer never claims one.
    bool onTouchBegan(CTouch* touch) override;

private:
    static CGameMain* s_Instance;

    // Screen opening, the steps around the screen's own calls.
    CReply beginScreenReply(CHttpResponse* response);
    void sizeScreenList(CScrollView* listView, CNode* listContainer, float listHeight);
    void finishScreenReply(int tab, const std::function<void()>& beforeTab = nullptr);
    void watchNode(CNode* node, std::function<void()> onLeave);

    // The box and its dim go, the run position and the touches come back
    // (to the box's node, or to the whole scene, or through the nickname
    // question for 0x6001).
    void dismissErrorBox(int code);
    // The nickname question again (0x6001 without a node).
    void requestNicknameAgain();
    // A new loading or title scene replaces this one (0x8000 and the system
    // popup): music off, leaving, status bar stopped, 0.3 s cross-fade.
    void leaveForScene(CScene* scene);
    static CScene* createLoadingScene();
    static CScene* createTitleScene();

    std::string m_ErrorBoxText;
};

// ---- template bodies ----

template <typename T>
void CGameMain::watchSlot(T* screen, T*& slot)
{
    T** place = &slot;
    CGameMain* owner = this;
    watchNode(screen, [owner, place, screen] {
        // The slot belongs to this layer, which may be gone by then.
        if (CGameMain::getInstance() == owner && *place == screen) {
            *place = nullptr;
        }
    });
}

template <typename T, typename Fill>
T* CGameMain::openScreen(CHttpResponse* response, T*& slot, const CScreenOpening& opening, Fill&& fill)
{
    CReply reply = beginScreenReply(response);
    if (!reply) {
        return nullptr;
    }
    return openScreen(reply.m_Root, slot, opening, std::forward<Fill>(fill));
}

template <typename T, typename Fill>
T* CGameMain::openScreen(tinyxml2::XMLElement* root, T*& slot, const CScreenOpening& opening, Fill&& fill)
{
    static_assert(std::is_base_of_v<CGameScreen, T>, "every screen sits on CGameScreen");
    if (!root || !m_ContentHost) {
        setLoading(false);
        return nullptr;
    }
    const int rows = opening.m_RowCount ? std::max(0, opening.m_RowCount(root)) : 0;
    const float listHeight = getListHeight(opening, rows);

    T* screen = T::create();
    if (!screen) {
        finishScreenReply(opening.m_Tab);
        return nullptr;
    }
    slot = screen;
    watchSlot(screen, slot);
    setContentScreen(screen, opening.m_isOverlay);
    if (!screen->getParent()) {
        // No host took it: it goes at the end of the frame, and so does its
        // place in the slot.
        slot = nullptr;
        finishScreenReply(opening.m_Tab);
        return nullptr;
    }

    CServerTexts texts;
    texts.read(root, opening.m_TextCount);
    screen->setUiText(texts);
    screen->setDisplayFrame();
    sizeScreenList(screen->getListView(), screen->getListContainer(), listHeight);

    if (fill(screen, root)) {
        updateFrameUserInfo();
    }
    finishScreenReply(opening.m_Tab, opening.m_BeforeTab);
    return screen;
}
