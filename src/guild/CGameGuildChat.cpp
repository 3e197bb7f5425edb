/*
 * Turns a guild chat reply into a scrolling board of typed rows and keeps that board alive while
 * it is on screen. build puts a new screen into the main scene and sizes the list before adding
 * the header and the rows, because both are placed by the container's height. An entry's id is its
 * slot in m_Chat and, added to kRowTagBase, the tag of its row, so a touch can climb from a widget
 * to its row and on to the entry's data. A one-second timer ages the entries and counts towards
 * the next refresh request. The refresh flag on the main scene is shared state: while it is set,
 * that count stands still.
 */
#include "guild/CGameGuildChat.h"

#include "app/CGameApp.h"
#include "guild/CGuildTabBar.h"
#include "guild/CGuildText.h"
#include "kit/CGameSound.h"
#include "kit/CInputLabelTTF.h"
#include "kit/CMonsterTable.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CFrameNavigator.h"
#include "main/CGameMain.h"
#include "main/CPopupWindow.h"
#include "net/CNetworkManager.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CTouchGroup.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const int kPortuguese = 10;

// The layout of an entry kind; null for a kind the board does not show.
const char* kindLayout(int type)
{
    switch (type) {
    case 0:
        return CGameGuildChat::kChatLayout;
    case 1:
        return CGameGuildChat::kBossLayout;
    case 2:
        return CGameGuildChat::kRevengeLayout;
    case 3:
        return CGameGuildChat::kSupportLayout;
    default:
        // Notices take 10 to 19. Types 4 to 9, negative ones and those from 20 up give null, which
        // isChatEntry and setContentsChat both take as a reason to leave the entry out.
        return type >= 10 && type <= 19 ? CGameGuildChat::kNoticeLayout : nullptr;
    }
}

// The label a notice shows its text in.
const char* noticeLabel(int type)
{
    // Called for types kindLayout accepted as notices, so the steps split 10 to 19: 10-12 use
    // content_txt, 13-15 content_txt_1, 16-17 content_txt_0, and 18-19 content_txt_2.
    if (type <= 12) {
        return "content_txt";
    }
    if (type <= 15) {
        return "content_txt_1";
    }
    if (type <= 17) {
        return "content_txt_0";
    }
    return "content_txt_2";
}

bool isDragWidget(const std::string& name)
{
    return name == "cha_kk" || name == "button_write" || name == "button_revenge" || name == "button_support";
}

} // namespace

CGameGuildChat* CGameGuildChat::create()
{
    return vcCreate<CGameGuildChat>();
}

// The run position is set by init: a chat popup's code is kept.
CGameGuildChat::CGameGuildChat() : CGameListScreen(0) {}

bool CGameGuildChat::init()
{
    if (!CGameListScreen::init()) {
        return false;
    }
    if (CGameMain* main = CGameMain::getInstance()) {
        const int position = main->getRunPosition();
        if (position != kSupportRunPosition && position != kUserInfoRunPosition) {
            main->setRunPosition(kRunPosition, 0);
        }
        main->m_isGuildChatOpen = true;
        // callbackChatTimer stops counting while this flag is set, so a flag left over from an
        // earlier screen would keep the new one from ever reaching its poll.
        main->m_isGuildChatRefreshing = false;
    }
    m_PollCounter = 0;
    return true;
}

void CGameGuildChat::onExit()
{
    // The timers go first because callbackChatTimer walks m_Chat. The vector and m_ChatCount are
    // then reset together: getEntry and getRow check ids against the count alone before using the
    // slot or tag, so a count larger than the vector would let getEntry read past its end.
    unschedule(&CGameGuildChat::callbackChatTimer);
    unschedule(&CGameGuildChat::callbackSupportOpacity);
    if (CGameMain* main = CGameMain::getInstance()) {
        main->m_isGuildChatOpen = false;
    }
    m_Chat.clear();
    m_ChatCount = 0;
    CGameListScreen::onExit();
}

// ---------------------------------------------------------------------------
// Building

void CGameGuildChat::setDisplayFrame()
{
    CGuildTabBar::add(this, 1, &CGameGuildChat::touchEvent);
    const CSize win = CDirector::getInstance()->getWinSize();
    addList(CSize(win.width, getContentSize().height - 57));
}

