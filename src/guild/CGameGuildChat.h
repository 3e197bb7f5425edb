#pragma once

// The clan's news board: the input header, then one row per entry (chat
// lines, raid boss summons, revenge requests, support requests, notices)
// under the clan tab bar. A one-second timer ages the rows' time labels and
// about every six seconds, while the player is not typing and nothing is
// open over the screen, polls the list again; a poll that finds new entries
// rebuilds the screen at the same distance from the list's top. Built by
// CNetworkManager::CallbackGuildChat (in CGameMain::m_GameGuildChat).

#include "main/CGameListScreen.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}
class CGameMain;
class CGuildMember;
class CInputLabelTTF;
class CScrollView;
class CTouchGroup;

// One kind of the player's normal monsters offered for a support request.
struct CGuildSupportSlot {
    int32_t m_SupportKind = 0;
    int32_t m_SupportGrade = 0;
    int32_t m_SupportOwned = 0;
    int32_t m_SupportChosen = 0;
};

// One entry as the list reply gives it (what its row and buttons use).
struct CGuildChatEntry {
    bool m_isSet = false;
    int64_t idx = 0;
    int32_t time = 0;
    int32_t type = 0;
    int32_t user_idx = 0;
    int32_t user_guild_grade = 0;
    int32_t user_guild_support_send = 0;
    int32_t user_guild_support_recv = 0;
    int32_t user_time = 0;
    std::string user_name;
    int32_t user_level = 0;
    int32_t user_honor = 0;
    int32_t boss_idx = 0;
    int32_t request_count = 0;
    int32_t request_count_max = 0;
    int32_t target_user_idx = 0;
    int32_t delegate_midx = 0;
    std::string boss_name;
    int32_t boss_level = 0;
    int64_t boss_hp_max = 0;
    int64_t boss_damage = 0;
    int32_t boss_regist_date = 0;
};

class CGameGuildChat : public CGameListScreen {
public:
    static constexpr int kTextCount = 157;
    static constexpr int kRunPosition = 80;
    static constexpr int kSupportRunPosition = 81;
    static constexpr int kUserInfoRunPosition = 82;
    // The chat popups: while one is open the poll holds.
    static constexpr int kUserInfoWindowTag = 257;
    static constexpr int kSupportWindowTag = 513;
    static constexpr int kHeaderTag = 10000;
    static constexpr int kInputTag = 10;
    static constexpr int kRowTagBase = 20000;
    static constexpr float kRowHeight = 108;
    static constexpr float kRowStep = 105;
    // A revenge is taken within a day; a boss is fought within two.
    static constexpr int kRevengeSeconds = 86400;
    static constexpr int kBossSeconds = 172800;
    static constexpr int kMaxChatChars = 50;
    static constexpr int kPollTicks = 4;

    static constexpr const char* kHeaderLayout = "uieditor/clanUi_clannews.json";
    static constexpr const char* kChatLayout = "uieditor/clanUi_news_chatting.json";
    static constexpr const char* kBossLayout = "uieditor/clanUi_news_bosssummon.json";
    static constexpr const char* kRevengeLayout = "uieditor/clanUi_news_revenge.json";
    static constexpr const char* kSupportLayout = "uieditor/clanUi_news_support.json";
    static constexpr const char* kNoticeLayout = "uieditor/clanUi_news_kongzi.json";
    static constexpr const char* kSupportWindowLayout = "uieditor/clanUi_ww_mon_support.json";
    static constexpr const char* kSupportSlotLayout = "uieditor/clanUi_ww_mon_support_monster.json";
    static constexpr float kSupportHeight = 851;
    // One slot per monster kind at most; five kinds per send.
    static constexpr int kSupportSlots = 264;
    static constexpr int kSupportPairs = 5;
    static constexpr int kSupportPerRow = 7;
    static constexpr int kSupportScrollTag = 10;
    static constexpr int kSupportSlotTagBase = 10000;
    static constexpr int kSupportShadeTag = 1000000;

    static CGameGuildChat* create();
    CGameGuildChat();
    bool init() override;
    void onExit() override;

