// The clan's requests to "/guild.php" and their replies: the gateway, the
// chat with its posts and its poll, the join list and the search, and the
// other clan tabs.
#include "net/CNetworkManager.h"

#include "guild/CGameGuildChat.h"
#include "guild/CGameGuildCreate.h"
#include "guild/CGameGuildJoin.h"
#include "guild/CGameGuildMyGuild.h"
#include "guild/CGameGuildRanking.h"
#include "guild/CGameGuildSearch.h"
#include "guild/CGameGuildSearchDetail.h"
#include "kit/CUtility.h"
#include "main/CFrameNavigator.h"
#include "main/CGameMain.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"

#include "platform/ui/CTouchGroup.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The requests built here share this path; toptab in the query picks the clan area and mode the
// action within it.
const char* const kGuildPath = "/guild.php";

// A URL-encoded copy of a typed text, freed with the holder ("" for null).
class CEncodedText {
public:
    explicit CEncodedText(const char* text) : m_Text(CUtility::URLEncoder(text ? text : "")) {}
    ~CEncodedText() { std::free(m_Text); }
    // A copy would hold the same buffer and free it a second time.
    CEncodedText(const CEncodedText&) = delete;
    CEncodedText& operator=(const CEncodedText&) = delete;
    // The fallback keeps a null pointer from reaching a %s in makeQuery.
    const char* get() const { return m_Text ? m_Text : ""; }

private:
    char* m_Text;
};

// Sets the section tab to 0 and lets the navigator follow. The cast gives null for a missing
// navigator or one of another class, and then only the tab number changes. The action replies here
// call it after they have sent their next request.
void setNavigatorTab(CGameMain* main)
{
    main->m_SectionTab = 0;
    if (auto* navigator = dynamic_cast<CFrameNavigator*>(main->m_FrameNavigator)) {
        navigator->setMenuAnimation(0);
    }
}

// The opening shared by the clan screens: the chat's text count and tab 0. It is returned by
// value, so the detail page can turn its own copy into an overlay without touching the others.
CScreenOpening guildOpening()
{
    CScreenOpening opening;
    opening.m_TextCount = CGameGuildChat::kTextCount;
    opening.m_Tab = 0;
    return opening;
}

} // namespace

// ---- Gateway -----------------------------------------------------------------

void CNetworkManager::RequestGuildGateway()
{
    // This asks only where the player stands; the screen itself is requested by the callback once
    // the clan index is known.
    sendScreenRequest(kGuildPath, makeQuery("toptab=10&mode=0"), &CNetworkManager::CallbackGuildGateway);
}

// Stores the clan index from the reply and goes on to the chat or the join list. The index is
// stored before the next request, because the tab bar of the screen that follows reads it for its
// captions.
void CNetworkManager::CallbackGuildGateway(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CReply reply = getReply(response);
    if (!reply) {
        return;
    }
    // Stays 0 when the reply has no result element, which leads to the join list like a reply that
    // names no clan.
    int guild = 0;
    if (const tinyxml2::XMLElement* result = reply.child("result")) {
        guild = CReplyReader::intAttribute(result, "guild_idx");
    }
    if (main->m_UserInfo) {
        main->m_UserInfo->guild_idx = guild;
    }
    // Releases the parsed reply before the next request; from here on only the number in guild is
    // needed.
    reply = CReply();
    // The loading layer stays on for the next reply.
    if (guild < 1) {
        RequestGuildJoin();
    } else {
        RequestGuildChat();
    }
}

// ---- Chat --------------------------------------------------------------------

void CNetworkManager::RequestGuildChat()
{
    sendScreenRequest(kGuildPath, makeQuery("toptab=0&mode=0"), &CNetworkManager::CallbackGuildChat);
}

void CNetworkManager::CallbackGuildChat(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    main->openScreen(response, main->m_GameGuildChat, guildOpening(),
                     [](CGameGuildChat* chat, const tinyxml2::XMLElement* root) {
                         // The count comes first because the list height depends on it, and the
                         // rows are filled in last, once the height and the fixed contents are
                         // set.
                         const int count = CGameGuildChat::getChatCount(root);
                         chat->setListHeight(count, nullptr);
                         chat->setGameContents();
                         chat->setContentsList(root, count);
                         return false;
                     });
}