// Neighbouring rows overlap by 3, so each row after the first adds 105, the same as kRowStep.
// Three rows take 324 - 6 = 318, and the fixed 241 makes 559. Without entries only the 241
// remains. A change to kRowHeight or kRowStep has to be matched here.
float CGameGuildChat::getChatListHeight(int count)
{
    float height = 0;
    if (count >= 1) {
        height = kRowHeight * static_cast<float>(count) - 3 * static_cast<float>(count - 1);
    }
    return height + 186 + 55;
}

void CGameGuildChat::setListHeight(int count, const float* keepFrom)
{
    CGameMain* main = CGameMain::getInstance();
    if (!main || !m_ListView || !m_ListContainer) {
        return;
    }
    const float hostHeight = main->getContentHostHeight();
    // A short list is stretched to this minimum, which also makes the top offset below come out as
    // 0 rather than positive.
    const float height = std::max(getChatListHeight(count), hostHeight - 103);
    m_ListContainer->setContentSize(CSize(640, height + 46));
    m_ListView->setContentSize(m_ListContainer->getContentSize());
    if (keepFrom) {
        // Content grows upwards from its bottom edge, so the offset must fall by as much as the
        // height rises. With an old height of 1000, an old offset of -300 and a new total of 1105,
        // the result is -300 - 105 = -405; offset plus height is 700 both times, so the same rows
        // stay in view.
        m_ListView->setContentOffset(CPoint(0, keepFrom[1] - ((height + 46) - keepFrom[0])), false);
    } else {
        // Pulls the content down by what does not fit, which brings its top into view. With a host
        // height of 900 and a height of 1000 the offset is -203; at the minimum height of 797 it
        // is 0.
        m_ListView->setContentOffset(CPoint(0, -(height - hostHeight + 103)), false);
    }
}

void CGameGuildChat::setGameContents()
{
    if (!m_ListContainer) {
        return;
    }
    // The header and the background are placed from this height, so setListHeight has to run
    // before this method; a later resize would leave them where they are.
    const float height = m_ListContainer->getContentSize().height;
    const CSize win = CDirector::getInstance()->getWinSize();
    if (CTouchGroup* header = CWidgetSetter::loadGroup(kHeaderLayout)) {
        header->setPosition(0, height - 140 - 46);
        m_ListContainer->addChild(header, 1, kHeaderTag);
        CWidgetSetter::setText(header, "write", getUiText(121));
        CWidgetSetter::setText(header, "news_txt", getUiText(122));
        // The field is a child of this box under kInputTag, and getInput looks it up by the same
        // box name and tag. Change them together, or writing and the typing checks lose the field.
        if (CWidget* box = header->getWidgetByName("button_empty")) {
            if (CInputLabelTTF* input = CInputLabelTTF::create(box->getContentSize(), "")) {
                input->setAnchorPoint(CPoint(0, 0));
                input->setPosition(0, 0);
                input->setInputMode(CEditBoxInputMode::SINGLE_LINE);
                input->setInputFlag(CEditBoxInputFlag::CAPS_SENTENCES);
                box->addChild(input, kInputTag, kInputTag);
            }
        }
        CWidgetSetter::setLive(header, "button_write", this, &CGameGuildChat::touchEvent);
    }
    if (CSprite* back = CSprite::create("img/Common/dot_combination.png")) {
        // The background begins this far under the container's bottom and is scaled to end where
        // the header begins. With a window height of 1136 and a container height of 1000, it
        // starts at -928 and is 814 + 928 = 1742 high, so its top lands on 814, the header's own
        // position.
        const float below = win.height - 158 - 50;
        const CSize size = back->getContentSize();
        back->setAnchorPoint(CPoint(0, 0));
        back->setPosition(0, -below);
        // The scales divide by the image's size, so an empty image keeps its default scale.
        if (size.width > 0 && size.height > 0) {
            back->setScaleX(win.width / size.width);
            back->setScaleY(((height - 140 - 46) + below) / size.height);
        }
        m_ListContainer->addChild(back, 1);
    }
}