    void setDisplayFrame() override;
    // The input header with its text field.
    void setGameContents() override;
    // Sizes the list for `count` entries; `keepFrom` (old content height,
    // old offset y) keeps the distance from the top, else the top shows.
    void setListHeight(int count, const float* keepFrom);
    // All the reply's entries from the top, then the timer.
    void setContentsList(const tinyxml2::XMLElement* root, int count);
    // One entry's row at `y` (its top). False when it has no row: an id
    // outside the slots or already used, or a kind without a layout.
    bool setContentsChat(float y, const tinyxml2::XMLElement* chat);

    void touchEvent(CRef* sender, CTouchEventType type);
    // The chat input: trimmed, tags removed, checked, sent.
    void touchWrite();
    void callbackChatTimer(float dt);

    // ---- the member card and the support popup (CGameGuildChatPopups.cpp) ----

    // The poster of entry `id` as a member card shows one.
    CGuildMember getPoster(int id) const;
    void setWindowUserInfo();
    void touchUserInfo(CRef* sender, CTouchEventType type);
    void setCloseUserInfo();
    void cbCloseUserInfo(CNode* node, void* data);
    // The support list reply: the slots, then the popup or a refusal.
    void setSupportList(const tinyxml2::XMLElement* root);
    void setWindowSupportMonster();
    // The counts, the locks and "supp_num" after a pick.
    void setDataWindowSupportMonster();
    void touchSupportMonster(CRef* sender, CTouchEventType type);
    void setCloseSupportMonster();
    void cbCloseSupportMonster(CNode* node, void* data);
    // Each frame the popup is up its slots fade with its panel.
    void callbackSupportOpacity(float dt);
    // The picks of the slots in order, at most five pairs (kind, count).
    int getSupportPairs(int32_t kinds[kSupportPairs], int32_t counts[kSupportPairs]) const;
    int getSupportChosenTotal() const;
    bool isSupportSlotLocked(int slot) const;
    CTouchGroup* getSupportSlot(int slot) const;
    CScrollView* getSupportBox() const;

    // The slots the reply announces, bounded by the entries it holds.
    static int getChatCount(const tinyxml2::XMLElement* root);
    // Whether `chat` is an entry with a row among `count` slots; `used` marks
    // the slots taken.
    static bool isChatEntry(const tinyxml2::XMLElement* chat, int count, std::vector<bool>& used);
    // The largest and smallest `idx` of the entries with a row.
    static void getChatIdxRange(const tinyxml2::XMLElement* root, int count, int64_t* largest, int64_t* smallest);
    // The list height h (without the 46 under it) for `count` entries.
    static float getChatListHeight(int count);
    // A new chat screen from a checked reply in the content host; with
    // `old`, the view keeps its distance from the top of the old list.
    static CGameGuildChat* build(CGameMain* main, const tinyxml2::XMLElement* root, CGameGuildChat* old);
    // Nothing may rebuild the chat now: a chat popup, the loading layer, the
    // error box or the go-to-shop question is up, or the player is typing.
    static bool isRebuildHeld(CGameMain* main);

    // A support row's "spp_txt": screen text 148 (`format`) with the
    // received and wanted counts.
    static void setSupportCount(CTouchGroup* row, const char* format, int received, int wanted);

    // The text field of the input header (null when absent).
    CInputLabelTTF* getInput() const;
    CTouchGroup* getHeader() const;
    CTouchGroup* getRow(int id) const;
    // The slot of the row holding `sender`, or -1.
    int getRowOf(CRef* sender) const;
    const CGuildChatEntry* getEntry(int id) const;

    // ---- fields ----
    int32_t m_ChatCount = 0;
    int64_t m_ChatIdxMax = 0;
    int64_t m_ChatIdxMin = 0;
    int32_t m_SelectedIndex = 0;
    int32_t m_PollCounter = 0;
    std::vector<CGuildChatEntry> m_Chat;

    int32_t m_SupportMonsterCount = 0;
    int32_t m_SupportMonsterMax = 0;
    int32_t m_SupportSentCount = 0;
    std::vector<CGuildSupportSlot> m_Support;
    bool m_isSupportConfirmed = false;
    bool m_isSupportTouchCanceled = false;
    bool m_isSupportTouchLocked = false;
    CPoint m_SupportTouchPoint;
    CPoint m_SupportTouchStart;
};