void CNetworkManager::RequestGuildChatInput(const char* text)
{
    // A named holder, because message.get() points into its buffer and must stay valid until
    // makeQuery has built the query. Encoding also keeps a typed & from ending the value early:
    // "a&b" would otherwise arrive as "a" and a stray parameter.
    const CEncodedText message(text);
    sendScreenRequest(kGuildPath, makeQuery("toptab=0&mode=1&chat_msg=%s", message.get()),
                      &CNetworkManager::CallbackGuildChatInput);
}

// After a post the chat is brought up to date through the poll's path instead of being opened
// anew, so the comparison in CallbackGuildChatRefresh decides whether the rows have to be rebuilt.
void CNetworkManager::CallbackGuildChatInput(CHttpClient* /*client*/, CHttpResponse* response)
{
    finishActionReply(response, [this](CGameMain* main) {
        RequestGuildChatRefresh();
        setNavigatorTab(main);
    });
}

void CNetworkManager::RequestGuildChatRefresh()
{
    if (CGameMain* main = currentMainScene()) {
        // Raised before sending, so it covers the whole time the poll is out.
        // CallbackGuildChatRefresh lowers it when it holds back a rebuild or finds the same set of
        // entries.
        main->m_isGuildChatRefreshing = true;
    }
    // No loading layer and no activity stamp: the poll is not the player's
    // doing.
    const std::string query = makeQuery("toptab=0&mode=0");
    // The query is the same as for opening the chat; only the callback and the way of sending
    // differ.
    GameServerSend(kGuildPath, query.c_str(), nullptr, this, &CNetworkManager::CallbackGuildChatRefresh, false);
}

// Takes a poll's reply in one of two ways. If the chat holds the same entries as the screen, only
// the support counts are written into the existing rows; otherwise the screen is built again from
// this reply. The check for an open popup or typing is made here, when the reply arrives, because
// the player may have started something since the poll was sent.
void CNetworkManager::CallbackGuildChatRefresh(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CGameGuildChat* chat = main->m_GameGuildChat;
    // Nothing is rebuilt under a popup, the loading layer, the error box or
    // the player's typing: a new screen would renumber the rows an open
    // request refers to and bring its buttons back to life. The next poll
    // asks again.
    if (!main->m_isGuildChatOpen || !chat || CGameGuildChat::isRebuildHeld(main)) {
        main->m_isGuildChatRefreshing = false;
        return;
    }
    // A failed poll shows nothing and pauses the polling (the flag stays).
    CReply reply = getReply(response, CReply::EPolicy::Silent);
    if (!reply) {
        return;
    }
    const tinyxml2::XMLElement* root = reply.root();
    const int count = CGameGuildChat::getChatCount(root);
    int64_t largest = 0;
    int64_t smallest = 0;
    CGameGuildChat::getChatIdxRange(root, count, &largest, &smallest);
    // The count alone is not enough: if a list of 30 entries with indexes 101 to 130 gains one and
    // drops its oldest, it still has 30, but the range is now 102 to 131 and the chat is rebuilt.
    if (count == chat->m_ChatCount && largest == chat->m_ChatIdxMax && smallest == chat->m_ChatIdxMin) {
        main->m_isGuildChatRefreshing = false;
        std::vector<bool> used;
        const char* format = chat->getUiText(148);
        for (const tinyxml2::XMLElement* entry = root->FirstChildElement("chat"); entry;
             entry = entry->NextSiblingElement("chat")) {
            // Only entries of type 3 get a new support count; the others are left as they are.
            if (!CGameGuildChat::isChatEntry(entry, count, used) ||
                CReplyReader::intAttribute(entry, "type") != 3) {
                continue;
            }
            const int id = CReplyReader::intAttribute(entry, "id");
            CTouchGroup* row = chat->getRow(id);
            // The id comes from the server, so the row and the stored entry must both exist, and
            // the stored entry must be of type 3 as well. This check also has to come before
            // m_Chat is indexed with the id below.
            if (!row || !chat->getEntry(id) || chat->getEntry(id)->type != 3) {
                continue;
            }
            CGuildChatEntry& kept = chat->m_Chat[static_cast<size_t>(id)];
            // The stored entry is updated along with the row, so that later reads of the entry
            // agree with what the player sees.
            kept.request_count = CReplyReader::intAttribute(entry, "request_count");
            kept.request_count_max = CReplyReader::intAttribute(entry, "request_count_max");
            CGameGuildChat::setSupportCount(row, format, kept.request_count, kept.request_count_max);
        }
        return;
    }
    CGameGuildChat::build(main, root, chat);
}