// The result sizes m_Chat, so bounding it by the real elements keeps a huge `chat_count` from
// causing a huge allocation. An announced 5 with 3 elements gives 3.
int CGameGuildChat::getChatCount(const tinyxml2::XMLElement* root)
{
    const int announced = CReplyReader::intText(CReplyReader::firstChild(root, "chat_count"));
    if (announced < 1 || !root) {
        return 0;
    }
    // Never more slots than the reply has entries.
    int present = 0;
    for (const tinyxml2::XMLElement* chat = root->FirstChildElement("chat"); chat && present < announced;
         chat = chat->NextSiblingElement("chat")) {
        ++present;
    }
    return std::min(announced, present);
}

// Applies the same id, type and duplicate tests as setContentsChat without building anything, so
// the two must change together. It marks the slot as a side effect: one `used` vector serves a
// whole walk, and asking twice about the same element gives false the second time. Of two entries
// with one id, the first wins.
bool CGameGuildChat::isChatEntry(const tinyxml2::XMLElement* chat, int count, std::vector<bool>& used)
{
    const int id = CReplyReader::intAttribute(chat, "id");
    if (id < 0 || id >= count || !kindLayout(CReplyReader::intAttribute(chat, "type"))) {
        return false;
    }
    // The caller may pass an empty vector; it must reach `count` slots before the id is used as an
    // index.
    if (used.size() < static_cast<size_t>(count)) {
        used.resize(static_cast<size_t>(count), false);
    }
    if (used[static_cast<size_t>(id)]) {
        return false;
    }
    used[static_cast<size_t>(id)] = true;
    return true;
}

// Entries that would get no row are passed over, so a refused entry cannot shift the range. Idx
// values 40, 42 and 41 give 42 and 40; with no accepted entry both results are 0. Either output
// pointer may be null.
void CGameGuildChat::getChatIdxRange(const tinyxml2::XMLElement* root, int count, int64_t* largest,
                                     int64_t* smallest)
{
    int64_t high = 0;
    int64_t low = 0;
    std::vector<bool> used;
    for (const tinyxml2::XMLElement* chat = root ? root->FirstChildElement("chat") : nullptr; chat;
         chat = chat->NextSiblingElement("chat")) {
        if (!isChatEntry(chat, count, used)) {
            continue;
        }
        const int64_t idx = CUtility::atoll(CReplyReader::textAttribute(chat, "idx"));
        if (idx >= high) {
            high = idx;
        }
        // Zero stands for "nothing found yet", so the first accepted idx is taken whatever its
        // size; otherwise a positive idx could never go below the starting 0.
        if (low == 0 || idx < low) {
            low = idx;
        }
    }
    if (largest) {
        *largest = high;
    }
    if (smallest) {
        *smallest = low;
    }
}

void CGameGuildChat::setContentsList(const tinyxml2::XMLElement* root, int count)
{
    m_ChatCount = std::max(count, 0);
    // Fresh entries have m_isSet false, which frees every id again. This must come before the
    // rows, because setContentsChat writes straight into the slot its id names.
    m_Chat.assign(static_cast<size_t>(m_ChatCount), CGuildChatEntry());
    if (m_ListContainer) {
        // This is the top edge of the first row. A container height of 1000 gives 804, then 699
        // and 594 as accepted entries each take kRowStep. Refused entries leave y alone, so they
        // make no gap.
        float y = std::floor(m_ListContainer->getContentSize().height - 150 - 46);
        for (const tinyxml2::XMLElement* chat = root ? root->FirstChildElement("chat") : nullptr; chat;
             chat = chat->NextSiblingElement("chat")) {
            if (setContentsChat(y, chat)) {
                y -= kRowStep;
            }
        }
    }
    // The one-second interval is what makes a single increment per call correct for the entries'
    // ages.
    schedule(&CGameGuildChat::callbackChatTimer, 1.0f);
}