void CNetworkManager::RequestGuildSupportMonster(int64_t cidx)
{
    // The cast matches %lld, since int64_t is plain long on some platforms and a variadic call
    // converts nothing by itself.
    sendScreenRequest(kGuildPath, makeQuery("toptab=0&mode=2&cidx=%lld", static_cast<long long>(cidx)),
                      &CNetworkManager::CallbackGuildSupportMonster);
}

void CNetworkManager::CallbackGuildSupportMonster(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CReply reply = getReply(response);
    if (!reply) {
        return;
    }
    // This reply neither opens a screen nor sends a further request, so the loading layer has to
    // be taken off here.
    main->setLoading(false);
    // The chat is never rebuilt while this request is out, so the entry
    // pressed is still the one at m_SelectedIndex.
    if (CGameGuildChat* chat = main->m_GameGuildChat) {
        chat->setSupportList(reply.root());
    }
    setNavigatorTab(main);
}

// The five smm values come first and the five smc values after them, in the order of the format
// string. All ten are sent on every call, and since they are plain ints, a swapped pair would go
// through unnoticed.
void CNetworkManager::RequestGuildSupportMonsterSend(int tid, int64_t cidx, int smm0, int smm1, int smm2, int smm3,
                                                     int smm4, int smc0, int smc1, int smc2, int smc3, int smc4)
{
    sendScreenRequest(kGuildPath,
                      makeQuery("toptab=0&mode=3&tid=%d&cidx=%lld&smm0=%d&smm1=%d&smm2=%d&smm3=%d&smm4=%d"
                                "&smc0=%d&smc1=%d&smc2=%d&smc3=%d&smc4=%d",
                                tid, static_cast<long long>(cidx), smm0, smm1, smm2, smm3, smm4, smc0, smc1, smc2,
                                smc3, smc4),
                      &CNetworkManager::CallbackGuildSupportMonsterSend);
}

// Support has been sent: shows the chat's text 145 and polls the chat, so that the new count
// reaches its row. The message needs the chat screen for its text, but the refresh is requested
// without one too.
void CNetworkManager::CallbackGuildSupportMonsterSend(CHttpClient* /*client*/, CHttpResponse* response)
{
    finishActionReply(response, [this](CGameMain* main) {
        if (CGameGuildChat* chat = main->m_GameGuildChat) {
            main->setOneTimeMessage(chat->getUiText(145));
        }
        RequestGuildChatRefresh();
        setNavigatorTab(main);
    });
}

// ---- Join list and search ----------------------------------------------------------

void CNetworkManager::RequestGuildJoin()
{
    // Reached from the gateway when the player has no clan, and after leaving one.
    sendScreenRequest(kGuildPath, makeQuery("toptab=4&mode=0"), &CNetworkManager::CallbackGuildJoin);
}