bool CGameGuildChat::setContentsChat(float y, const tinyxml2::XMLElement* chat)
{
    using R = CReplyReader;
    const int id = R::intAttribute(chat, "id");
    const int type = R::intAttribute(chat, "type");
    const char* layout = kindLayout(type);
    // The range test comes before m_Chat is indexed. The m_isSet test lets only the first entry
    // with an id through, which also keeps row tags unique for getRow.
    if (id < 0 || id >= m_ChatCount || !layout || m_Chat[static_cast<size_t>(id)].m_isSet || !m_ListContainer) {
        return false;
    }
    CGuildChatEntry& entry = m_Chat[static_cast<size_t>(id)];
    entry.m_isSet = true;
    // Read as text and parsed in 64 bits, since an int attribute could not hold the full range;
    // the boss's hit points and damage are handled the same way.
    entry.idx = CUtility::atoll(R::textAttribute(chat, "idx"));
    entry.type = type;
    // An age in seconds rather than a clock time: the timer adds one per tick, and touchEvent
    // compares it with kRevengeSeconds.
    entry.time = R::intAttribute(chat, "time");
    entry.user_idx = R::intAttribute(chat, "user_idx");
    entry.user_guild_grade = R::intAttribute(chat, "user_guild_grade");
    entry.user_guild_support_send = R::intAttribute(chat, "user_guild_support_send");
    entry.user_guild_support_recv = R::intAttribute(chat, "user_guild_support_recv");
    entry.user_time = R::intAttribute(chat, "user_time");
    entry.user_name = R::textAttribute(chat, "user_name");
    entry.user_level = R::intAttribute(chat, "user_level");
    entry.user_honor = R::intAttribute(chat, "user_honor");
    entry.boss_idx = R::intAttribute(chat, "boss_idx");
    entry.request_count = R::intAttribute(chat, "request_count");
    entry.request_count_max = R::intAttribute(chat, "request_count_max");
    entry.target_user_idx = R::intAttribute(chat, "target_user_idx");
    entry.delegate_midx = R::intAttribute(chat, "delegate_midx");
    entry.boss_name = R::textAttribute(chat, "boss_name");
    entry.boss_level = R::intAttribute(chat, "boss_level");
    entry.boss_hp_max = CUtility::atoll(R::textAttribute(chat, "boss_hp_max"));
    entry.boss_damage = CUtility::atoll(R::textAttribute(chat, "boss_damage"));
    entry.boss_regist_date = R::intAttribute(chat, "boss_regist_date");

    if (entry.idx >= m_ChatIdxMax) {
        m_ChatIdxMax = entry.idx;
    }
    // Follows the rule of getChatIdxRange one entry at a time, with 0 again meaning that no idx
    // has been seen.
    if (m_ChatIdxMin == 0 || entry.idx < m_ChatIdxMin) {
        m_ChatIdxMin = entry.idx;
    }

    CTouchGroup* row = CWidgetSetter::loadGroup(layout);
    // By now the slot is filled and the idx range updated, so the entry counts as set even if its
    // layout cannot be loaded. getRow then gives null for it, which the timer checks for.
    if (!row) {
        return true;
    }
    row->setPosition(0, y - kRowHeight);
    // Entry 3 gets tag 20003. getRow adds the base to find the row, and getRowOf subtracts it to
    // get the id back.
    m_ListContainer->addChild(row, 2, kRowTagBase + id);

    CWidgetSetter::setText(row, "name_txt", entry.user_name);
    CWidgetSetter::setText(row, "time_num", CUtility::getDateTimeToChatString(entry.time));
    // An unknown kind keeps the layout's own picture and shows no stars, so the icon and grade
    // look-ups run only for kinds the table knows.
    const bool hasKind = CMonsterTable::isKind(entry.delegate_midx);
    if (hasKind) {
        CWidgetSetter::setButtonImage(row, "cha_kk", CMonsterTable::getIconFile(entry.delegate_midx));
    }
    CWidgetSetter::setStars(row, "star_k_%d", 5, hasKind ? CMonsterTable::getKindGrade(entry.delegate_midx) : 0);
    CWidgetSetter::setLive(row, "cha_kk", this, &CGameGuildChat::touchEvent);

    const char* message = R::textAttribute(chat, "message");
    const char* serverMessage = R::textAttribute(chat, "server_message");
    const char* targetName = R::textAttribute(chat, "target_user_name");
    switch (type) {
    case 0:
        CWidgetSetter::setText(row, "content_txt", message);
        break;
    case 1: {
        CWidgetSetter::setText(row, "content_txt", getUiText(149));
        const char* format = CUtility::getCurrentLanguage() == kPortuguese ? "%s Nv.%d" : "%s Lv.%d";
        CWidgetSetter::setText(row, "content_txt_0",
                               CUtility::makeServerText(format, entry.boss_name, entry.boss_level));
        CWidgetSetter::setText(row, "boss_txt", getUiText(150));
        CWidgetSetter::setLive(row, "button_boss", this, &CGameGuildChat::touchEvent);
        break;
    }
    case 2: {
        const int level = R::intAttribute(chat, "target_user_level");
        // The server's text serves as a format only if isTemplateOf accepts it for "sd", which
        // mirrors the arguments: a string, then an int. Other text is shown as it stands, because
        // conversions that do not match the arguments must not reach the formatter.
        CWidgetSetter::setText(row, "content_txt",
                               CGuildText::isTemplateOf(serverMessage, "sd")
                                   ? CUtility::makeServerText(serverMessage, targetName, level)
                                   : std::string(serverMessage));
        CWidgetSetter::setText(row, "tro_num",
                               CUtility::getCommaNumber(R::intAttribute(chat, "target_user_honor")));
        CWidgetSetter::setText(row, "revenge_txt", getUiText(132));
        CWidgetSetter::setLive(row, "button_revenge", this, &CGameGuildChat::touchEvent);
        break;
    }
    case 3: {
        CWidgetSetter::setText(row, "content_txt", message);
        CWidgetSetter::setText(row, "support_txt", getUiText(134));
        setSupportCount(row, getUiText(148), entry.request_count, entry.request_count_max);
        CWidgetSetter::setLive(row, "button_support", this, &CGameGuildChat::touchEvent);
        break;
    }
    // The guard at the top has already refused types without a layout, so only notices, 10 to 19,
    // arrive here.
    default: {
        const std::string text = CGuildText::isTemplateOf(serverMessage, "s")
                                     ? CUtility::makeServerText(serverMessage, targetName)
                                     : std::string(serverMessage);
        const char* shown = noticeLabel(type);
        const char* const labels[] = {"content_txt", "content_txt_0", "content_txt_1", "content_txt_2",
                                      "content_txt_3"};
        // All notice types share one layout, so each label is switched on or off and one gets the
        // text. Type 14 shows content_txt_1 and hides the other four. noticeLabel never names
        // content_txt_3, so that one is always hidden.
        for (const char* label : labels) {
            // Wrapping one side in std::string compares the characters; two plain char pointers
            // would compare addresses.
            const bool isShown = std::string(label) == shown;
            CWidgetSetter::setVisible(row, label, isShown);
            if (isShown) {
                CWidgetSetter::setText(row, label, text);
            }
        }
        break;
    }
    }
    return true;
}

// The format needs two ints, received first and wanted second: "%d/%d" with 3 and 10 reads 3/10.
// Text that does not fit is shown unformatted, and a null format becomes an empty label, since
// std::string must not be built from null.
void CGameGuildChat::setSupportCount(CTouchGroup* row, const char* format, int received, int wanted)
{
    CWidgetSetter::setText(row, "spp_txt",
                           CGuildText::isTemplateOf(format, "dd") ? CUtility::makeServerText(format, received, wanted)
                                                                  : std::string(format ? format : ""));
}

CGameGuildChat* CGameGuildChat::build(CGameMain* main, const tinyxml2::XMLElement* root, CGameGuildChat* old)
{
    if (!main || !main->m_ContentHost) {
        return nullptr;
    }
    const int count = getChatCount(root);
    float keep[2] = {0, 0};
    // The old list is measured before setContentScreen below takes that screen off the stage.
    // These two numbers are what setListHeight expects as keepFrom: height first, then offset.
    if (old && old->m_ListView && old->m_ListContainer) {
        keep[0] = old->m_ListContainer->getContentSize().height;
        keep[1] = old->m_ListView->getContentOffset().y;
    }
    CGameGuildChat* screen = create();
    if (!screen) {
        return nullptr;
    }
    main->m_GameGuildChat = screen;
    main->watchSlot(screen, main->m_GameGuildChat);
    main->setContentScreen(screen, false);
    // Without a parent the screen was not taken into the scene, so the slot is cleared rather than
    // left pointing at a screen that is not shown.
    if (!screen->getParent()) {
        main->m_GameGuildChat = nullptr;
        return nullptr;
    }
    // The old screen has left the stage and cleared the flag.
    main->m_isGuildChatOpen = true;
    CServerTexts texts;
    texts.read(root, kTextCount);
    // The texts go in before the steps below because the header and the rows read them through
    // getUiText while being built.
    screen->setUiText(texts);
    screen->setDisplayFrame();
    // Must stay between setDisplayFrame and setGameContents: it needs the list to exist, and the
    // header and rows take their positions from the height it sets. A first build passes null and
    // opens at the top.
    screen->setListHeight(count, old ? keep : nullptr);
    screen->setGameContents();
    screen->setContentsList(root, count);
    main->m_SectionTab = 0;
    if (auto* navigator = dynamic_cast<CFrameNavigator*>(main->m_FrameNavigator)) {
        navigator->setMenuAnimation(0);
    }
    return screen;
}