// Opens the join list and then closes the mission track if it stands at its last step. The count
// is read first, the height follows from it, and the rows are placed from the top down once the
// container exists.
void CNetworkManager::CallbackGuildJoin(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CGameGuildJoin* screen =
        main->openScreen(response, main->m_GameGuildJoin, guildOpening(),
                         [](CGameGuildJoin* join, const tinyxml2::XMLElement* root) {
                             join->setRowCount(root);
                             join->setListHeight(CGameGuildJoin::getContentHeight(join->m_GuildCount));
                             join->setGameContents();
                             // The rows start 125 below the container's top. The inner cast drops
                             // any fraction so that they sit on whole units: a height of 900.5
                             // gives 775, not 775.5. Without a container the start is 0.
                             const float top = join->m_ListContainer
                                                   ? static_cast<float>(static_cast<int>(
                                                         join->m_ListContainer->getContentSize().height - 125))
                                                   : 0;
                             const float end = join->setContentsGuilds(root, top);
                             // The empty text is placed from end, the position setContentsGuilds
                             // returned, so it has to come after that call.
                             if (join->m_GuildCount < 1) {
                                 join->setEmptyText(end, 20);
                             }
                             return false;
                         });
    // With no screen opened, the mission step below must not be counted as reached.
    if (!screen || !main->m_UserInfo) {
        return;
    }
    // The clan track ends on the join list.
    if (main->m_UserInfo->mission_clan_idx == 3) {
        // Cleared locally as well as on the server, so opening the join list again does not send
        // the save a second time.
        main->m_UserInfo->mission_clan_idx = 0;
        RequestMissionClanSave(0);
    }
}

// A null keyword is sent as an empty one, which is how the tab bar opens the search page with no
// search made yet.
void CNetworkManager::RequestGuildSearch(const char* keyword, int search_gidx)
{
    const CEncodedText encoded(keyword);
    sendScreenRequest(kGuildPath,
                      makeQuery("toptab=3&mode=0&search_keyword=%s&search_gidx=%d", encoded.get(), search_gidx),
                      &CNetworkManager::CallbackGuildSearch);
}

void CNetworkManager::CallbackGuildSearch(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    main->openScreen(response, main->m_GameGuildSearch, guildOpening(),
                     [](CGameGuildSearch* search, const tinyxml2::XMLElement* root) {
                         // The keyword is read back from the reply, not remembered from the
                         // request, so the page shows the search its rows belong to.
                         const char* keyword = CReplyReader::text(CReplyReader::firstChild(root, "search_keyword"));
                         search->setRowCount(root);
                         search->setListHeight(CGameGuildSearch::getContentHeight(search->m_GuildCount));
                         search->setGameContents(keyword);
                         // As on the join list, but the rows start 196 below the top: a height of
                         // 1000 gives 804.
                         const float top = search->m_ListContainer
                                               ? static_cast<float>(static_cast<int>(
                                                     search->m_ListContainer->getContentSize().height - 196))
                                               : 0;
                         const float end = search->setContentsGuilds(root, top);
                         if (search->m_GuildCount < 1) {
                             // Text 24 is for a search that found nothing, text 27 for a page
                             // opened without a keyword.
                             search->setEmptyText(end, keyword && *keyword ? 24 : 27);
                         }
                         return false;
                     });
}

void CNetworkManager::RequestGuildSearchDetail(int search_gidx, int from_idx)
{
    // Kept for the join reply, which uses it to find the list screen the page was opened from.
    m_GuildSearchFrom = from_idx;
    sendScreenRequest(kGuildPath, makeQuery("toptab=3&mode=1&search_gidx=%d&from_idx=%d", search_gidx, from_idx),
                      &CNetworkManager::CallbackGuildSearchDetail);
}

// Opens a clan's page as an overlay, so the list it came from stays underneath. The members are
// counted before the height is set and filled in after the fixed contents.
void CNetworkManager::CallbackGuildSearchDetail(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CScreenOpening opening = guildOpening();
    opening.m_isOverlay = true;
    CGameGuildSearchDetail* page = main->openScreen(
        response, main->m_GameGuildSearchDetail, opening,
        [main](CGameGuildSearchDetail* detail, const tinyxml2::XMLElement* root) {
            // Done while the page is being set up, so it happens only for a reply that opens the
            // page.
            if (main->m_OverlayHost) {
                main->m_OverlayHost->setBounceable(false);
            }
            detail->setMemberCount(root);
            detail->setListHeight(CGameGuildSearchDetail::getContentHeight(detail->m_MemberCount));
            detail->setGameContents();
            detail->setContentsUsers(root);
            return false;
        });
    // Depends on the page having opened: after a failed reply the list stays in use and must keep
    // its touch.
    if (page && main->m_ContentHost) {
        // The list under the page takes no touch while the page is up.
        main->setTouchChildNode(main->m_ContentHost, false);
    }
}