bool CGameGuildChat::isRebuildHeld(CGameMain* main)
{
    // No main scene counts as held, so a caller that gets false knows `main` is not null.
    if (!main) {
        return true;
    }
    if (main->getChildByTag(kUserInfoWindowTag) || main->getChildByTag(kSupportWindowTag) ||
        main->getChildByTag(CGameMain::kGotoShopWindowTag) || main->isLoading() || main->isErrorMessageOpen()) {
        return true;
    }
    CGameGuildChat* chat = main->m_GameGuildChat;
    CInputLabelTTF* input = chat ? chat->getInput() : nullptr;
    // A rebuild creates a new, empty input field, so doing it now would throw away the line being
    // typed. Without a chat screen or a field there is nothing to protect.
    return input && input->isEditing();
}

// ---------------------------------------------------------------------------
// Look-ups

CTouchGroup* CGameGuildChat::getHeader() const
{
    return m_ListContainer ? dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kHeaderTag)) : nullptr;
}

CInputLabelTTF* CGameGuildChat::getInput() const
{
    CTouchGroup* header = getHeader();
    CWidget* box = header ? header->getWidgetByName("button_empty") : nullptr;
    return box ? dynamic_cast<CInputLabelTTF*>(box->getChildByTag(kInputTag)) : nullptr;
}

CTouchGroup* CGameGuildChat::getRow(int id) const
{
    if (!m_ListContainer || id < 0 || id >= m_ChatCount) {
        return nullptr;
    }
    return dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kRowTagBase + id));
}

// Climbs from the touched widget until it meets a direct child of the list container, however deep
// the widget sits in its layout. The final getEntry call rejects children that are not rows: the
// header's tag gives 10000 - 20000 = -10000, hence -1.
int CGameGuildChat::getRowOf(CRef* sender) const
{
    for (auto* node = dynamic_cast<CNode*>(sender); node; node = node->getParent()) {
        if (node->getParent() == m_ListContainer) {
            const int id = node->getTag() - kRowTagBase;
            return getEntry(id) ? id : -1;
        }
    }
    return -1;
}

// The pointer leads into m_Chat, so it holds only until setContentsList refills the vector or
// onExit clears it; do not keep it across calls.
const CGuildChatEntry* CGameGuildChat::getEntry(int id) const
{
    if (id < 0 || id >= m_ChatCount || !m_Chat[static_cast<size_t>(id)].m_isSet) {
        return nullptr;
    }
    return &m_Chat[static_cast<size_t>(id)];
}

// ---------------------------------------------------------------------------
// Touches

void CGameGuildChat::touchEvent(CRef* sender, CTouchEventType type)
{
    std::string name;
    if (!CGuildTabBar::takeTouch(this, sender, type, isDragWidget, &name)) {
        return;
    }
    // The write button sits in the header and belongs to no entry, so it is handled before the row
    // look-up, which would end the method for it.
    if (name == "button_write") {
        touchWrite();
        return;
    }
    const int id = getRowOf(sender);
    const CGuildChatEntry* entry = getEntry(id);
    CNetworkManager* net = CGameApp::getNetworkManager();
    CGameMain* main = CGameMain::getInstance();
    if (!entry || !net || !main) {
        return;
    }
    // Stored before the branches because setWindowUserInfo is called without an id.
    m_SelectedIndex = id;
    if (name == "button_revenge") {
        // An age of exactly 86400 is still accepted. The timer keeps raising the age, so a row
        // that was valid when drawn can run out while it is on screen.
        if (entry->time > kRevengeSeconds) {
            CGameSound::playEFF(CPopupWindow::kErrorSound, false);
            main->setOneTimeMessage(getUiText(139));
            return;
        }
        CUserInfo* info = CGameMain::getCurrentUserInfo();
        // An attack needs at least one power. Otherwise the shop question opens, with empty texts
        // if there is no user info to take them from.
        if (info && info->power > 0) {
            CGameSound::playEFF(CPopupWindow::kButtonSound, false);
            net->RequestBattleUserAttack(entry->target_user_idx, 0, 1);
        } else {
            CGameSound::playEFF(CPopupWindow::kErrorSound, false);
            main->setWindowGotoShopQuestion(info ? info->getText(99) : "", info ? info->getText(100) : "", 1, 133,
                                            nullptr, nullptr, std::function<void()>());
        }
    } else if (name == "button_support") {
        // Players cannot support their own request; such a touch gets the error sound and a
        // message, and nothing is sent.
        if (entry->user_idx != net->m_Uid) {
            CGameSound::playEFF(CPopupWindow::kButtonSound, false);
            net->RequestGuildSupportMonster(entry->idx);
        } else {
            CGameSound::playEFF(CPopupWindow::kErrorSound, false);
            main->setOneTimeMessage(getUiText(146));
        }
    } else if (name == "button_boss") {
        CGameSound::playEFF(CPopupWindow::kButtonSound, false);
        // A beaten boss is tested first, so its age no longer matters. Damage 800 of 800 asks for
        // the win; damage 500 of 800 asks for the battle at 100000 seconds and for the loss at
        // 200000, since the limit is 172800.
        if (entry->boss_damage < entry->boss_hp_max) {
            if (entry->boss_regist_date <= kBossSeconds) {
                net->RequestBattleBossBattle(entry->boss_idx);
            } else {
                net->RequestBattleBossBattleLose(entry->boss_idx);
            }
        } else {
            net->RequestBattleBossBattleWin(entry->boss_idx);
        }
    } else if (name == "cha_kk") {
        CGameSound::playEFF(CPopupWindow::kButtonSound, false);
        setWindowUserInfo();
    }
}

void CGameGuildChat::touchWrite()
{
    CInputLabelTTF* input = getInput();
    CGameMain* main = CGameMain::getInstance();
    if (!input || !main) {
        return;
    }
    // Cleaned before it is tested, so input that cleans down to nothing counts as empty and
    // removed parts do not use up the limit. The limit counts UTF-8 characters, not bytes: 50
    // characters of three bytes each, 150 bytes in all, still pass.
    const std::string text = CGuildText::cleanInput(input->getString());
    if (text.empty()) {
        CGameSound::playEFF(CPopupWindow::kErrorSound, false);
        main->setOneTimeMessage(getUiText(137));
    } else if (CUtility::UTF8StrLen(text.c_str()) <= kMaxChatChars) {
        CGameSound::playEFF(CPopupWindow::kButtonSound, false);
        if (CNetworkManager* net = CGameApp::getNetworkManager()) {
            net->RequestGuildChatInput(text.c_str());
        }
    } else {
        CGameSound::playEFF(CPopupWindow::kErrorSound, false);
        main->setOneTimeMessage(getUiText(138));
    }
}

// ---------------------------------------------------------------------------
// The timer and the poll

void CGameGuildChat::callbackChatTimer(float /*dt*/)
{
    for (int i = 0; i < m_ChatCount; ++i) {
        CGuildChatEntry& entry = m_Chat[static_cast<size_t>(i)];
        // Saturating: a hostile age stays the largest one.
        if (entry.time < INT32_MAX) {
            ++entry.time;
        }
        if (CTouchGroup* row = getRow(i)) {
            CWidgetSetter::setText(row, "time_num", CUtility::getDateTimeToChatString(entry.time));
        }
    }
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return;
    }
    CInputLabelTTF* input = getInput();
    // The counter is tested before it is raised, so from 0 it reads 5 on the sixth tick and the
    // first poll goes out then. Typing or an open popup blocks the poll but not the count, so an
    // overdue poll leaves on the first tick after the block ends.
    if (m_PollCounter > kPollTicks && getHeader() && !(input && input->isEditing()) &&
        !main->getChildByTag(kUserInfoWindowTag) && !main->getChildByTag(kSupportWindowTag)) {
        if (CNetworkManager* net = CGameApp::getNetworkManager()) {
            net->RequestGuildChatRefresh();
        }
        m_PollCounter = 0;
    }
    // Holding the count while a refresh is marked as running keeps further polls from being sent
    // on top of it.
    if (!main->m_isGuildChatRefreshing) {
        ++m_PollCounter;
    }
}