void CNetworkManager::RequestGuildSearchDetailJoin(int search_gidx, int from_idx)
{
    // Stored again for this request, so the callback uses the value that was sent with it and not
    // one left by an earlier page.
    m_GuildSearchFrom = from_idx;
    sendScreenRequest(kGuildPath, makeQuery("toptab=3&mode=2&search_gidx=%d&from_idx=%d", search_gidx, from_idx),
                      &CNetworkManager::CallbackGuildSearchDetailJoin);
}

// Handles the answer to a join request, failures included. A refusal by the server becomes a
// floating message, and other failures go to the error box. On success the player either has a
// clan at once or has only applied, and in both cases the gateway is asked where to go next.
void CNetworkManager::CallbackGuildSearchDetailJoin(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    // The Caller policy leaves the showing of failures to this method, which tells refusals from
    // other errors below.
    CReply reply = getReply(response, CReply::EPolicy::Caller);
    const int from = m_GuildSearchFrom;
    CGameGuildList* list = CGameGuildSearchDetail::getListScreen(from);
    if (!reply) {
        // Needed on the failure path only; after a success the gateway request follows, and its
        // reply goes on to the next screen.
        main->setLoading(false);
        if (reply.m_Failure == CReply::EFailure::ServerCode && reply.m_Code != kErrorCodeNetwork) {
            // A refusal floats in; the page stays over its locked list.
            main->setOneTimeMessage(reply.m_Message.c_str());
            if (list) {
                main->setTouchChildNode(list, false);
            }
        } else {
            // Reached for failures without a server code and for kErrorCodeNetwork, which comes as
            // a code but is no refusal.
            main->setErrorMessage(reply.m_Message.c_str(), reply.m_Code, nullptr);
        }
        return;
    }
    if (const tinyxml2::XMLElement* joined = reply.child("guild_information")) {
        const int type = CReplyReader::intAttribute(joined, "recruit_type");
        // With type 0 the player is a member at once, so the new clan index is stored. With type 1
        // the index is left alone and only the other message is shown. Other types show nothing.
        if (type == 0) {
            if (main->m_UserInfo) {
                main->m_UserInfo->guild_idx = CReplyReader::intAttribute(joined, "gidx");
            }
            main->setOneTimeMessage(list ? list->getUiText(40) : "");
        } else if (type == 1) {
            main->setOneTimeMessage(list ? list->getUiText(41) : "");
        }
    }
    // The elements read above belong to the reply, so it is released only after the last use of
    // joined.
    reply = CReply();
    // The gateway asks the server for the clan index again, so an accepted player comes to the
    // chat and one still waiting to the join list, with no separate case here.
    RequestGuildGateway();
    setNavigatorTab(main);
}

// ---- The other tabs ----------------------------------------------------------------

void CNetworkManager::RequestGuildCreate()
{
    sendScreenRequest(kGuildPath, makeQuery("toptab=5&mode=0"), &CNetworkManager::CallbackGuildCreate);
}

void CNetworkManager::CallbackGuildCreate(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    // The form takes nothing from the reply's root; its height and contents are the same for any
    // valid reply.
    main->openScreen(response, main->m_GameGuildCreate, guildOpening(),
                     [](CGameGuildCreate* form, const tinyxml2::XMLElement* /*root*/) {
                         form->setListHeight();
                         form->setGameContents();
                         return false;
                     });
}

void CNetworkManager::RequestGuildCreateResult(int request_point, int recruit_type, int guild_icon, const char* name,
                                               const char* comment)
{
    // Two holders, because both encoded texts must be alive at the same time when makeQuery reads
    // them.
    const CEncodedText encodedName(name);
    const CEncodedText encodedComment(comment);
    sendScreenRequest(kGuildPath,
                      makeQuery("toptab=5&mode=1&request_point=%d&recruit_type=%d&guild_icon=%d&guild_name=%s"
                                "&guild_comment=%s",
                                request_point, recruit_type, guild_icon, encodedName.get(), encodedComment.get()),
                      &CNetworkManager::CallbackGuildCreateResult);
}

// Works in two steps: the first takes the new clan and the gold from the reply, the second needs
// only the main scene and asks for the chat. The gateway is not needed in between, as the clan
// index is already known.
void CNetworkManager::CallbackGuildCreateResult(CHttpClient* /*client*/, CHttpResponse* response)
{
    finishActionReply(
        response,
        [](CGameMain* main, const CReply& reply) {
            const tinyxml2::XMLElement* founded = reply.child("guild_information");
            if (founded && main->m_UserInfo) {
                main->m_UserInfo->guild_idx = CReplyReader::intAttribute(founded, "gidx");
                // The reply's gold is read as text and parsed with atoll, so it is not cut to the
                // range of an int; getGoldAfter works out the new amount from it and the old one.
                main->m_UserInfo->gold = CGameGuildCreate::getGoldAfter(
                    main->m_UserInfo->gold, CUtility::atoll(CReplyReader::textAttribute(founded, "gold")));
                // Comes after the gold is stored, since the frame is to show the new amount.
                main->updateFrameUserInfo();
            }
        },
        [this](CGameMain* main) {
            RequestGuildChat();
            setNavigatorTab(main);
        });
}

void CNetworkManager::RequestGuildMyGuild()
{
    sendScreenRequest(kGuildPath, makeQuery("toptab=1&mode=0"), &CNetworkManager::CallbackGuildMyGuild);
}

// Opens the player's own clan with two lists, the applicants and the members. Both counts are
// taken before anything is laid out, because the list height depends on the two together.
void CNetworkManager::CallbackGuildMyGuild(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    main->openScreen(response, main->m_GameGuildMyGuild, guildOpening(),
                     [](CGameGuildMyGuild* clan, const tinyxml2::XMLElement* root) {
                         clan->m_ApplicantCount = CGameGuildMyGuild::getCount(root, "newuser_count", "newuser");
                         clan->m_MemberCount = CGameGuildMyGuild::getCount(root, "user_count", "user");
                         // Both lists are filled with blank members, m_isSet false, one for each
                         // counted entry. This drops what an earlier reply left and gives the
                         // lists their full size before setContentsList runs.
                         clan->m_Applicant.assign(static_cast<size_t>(clan->m_ApplicantCount), CGuildMember());
                         clan->m_Member.assign(static_cast<size_t>(clan->m_MemberCount), CGuildMember());
                         clan->setListHeight(clan->m_MemberCount, clan->m_ApplicantCount);
                         clan->setGameContents(CReplyReader::firstChild(root, "guild_information"));
                         clan->setContentsList(root);
                         return false;
                     });
}

// The one-time message a membership reply may carry, then the next screen.
void CNetworkManager::finishGuildMembership(CHttpResponse* response, bool left)
{
    finishActionReply(
        response,
        [](CGameMain* main, const CReply& reply) {
            if (const tinyxml2::XMLElement* message = reply.child("message")) {
                const char* text = CReplyReader::textAttribute(message, "msg");
                // An empty msg is skipped, so no blank message appears.
                if (*text) {
                    main->setOneTimeMessage(text);
                }
            }
        },
        [this, left](CGameMain* main) {
            if (left) {
                if (main->m_UserInfo) {
                    // Cleared before the join list is requested: its tab bar reads the index, and
                    // with the old one it would show the captions of a clan member and the second
                    // tab would ask for a clan the player has left.
                    main->m_UserInfo->guild_idx = 0;
                }
                RequestGuildJoin();
            } else {
                RequestGuildMyGuild();
            }
            setNavigatorTab(main);
        });
}

void CNetworkManager::RequestGuildMyGuildLeave()
{
    sendScreenRequest(kGuildPath, makeQuery("toptab=1&mode=1"), &CNetworkManager::CallbackGuildMyGuildLeave);
}

void CNetworkManager::CallbackGuildMyGuildLeave(CHttpClient* /*client*/, CHttpResponse* response)
{
    finishGuildMembership(response, true);
}

// Sends the same five values as founding a clan, but under toptab 1, mode 3. Name and comment are
// encoded in the same way and their holders live until the query is built.
void CNetworkManager::RequestGuildMyGuildSettingSave(int request_point, int recruit_type, int guild_icon,
                                                     const char* guild_name, const char* guild_comment)
{
    const CEncodedText name(guild_name);
    const CEncodedText comment(guild_comment);
    sendScreenRequest(kGuildPath,
                      makeQuery("toptab=1&mode=3&request_point=%d&recruit_type=%d&guild_icon=%d&guild_name=%s"
                                "&guild_comment=%s",
                                request_point, recruit_type, guild_icon, name.get(), comment.get()),
                      &CNetworkManager::CallbackGuildMyGuildSettingSave);
}

void CNetworkManager::CallbackGuildMyGuildSettingSave(CHttpClient* /*client*/, CHttpResponse* response)
{
    finishActionReply(response, [this](CGameMain* main) {
        // The page is requested again, so it shows what the server has stored and not the values
        // that were typed.
        RequestGuildMyGuild();
        setNavigatorTab(main);
    });
}

void CNetworkManager::RequestGuildMyGuildNewUserConfirm(int tid, int cflg)
{
    sendScreenRequest(kGuildPath, makeQuery("toptab=1&mode=4&tid=%d&cflg=%d", tid, cflg),
                      &CNetworkManager::CallbackGuildMyGuildNewUserConfirm);
}

void CNetworkManager::CallbackGuildMyGuildNewUserConfirm(CHttpClient* /*client*/, CHttpResponse* response)
{
    // False, because the player stays in the clan: the page is loaded again and both lists are
    // counted afresh.
    finishGuildMembership(response, false);
}

void CNetworkManager::RequestGuildMyGuildKickOut(int tid)
{
    sendScreenRequest(kGuildPath, makeQuery("toptab=1&mode=5&tid=%d", tid),
                      &CNetworkManager::CallbackGuildMyGuildKickOut);
}

void CNetworkManager::CallbackGuildMyGuildKickOut(CHttpClient* /*client*/, CHttpResponse* response)
{
    // It is another member who goes, so the player's own clan index must stay as it is.
    finishGuildMembership(response, false);
}

void CNetworkManager::RequestGuildMyGuildSetGrade(int tid, int cflg)
{
    sendScreenRequest(kGuildPath, makeQuery("toptab=1&mode=6&tid=%d&cflg=%d", tid, cflg),
                      &CNetworkManager::CallbackGuildMyGuildSetGrade);
}

void CNetworkManager::CallbackGuildMyGuildSetGrade(CHttpClient* /*client*/, CHttpResponse* response)
{
    // A changed grade also reloads the whole page; no row is altered in place.
    finishGuildMembership(response, false);
}

void CNetworkManager::RequestGuildRanking()
{
    sendScreenRequest(kGuildPath, makeQuery("toptab=2&mode=0"), &CNetworkManager::CallbackGuildRanking);
}

// Opens the ranking in the same order as the join list and the search: values and row count from
// the reply, then the height, the fixed contents and the rows. Calling setListHeight before
// setRowCount would size the list by an old count.
void CNetworkManager::CallbackGuildRanking(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    main->openScreen(response, main->m_GameGuildRanking, guildOpening(),
                     [](CGameGuildRanking* ranking, const tinyxml2::XMLElement* root) {
                         ranking->setRanking(root);
                         ranking->setRowCount(root);
                         ranking->setListHeight(CGameGuildRanking::getContentHeight(ranking->m_GuildCount));
                         ranking->setGameContents();
                         // The rows start 308 below the top, lower than on the join list (125) and
                         // the search (196): a height of 1000 gives 692.
                         const float top = ranking->m_ListContainer
                                               ? static_cast<float>(static_cast<int>(
                                                     ranking->m_ListContainer->getContentSize().height - 308))
                                               : 0;
                         const float end = ranking->setContentsGuilds(root, top);
                         // Checked after the rows have been placed, because the text's position is
                         // the end they returned.
                         if (ranking->m_GuildCount < 1) {
                             ranking->setEmptyText(end, 20);
                         }
                         return false;
                     });
}
