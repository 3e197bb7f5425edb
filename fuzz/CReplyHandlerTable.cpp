// Every reply handler of the module, as the reply fuzzer reaches it.
//
// Adding a handler (every new Callback joins here in the change that writes
// it; a repository check fails when a `CNetworkManager::Callback...` of src/
// has no row): add one line to the table below,
//
//   {"CallbackXxx", kMain, {}, [](N* n) { n->RequestXxx(0); }, ""},
//
// naming the handler, the scene its reply is meant for, the requests that
// first open the screen it expects (each with a valid reply: {request,
// reply}), the public request operation whose reply it reads, and a valid
// reply to seed the fuzzer with ("" for the empty successful reply, "@path"
// for a file of tests/fixtures/world). Only public request operations go
// here, never a handler's insides: the reply travels the HTTP client's own
// delivery to whatever handler the request names.
#include "CReplyHandlerTable.h"

#include "net/CNetworkManager.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace vcfuzz {

namespace {

using N = CNetworkManager;
// The title scene serves only the notice row and the loading scene the two login rows; the other
// rows need the main scene.
constexpr EReplyScene kTitle = EReplyScene::Title;
constexpr EReplyScene kLoading = EReplyScene::Loading;
constexpr EReplyScene kMain = EReplyScene::Main;

// A plain pointer to a literal, so it is set before the strings below are built at start-up by
// calls to ok().
const char* const kOk = "<error code=\"0\" message=\"\"/>";

// Puts the success element ahead of the payload inside one result element. With an empty payload
// the text equals the host's default reply, so an unscripted request and a row seeded with "" read
// the same thing.
std::string ok(const std::string& payload)
{
    return std::string("<result>") + kOk + payload + "</result>";
}

// Builds one element with numbered attributes: texts(2) gives <text item0="t0" item1="t1"/>, and
// texts(0) gives <text/>. Each value repeats its own number, so a label on a screen shows which
// item it was read from.
std::string texts(int count)
{
    std::string text = "<text";
    for (int i = 0; i < count; ++i) {
        text += " item" + std::to_string(i) + "=\"t" + std::to_string(i) + "\"";
    }
    return text + "/>";
}

// Opponents (and the clan revenge list): two rows.
const std::string kUserList =
    ok("<user_count>2</user_count><building_monster_count>1</building_monster_count>" + texts(40) +
       "<user id=\"0\" uidx=\"5\" name=\"Ann\" level=\"3\" honor=\"10\" delegate_midx=\"1\"/>"
       "<user id=\"1\" uidx=\"6\" name=\"Bob\" level=\"4\" honor=\"12\" delegate_midx=\"2\"/>");

// The numbers agree with the other replies and with the record that enterMain builds. The target 5
// is Ann of kUserList, the gold 5100 is the record's 5000 plus the 100 won, and the new level 6
// follows the record's level 5. The idx and midx of u_s_ (11, 1) and t_s_ (12, 2) repeat those of
// the two monster_unique rows. Each unique count is 1, so a further row on either side needs its
// count raised too.
const std::string kAttack =
    ok(texts(40) +
       "<battle_result user_is_win=\"1\" client_target_idx=\"5\" db_target_name=\"Ann\" gold_user_add=\"100\""
       " user_exp_add=\"5\" db_user_monster_unique_count=\"1\" user_att_monster_type_count=\"1\""
       " db_target_monster_unique_count=\"1\" u_s_idx_0=\"11\" u_s_midx_0=\"1\" u_s_name_short_0=\"Bite\""
       " t_s_idx_0=\"12\" t_s_midx_0=\"2\" userinfo_user_gold=\"5100\" userinfo_levelup=\"1\""
       " userinfo_new_level=\"6\" levelup_new_area_name=\"Woods\" levelup_new_title_name=\"Knight\"/>"
       "<monster_unique_user id=\"0\" idx=\"11\" midx=\"1\" attack_grade=\"2\" grade=\"1\"/>"
       "<monster_unique_target id=\"0\" idx=\"12\" midx=\"2\" defense_grade=\"2\" grade=\"1\"/>"
       "<monster_normal_user midx=\"3\" count=\"4\" grade=\"1\"/>"
       "<monster_normal_target midx=\"4\" count=\"2\" grade=\"1\"/>");

// Describes the same user 5, Ann, level 3, as the first row of kUserList, from which the profile
// row opens it. achievement_count covers the single achievement row, whose value 5 is halfway to
// its target 10. item_count is 0, so no item rows follow.
const std::string kProfile =
    ok(texts(40) + "<achievement_count>1</achievement_count><target_idx>5</target_idx><parent_idx>0</parent_idx>"
                   "<stat stat_point=\"1\" stat_hp=\"2\" user_name=\"Ann\" user_level=\"3\"/>"
                   "<monster_delegate midx=\"1\" grade=\"2\"/><clan idx=\"1\" name=\"Clan\"/>"
                   "<battle hunting=\"3\" att_win=\"1\"/><achievement id=\"0\" idx=\"1\" title=\"First\""
                   " comment=\"Won\" grade_now=\"1\" grade_target=\"2\" term_value=\"5\" term_target=\"10\"/>"
                   "<item_count>0</item_count>");

// quest_count matches the two quest rows, whose ids run from 0 and whose idx values 10 and 11 are
// sent again by kOpenFight. Both belong to area 0, the only one listed. The second quest leaves
// out the required monster and the reward attributes, so the valid seed already covers a row with
// missing attributes as well as a full one.
const std::string kQuestList =
    ok("<quest_count>2</quest_count><area index=\"0\" count=\"1\" area_name_0=\"Area 0\" area_rank_0=\"0\"/>" +
       texts(60) +
       "<monster_delegate monster_idx=\"1\" grade=\"3\" attack=\"50\" defense=\"40\" image_grade=\"0\""
       " image_index=\"44\"/><quest_boss title_name=\"Area boss\" boss_idx=\"0\" boss_midx=\"1\""
       " boss_attack=\"100\" boss_hp_max=\"1000\"/>"
       "<quest id=\"0\" idx=\"10\" area_idx=\"0\" title_idx=\"0\" title_name=\"Stage 0\" request_energy=\"3\""
       " request_level=\"1\" request_monster_0_idx=\"1\" request_monster_0_count=\"-1\""
       " request_monster_0_name=\"Slime\" reward_max=\"1500\" reward_experience=\"20\" grade=\"0\"/>"
       "<quest id=\"1\" idx=\"11\" area_idx=\"0\" title_idx=\"1\" title_name=\"Stage 1\" request_energy=\"3\""
       " request_level=\"1\" grade=\"0\"/>");

// One monster fought in two turns, with the indexes inside the element names: mon_0_turn_0 and
// mon_0_turn_1 go with a count of 2. The target starts at 200 and loses 100 a turn, so target_hp
// reads 100 and then 0, and winner changes to 1 on the turn that reaches 0. Another turn needs
// both a new element and a higher count; another monster needs its own mon_1 elements and a higher
// quest_monster_count.
const std::string kQuestFight =
    ok("<user_info user_hp=\"100\" user_hp_max=\"100\" user_energy=\"27\" user_gem=\"10\"/>"
       "<quest_monster_count>1</quest_monster_count><fight_idx>0</fight_idx><mon_0_turn_count count=\"2\"/>"
       "<mon_0_turn_info target_idx=\"77\" target_midx=\"1\" target_hp=\"200\" target_attack=\"30\""
       " target_defense=\"20\" target_grade=\"2\"/>"
       "<mon_0_turn_0 user_hp=\"100\" target_hp=\"100\" damage=\"100\" is_critical=\"0\" winner=\"0\"/>"
       "<mon_0_turn_1 user_hp=\"100\" target_hp=\"0\" damage=\"100\" is_critical=\"1\" winner=\"1\"/>"
       "<is_revival>0</is_revival>");

// The energy of 27 repeats user_energy in kQuestFight, the reply that opens the fight before this
// one is read.
const std::string kQuestDone =
    ok("<result experience=\"5\" hp=\"80\" energy=\"27\" power=\"10\" gold=\"1000\" capture_idx=\"1\"/>");

// Lists a single boss with idx 77. The raid steps and rows below send that number, so changing it
// here means changing it in kBossFight, kBossEnd, kOpenBoss and the boss battle rows as well.
const std::string kBossList =
    ok(texts(40) + "<boss_count>1</boss_count><boss id=\"0\" idx=\"77\" user_name=\"Ann\" boss_midx=\"1\""
                   " boss_name=\"Drake\" boss_level=\"1\" boss_hp_max=\"1000\" boss_damage=\"10\"/>");

// The fight with boss 77 as it stands before the player's hit: 100 of its 1000 points are gone,
// and the one rank row credits Ann with the same 100. The delegate monster has idx 501 and the
// unique one 502, which are the two numbers the attack row sends. rank_count and
// monster_unique_count each match their one row.
const std::string kBossFight =
    ok("<rank_count>1</rank_count>" + texts(40) +
       "<boss_information boss_idx=\"77\" user_name=\"Ann\" boss_midx=\"1\" boss_name=\"Drake\" boss_level=\"1\""
       " boss_hp_max=\"1000\" boss_damage=\"100\" boss_image_grade=\"0\" boss_image_index=\"44\"/>"
       "<monster_unique_count>1</monster_unique_count><monster_delegate idx=\"501\" midx=\"1\""
       " grade_attack=\"10\" grade=\"3\" image_grade=\"0\" image_index=\"44\"/>"
       "<monster_unique id=\"0\" idx=\"502\" midx=\"1\" grade_attack=\"20\" grade=\"2\" image_grade=\"0\""
       " image_index=\"44\"/><rank id=\"0\" user_name=\"Ann\" damage=\"100\"/>");

// Carries on from kBossFight: the 100 damage already done plus this hit's 600 gives the total of
// 700, below the boss's 1000, so the boss is still standing after the reply.
const std::string kBossHit =
    ok("<result attack_boss_damage=\"600\" total_boss_damage=\"700\" attack_user_damage=\"30\""
       " attack_boss_is_critical=\"1\" user_gold=\"4321\" user_gem=\"7\" user_hp=\"55\" user_power=\"3\""
       " vip_grade_new=\"0\"/>");

// Serves both the win and the lose row. The first rank is user 1001, the id enterMain sets, with
// the 700 damage that kBossHit totals; the second has only a name, so a rank row with missing
// attributes is covered too. rank_count has to follow the number of rank rows.
const std::string kBossEnd =
    ok("<rank_count>2</rank_count>" + texts(40) +
       "<boss_information boss_idx=\"77\" boss_area_idx=\"1\" boss_name=\"Drake\"/>"
       "<rank id=\"0\" user_idx=\"1001\" user_name=\"Tamer\" damage=\"700\"/><rank id=\"1\" user_name=\"Ann\"/>");

// Answers the recover, quick charge and free charge rows alike. The hp, energy and power equal the
// maxima in enterMain's record, 100, 30 and 10, so each charge ends with full bars.
const std::string kCharge = ok("<result hp=\"100\" energy=\"30\" power=\"10\" gem=\"10\" gold=\"5000\"/>");
// Used both for the question and for its result, so it has to hold what either handler reads. The
// name is that of user 5, whom both requests ask about.
const std::string kRecon = ok(texts(20) + "<result gold=\"100\" target_name=\"Ann\" price=\"5\"/>");
// Shared by the mission rows that save something. The two that only fetch data, the roulette and
// the nickname, have replies of their own.
const std::string kMission = ok("<result mission_idx=\"2\" gold=\"100\" gem=\"1\"/>");
// Two entries and no count element, unlike the other lists here; the second entry has no name.
const std::string kRoulette =
    ok(texts(20) + "<unique id=\"0\" idx=\"1\" midx=\"1\" name=\"One\"/><unique id=\"1\" idx=\"2\" midx=\"2\"/>");

// The steps stand below the replies they use, because objects at namespace scope in one file are
// initialised in the order they are written. A step moved above its reply would read a string not
// yet built. This one comes before the rows that attack user 5, mark that user for clan revenge or
// open the profile.
const CReplyStep kOpenUserList{[](N* n) { n->RequestBattleUser(0); }, kUserList};
// Asks about user 5 and leads to the result row, which names the same user.
const CReplyStep kOpenRecon{[](N* n) { n->RequestBattleReconnaissanceQuestion(5); }, kRecon};
// Comes first in every hunting row that needs an open screen, because the fight and the later
// requests start from this list.
const CReplyStep kOpenQuest{[](N* n) { n->RequestQuestGetList(0, false, false); }, kQuestList};
// Goes after kOpenQuest in a row, never before it: 10 and 11 are the idx values of the two quests
// that list brings.
const CReplyStep kOpenFight{[](N* n) { n->RequestQuestDoGetInfo(0, 0, 10, 11, 100); }, kQuestFight};
// Brings the list with boss 77, so it stands ahead of kOpenBoss wherever both are used.
const CReplyStep kOpenBossList{[](N* n) { n->RequestBattleBossRaid(); }, kBossList};
// Opens boss 77 from the list; the attack, win and lose rows need both steps, in that order.
const CReplyStep kOpenBoss{[](N* n) { n->RequestBattleBossBattle(77); }, kBossFight};
// The empty reply here becomes a plain success in resolveReply, with no price or hp, while the
// recover row itself is seeded with both.
const CReplyStep kOpenRecover{[](N* n) { n->RequestRecover(); }, ""};
// An "@" reply names a file in the sample world: the folder is the requested script and the file
// name is its query, so "&" and "=" are ordinary characters of the name and not separators.
const CReplyStep kOpenGemShop{[](N* n) { n->RequestShopGem(false); }, "@shop.php/mode=0&toptab=1.xml"};
// Opens the roulette with two entries before the row that saves a chosen one.
const CReplyStep kOpenRoulette{[](N* n) { n->RequestMissionGetUniqueRoulette(); }, kRoulette};
// The later screens, each opened with its sample-world reply.
const CReplyStep kOpenNormal{[](N* n) { n->RequestMonsterNormalGetList(1); }, "@monster_dev.php/toptab=0&mode=0.xml"};
// Opens the list from which the selling and delegate rows pick a monster.
const CReplyStep kOpenUnique{[](N* n) { n->RequestMonsterUniqueGetList(0, false); }, "@monster_dev.php/toptab=1&mode=0.xml"};
// The price and the result rows both start here; they send the same 15, 15 and 2, so price and
// result concern the same combination.
const CReplyStep kOpenCombination{[](N* n) { n->RequestMonsterCombinationList(false); }, "@monster_dev.php/toptab=2&mode=0.xml"};
// As with the combination, one opened screen serves the price and the result rows, which send the
// same monster numbers.
const CReplyStep kOpenReinforcement{[](N* n) { n->RequestMonsterReinforcementList(false); }, "@monster_dev.php/toptab=3&mode=0.xml"};
// Needed before the row that asks the clan for a monster; the list row opens this screen without a
// step.
const CReplyStep kOpenClanPool{[](N* n) { n->RequestMonsterGuildGetList(); }, "@monster_dev.php/toptab=4&mode=0.xml"};
// Twelve ones and a zero, where the search row itself sends thirteen zeros. Both read the same
// file, so the screen is reached with set and unset filters while the reply stays the same.
const CReplyStep kOpenAuctionSearch{[](N* n) { n->RequestAuctionSearch(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0); }, "@auction.php/toptab=0&mode=0.xml"};
// Opened before the upload row, which puts a monster up for 1000.
const CReplyStep kOpenAuctionSelling{[](N* n) { n->RequestAuctionSelling(); }, "@auction.php/toptab=1&mode=0.xml"};
// Shared by the cancel row and the time-out row, two requests made about the player's own
// monsters.
const CReplyStep kOpenAuctionMine{[](N* n) { n->RequestAuctionMyMonster(); }, "@auction.php/toptab=2&mode=0.xml"};
// Shared by the rows for a purchased and for a sold monster, so the sample file has to suit both.
const CReplyStep kOpenAuctionDone{[](N* n) { n->RequestAuctionCompleted(); }, "@auction.php/toptab=3&mode=0.xml"};
// The last argument is -1 here but 0 in the list row; the reply file is the same for both. The
// four item-buying rows start from this screen.
const CReplyStep kOpenItemShop{[](N* n) { n->RequestShopItem(0, false, -1); }, "@shop.php/mode=0&page=0&toptab=0.xml"};
// Comes before both the saving and the debit row, each of which moves 100.
const CReplyStep kOpenBank{[](N* n) { n->RequestBank(); }, "@bank.php/mode=0.xml"};
// The argument 1 matches "type=1" in the file name, so another type would need a sample file of
// its own.
const CReplyStep kOpenBuildings{[](N* n) { n->RequestBuildingList(1); }, "@building.php/mode=0&type=1.xml"};
// First argument 0, matching "toptab=0"; the row that sets stat points starts from it.
const CReplyStep kOpenMyInformation{[](N* n) { n->RequestMyInformation(0, false); }, "@userinfo.php/mode=0&toptab=0.xml"};
// The same request as kOpenMyInformation with first argument 1, which matches "toptab=1" and opens
// the items that the sale row needs.
const CReplyStep kOpenMyItems{[](N* n) { n->RequestMyInformation(1, false); }, "@userinfo.php/mode=0&toptab=1.xml"};
// Precedes the chat input and refresh rows and the two rows that support a clan member with
// monsters.
const CReplyStep kOpenClanChat{[](N* n) { n->RequestGuildChat(); }, "@guild.php/toptab=0&mode=0.xml"};
// The leave, settings, new member, kick-out and grade rows all act on the clan opened here.
const CReplyStep kOpenMyClan{[](N* n) { n->RequestGuildMyGuild(); }, "@guild.php/toptab=1&mode=0.xml"};
// Searches with an empty name, while the search row itself sends "owl"; both get the same sample
// list.
const CReplyStep kOpenClanSearch{[](N* n) { n->RequestGuildSearch("", 0); }, "@guild.php/toptab=3&mode=0.xml"};
// Opens clan 1 from the search list, so it follows kOpenClanSearch in the join row, which names
// the same clan.
const CReplyStep kOpenClanPage{[](N* n) { n->RequestGuildSearchDetail(1, 0); }, "@guild.php/toptab=3&mode=1.xml"};
// Opens the form before the row that submits a new clan with its name and greeting.
const CReplyStep kOpenClanCreate{[](N* n) { n->RequestGuildCreate(); }, "@guild.php/toptab=5&mode=0.xml"};

} // namespace

// The table is built on the first call and the same object is returned ever after, so references
// to its rows stay valid. That call must not come from another file's static initialiser, which
// could run before the strings and steps above exist. The "@path" seeds are stored unread;
// resolveReply loads them when a reply is wanted.
const std::vector<CReplyHandlerRow>& replyHandlerTable()
{
    // clang-format off
    static const std::vector<CReplyHandlerRow> table = {
    // Title, loading: the gate server's replies.
    {"CallbackNotice", kTitle, {}, [](N* n) { n->RequestNotice(); }, "@index_public.php/mode=10.xml"},
    {"CallbackLogin", kLoading, {}, [](N* n) { n->RequestLogin(); }, "@index_public.php/default.xml"},
    {"CallbackUserAbilityValueForLogin", kLoading, {}, [](N* n) { n->RequestUserAbilityValueForLogin(0); }, "@user_ability_value_dev.php/default.xml"},
    // The player's status and the main scene's own popups.
    {"CallbackUserAbilityValueForGame", kMain, {}, [](N* n) { n->RequestUserAbilityValueForGame(); }, "@user_ability_value_dev.php/default.xml"},
    {"CallbackUserAbilityValueForGameWithoutMission", kMain, {}, [](N* n) { n->RequestUserAbilityValueForGameWithoutMission(); }, "@user_ability_value_dev.php/default.xml"},
    {"CallbackAttendanceList", kMain, {}, [](N* n) { n->RequestAttendanceList(); }, "@userinfo.php/mode=5.xml"},
    {"CallbackEventNotice", kMain, {}, [](N* n) { n->RequestEventNotice(); }, "@index_public.php/mode=11.xml"},
    {"CallbackNewsCheckNew", kMain, {}, [](N* n) { n->RequestNewsCheckNew(); }, ok("<news_new>1</news_new>")},
    {"CallbackRecover", kMain, {}, [](N* n) { n->RequestRecover(); }, ok("<result price=\"5\" hp=\"10\"/>")},
    {"CallbackRecoverDoIt", kMain, {kOpenRecover}, [](N* n) { n->RequestRecoverDoIt(); }, kCharge},
    {"CallbackShopQuickChargeHP", kMain, {}, [](N* n) { n->RequestShopQuickChargeHP(0); }, kCharge},
    {"CallbackShopQuickChargeEnergy", kMain, {}, [](N* n) { n->RequestShopQuickChargeEnergy(0); }, kCharge},
    {"CallbackShopQuickChargePower", kMain, {}, [](N* n) { n->RequestShopQuickChargePower(0); }, kCharge},
    {"CallbackShopFreeChargeHP", kMain, {}, [](N* n) { n->RequestShopFreeChargeHP(0); }, kCharge},
    {"CallbackShopFreeChargeEnergy", kMain, {}, [](N* n) { n->RequestShopFreeChargeEnergy(0); }, kCharge},
    {"CallbackShopFreeChargePower", kMain, {}, [](N* n) { n->RequestShopFreeChargePower(0); }, kCharge},
    {"CallbackShopFreeChargeCheck", kMain, {}, [](N* n) { n->RequestShopFreeChargeCheck(); }, ok("<result hp=\"1\" energy=\"1\" power=\"0\"/>")},
    // The tutorial's missions.
    {"CallbackMissionSetSpeech", kMain, {}, [](N* n) { n->RequestMissionSetSpeech(1); }, kMission},
    {"CallbackMissionSave", kMain, {}, [](N* n) { n->RequestMissionSave(1); }, kMission},
    {"CallbackMissionCombinationSave", kMain, {}, [](N* n) { n->RequestMissionCombinationSave(1); }, kMission},
    {"CallbackMissionClanSave", kMain, {}, [](N* n) { n->RequestMissionClanSave(1); }, kMission},
    {"CallbackMissionBossSave", kMain, {}, [](N* n) { n->RequestMissionBossSave(1); }, kMission},
    {"CallbackMissionBuildSave", kMain, {}, [](N* n) { n->RequestMissionBuildSave(1); }, kMission},
    {"CallbackMissionMonsterBuySave", kMain, {}, [](N* n) { n->RequestMissionMonsterBuySave(1); }, kMission},
    {"CallbackMissionBattleSave", kMain, {}, [](N* n) { n->RequestMissionBattleSave(1); }, kMission},
    {"CallbackMissionRandomBallSave", kMain, {}, [](N* n) { n->RequestMissionRandomBallSave(1); }, kMission},
    {"CallbackMissionBankSave", kMain, {}, [](N* n) { n->RequestMissionBankSave(1); }, kMission},
    {"CallbackMissionGetUniqueRoulette", kMain, {}, [](N* n) { n->RequestMissionGetUniqueRoulette(); }, kRoulette},
    {"CallbackMissionSaveUnique", kMain, {kOpenRoulette}, [](N* n) { n->RequestMissionSaveUnique(1); }, kMission},
    {"CallbackMissionNickname", kMain, {}, [](N* n) { n->RequestMissionNickname(); }, ok(texts(10))},
    {"CallbackMissionSaveNickname", kMain, {}, [](N* n) { n->RequestMissionSaveNickname("Tamer"); }, kMission},
    {"CallbackMissionSaveGoldGem", kMain, {}, [](N* n) { n->RequestMissionSaveGoldGem(100, 1); }, kMission},
    {"CallbackMissionSaveMonster", kMain, {}, [](N* n) { n->RequestMissionSaveMonster(1, 1); }, kMission},
    {"CallbackMissionSaveItem", kMain, {}, [](N* n) { n->RequestMissionSaveItem(1, 1); }, kMission},
    // Player battles, reconnaissance, profiles.
    {"CallbackBattleUser", kMain, {}, [](N* n) { n->RequestBattleUser(0); }, kUserList},
    {"CallbackBattleUserAttack", kMain, {kOpenUserList}, [](N* n) { n->RequestBattleUserAttack(5, 0, 0); }, kAttack},
    {"CallbackBattleUserSetClanRevenge", kMain, {kOpenUserList}, [](N* n) { n->RequestBattleUserSetClanRevenge(5); }, ok("<message msg=\"Marked\"/><result gem=\"9\" vip_grade_new=\"1\"/>")},
    {"CallbackBattleClanRevenge", kMain, {}, [](N* n) { n->RequestBattleClanRevenge(); }, kUserList},
    {"CallbackUserInformation", kMain, {kOpenUserList}, [](N* n) { n->RequestUserInformation(5, 0); }, kProfile},
    {"CallbackBattleReconnaissanceQuestion", kMain, {}, [](N* n) { n->RequestBattleReconnaissanceQuestion(5); }, kRecon},
    {"CallbackBattleReconnaissanceResult", kMain, {kOpenRecon}, [](N* n) { n->RequestBattleReconnaissanceResult(5, 0); }, kRecon},
    // Hunting.
    {"CallbackQuestGetList", kMain, {}, [](N* n) { n->RequestQuestGetList(0, false, false); }, kQuestList},
    {"CallbackQuestDoGetInfo", kMain, {kOpenQuest}, [](N* n) { n->RequestQuestDoGetInfo(0, 0, 10, 11, 100); }, kQuestFight},
    {"CallbackQuestExitSaveHP", kMain, {kOpenQuest, kOpenFight}, [](N* n) { n->RequestQuestExitSaveHP(50); }, ""},
    {"CallbackQuestDoIt", kMain, {kOpenQuest, kOpenFight}, [](N* n) { n->RequestQuestDoIt(0, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0); }, kQuestDone},
    {"CallbackQuestCallBoss", kMain, {kOpenQuest}, [](N* n) { n->RequestQuestCallBoss(0); }, ok("<result area_idx=\"0\" area_grade=\"0\"/>")},
    {"CallbackQuestSaveItemBox", kMain, {kOpenQuest}, [](N* n) { n->RequestQuestSaveItemBox(0, 0); }, ok("<result itembox_type=\"0\" itembox_count=\"500\"/>")},
    // Boss raids.
    {"CallbackBattleBossRaid", kMain, {}, [](N* n) { n->RequestBattleBossRaid(); }, kBossList},
    {"CallbackBattleBossBattle", kMain, {kOpenBossList}, [](N* n) { n->RequestBattleBossBattle(77); }, kBossFight},
    {"CallbackBattleBossBattleAttack", kMain, {kOpenBossList, kOpenBoss}, [](N* n) { n->RequestBattleBossBattleAttack(77, 1, 501, 502, 0); }, kBossHit},
    {"CallbackBattleBossBattleWin", kMain, {kOpenBossList, kOpenBoss}, [](N* n) { n->RequestBattleBossBattleWin(77); }, kBossEnd},
    {"CallbackBattleBossBattleLose", kMain, {kOpenBossList, kOpenBoss}, [](N* n) { n->RequestBattleBossBattleLose(77); }, kBossEnd},
    // The screens the bars and the town open.
    {"CallbackMonsterNormalGetList", kMain, {}, [](N* n) { n->RequestMonsterNormalGetList(1); }, "@monster_dev.php/toptab=0&mode=0.xml"},
    {"CallbackMonsterCombinationList", kMain, {}, [](N* n) { n->RequestMonsterCombinationList(false); }, "@monster_dev.php/toptab=2&mode=0.xml"},
    {"CallbackMonsterReinforcementList", kMain, {}, [](N* n) { n->RequestMonsterReinforcementList(false); }, "@monster_dev.php/toptab=3&mode=0.xml"},
    {"CallbackAuctionSearch", kMain, {}, [](N* n) { n->RequestAuctionSearch(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); }, "@auction.php/toptab=0&mode=0.xml"},
    {"CallbackShopItem", kMain, {}, [](N* n) { n->RequestShopItem(0, false, 0); }, "@shop.php/mode=0&page=0&toptab=0.xml"},
    {"CallbackShopGem", kMain, {}, [](N* n) { n->RequestShopGem(false); }, "@shop.php/mode=0&toptab=1.xml"},
    {"CallbackShopGemBuy", kMain, {kOpenGemShop}, [](N* n) { n->RequestShopGemBuy(1, "{}", "sig"); }, "@shop.php/mode=1&toptab=1.xml"},
    {"CallbackBank", kMain, {}, [](N* n) { n->RequestBank(); }, "@bank.php/mode=0.xml"},
    {"CallbackBuildingList", kMain, {}, [](N* n) { n->RequestBuildingList(1); }, "@building.php/mode=0&type=1.xml"},
    {"CallbackMyInformation", kMain, {}, [](N* n) { n->RequestMyInformation(0, false); }, "@userinfo.php/mode=0&toptab=0.xml"},
    // Mailbox, ranking, settings.
    {"CallbackNewsList", kMain, {}, [](N* n) { n->RequestNewsList(0, 1); }, "@news.php/mode=1.xml"},
    {"CallbackNewsGetGift", kMain, {{[](N* n) { n->RequestNewsList(0, 1); }, "@news.php/mode=1.xml"}}, [](N* n) { n->RequestNewsGetGift(0, 1, 70000); }, "@news.php/mode=2.xml"},
    {"CallbackRanking", kMain, {}, [](N* n) { n->RequestRanking(); }, "@ranking.php/default.xml"},
    {"CallbackSettingOption", kMain, {}, [](N* n) { n->RequestSettingOption(); }, "@setting.php/toptab=0&mode=0.xml"},
    {"CallbackSettingHelp", kMain, {}, [](N* n) { n->RequestSettingHelp(); }, "@setting.php/toptab=1&mode=0.xml"},
    {"CallbackSettingCoupon", kMain, {}, [](N* n) { n->RequestSettingCoupon(); }, "@setting.php/toptab=2&mode=0.xml"},
    {"CallbackSettingUserInfo", kMain, {}, [](N* n) { n->RequestSettingUserInfo(); }, "@setting.php/toptab=3&mode=0.xml"},
    {"CallbackSettingSave", kMain, {{[](N* n) { n->RequestSettingOption(); }, "@setting.php/toptab=0&mode=0.xml"}}, [](N* n) { n->RequestSettingSave(0, 1); }, ""},
    {"CallbackSettingCouponCheck", kMain, {{[](N* n) { n->RequestSettingCoupon(); }, "@setting.php/toptab=2&mode=0.xml"}}, [](N* n) { n->RequestSettingCouponCheck("CODE"); }, "@setting.php/toptab=2&mode=1.xml"},
    {"CallbackGuildGateway", kMain, {}, [](N* n) { n->RequestGuildGateway(); }, "@guild.php/toptab=10&mode=0.xml"},
    // Monsters.
    {"CallbackMonsterNormalTransaction", kMain, {kOpenNormal}, [](N* n) { n->RequestMonsterNormalTransaction(1, 2); }, "@monster_dev.php/toptab=0&mode=1.xml"},
    {"CallbackMonsterUniqueGetList", kMain, {}, [](N* n) { n->RequestMonsterUniqueGetList(0, false); }, "@monster_dev.php/toptab=1&mode=0.xml"},
    {"CallbackMonsterUniqueSelling", kMain, {kOpenUnique}, [](N* n) { n->RequestMonsterUniqueSelling(90001); }, "@monster_dev.php/toptab=1&mode=1.xml"},
    {"CallbackMonsterUniqueSetDelegate", kMain, {kOpenUnique}, [](N* n) { n->RequestMonsterUniqueSetDelegate(90002); }, "@monster_dev.php/toptab=1&mode=2.xml"},
    {"CallbackMonsterGuildGetList", kMain, {}, [](N* n) { n->RequestMonsterGuildGetList(); }, "@monster_dev.php/toptab=4&mode=0.xml"},
    {"CallbackMonsterGuildRequestMonster", kMain, {kOpenClanPool}, [](N* n) { n->RequestMonsterGuildRequestMonster("help"); }, "@monster_dev.php/toptab=4&mode=1.xml"},
    {"CallbackMonsterCombinationPrice", kMain, {kOpenCombination}, [](N* n) { n->RequestMonsterCombinationPrice(15, 15, 2); }, "@monster_dev.php/toptab=2&mode=2.xml"},
    {"CallbackMonsterCombinationResult", kMain, {kOpenCombination}, [](N* n) { n->RequestMonsterCombinationResult(0, 15, 15, 2, 0); }, "@monster_dev.php/toptab=2&mode=1.xml"},
    {"CallbackMonsterReinforcementPrice", kMain, {kOpenReinforcement}, [](N* n) { n->RequestMonsterReinforcementPrice(1, 1, 0, 0, 0); }, "@monster_dev.php/toptab=3&mode=2.xml"},
    {"CallbackMonsterReinforcementResult", kMain, {kOpenReinforcement}, [](N* n) { n->RequestMonsterReinforcementResult(0, 1, 1, 0, 0, 0); }, "@monster_dev.php/toptab=3&mode=1.xml"},
    // Auction.
    {"CallbackAuctionSearchBuy", kMain, {kOpenAuctionSearch}, [](N* n) { n->RequestAuctionSearchBuy(1); }, "@auction.php/toptab=0&mode=1.xml"},
    {"CallbackAuctionSelling", kMain, {}, [](N* n) { n->RequestAuctionSelling(); }, "@auction.php/toptab=1&mode=0.xml"},
    {"CallbackAuctionSellingUploadMonster", kMain, {kOpenAuctionSelling}, [](N* n) { n->RequestAuctionSellingUploadMonster(1, 1000); }, "@auction.php/toptab=1&mode=1.xml"},
    {"CallbackAuctionMyMonster", kMain, {}, [](N* n) { n->RequestAuctionMyMonster(); }, "@auction.php/toptab=2&mode=0.xml"},
    {"CallbackAuctionMyMonsterCancel", kMain, {kOpenAuctionMine}, [](N* n) { n->RequestAuctionMyMonsterCancel(1); }, "@auction.php/toptab=2&mode=1.xml"},
    {"CallbackAuctionMyMonsterTimeOutGetMonster", kMain, {kOpenAuctionMine}, [](N* n) { n->RequestAuctionMyMonsterTimeOutGetMonster(1); }, "@auction.php/toptab=2&mode=2.xml"},
    {"CallbackAuctionCompleted", kMain, {}, [](N* n) { n->RequestAuctionCompleted(); }, "@auction.php/toptab=3&mode=0.xml"},
    {"CallbackAuctionCompletedPurchasedGetMonster", kMain, {kOpenAuctionDone}, [](N* n) { n->RequestAuctionCompletedPurchasedGetMonster(1); }, "@auction.php/toptab=3&mode=1.xml"},
    {"CallbackAuctionCompletedSoldGetMoney", kMain, {kOpenAuctionDone}, [](N* n) { n->RequestAuctionCompletedSoldGetMoney(1); }, "@auction.php/toptab=3&mode=2.xml"},
    // Shops, bank, buildings, own information.
    {"CallbackShopItemBuy", kMain, {kOpenItemShop}, [](N* n) { n->RequestShopItemBuy(36, 1, 1); }, "@shop.php/mode=1&toptab=0.xml"},
    {"CallbackShopItemBuyNickName", kMain, {kOpenItemShop}, [](N* n) { n->RequestShopItemBuyNickName("Tamer"); }, "@shop.php/mode=2&toptab=0.xml"},
    {"CallbackShopItemBuyRandomMonster", kMain, {kOpenItemShop}, [](N* n) { n->RequestShopItemBuyRandomMonster(48); }, "@shop.php/mode=3&toptab=0.xml"},
    {"CallbackShopItemBuyRandomMonster_10", kMain, {kOpenItemShop}, [](N* n) { n->RequestShopItemBuyRandomMonster_10(48); }, "@shop.php/mode=4&toptab=0.xml"},
    {"CallbackBankSave", kMain, {kOpenBank}, [](N* n) { n->RequestBankSave(100); }, "@bank.php/mode=1.xml"},
    {"CallbackBankDebit", kMain, {kOpenBank}, [](N* n) { n->RequestBankDebit(100); }, "@bank.php/mode=2.xml"},
    {"CallbackBuildingBuy", kMain, {kOpenBuildings}, [](N* n) { n->RequestBuildingBuy(1, 1); }, "@building.php/mode=1.xml"},
    {"CallbackBuildingSale", kMain, {kOpenBuildings}, [](N* n) { n->RequestBuildingSale(1, 1); }, "@building.php/mode=2.xml"},
    {"CallbackMyInformationSetStatPoint", kMain, {kOpenMyInformation}, [](N* n) { n->RequestMyInformationSetStatPoint(1, 0, 0, 1, 0); }, "@userinfo.php/mode=1.xml"},
    {"CallbackMyInformationItemSale", kMain, {kOpenMyItems}, [](N* n) { n->RequestMyInformationItemSale(1, 1); }, "@userinfo.php/mode=2.xml"},
    {"CallbackMyInformationAchievementGetReward", kMain, {}, [](N* n) { n->RequestMyInformationIAchievementGetReward(200); }, "@userinfo.php/mode=4.xml"},
    // Battles.
    {"CallbackBattleBountyHunting", kMain, {}, [](N* n) { n->RequestBattleBountyHunting(); }, "@battle.php/default.xml"},
    // Clan.
    {"CallbackGuildChat", kMain, {}, [](N* n) { n->RequestGuildChat(); }, "@guild.php/toptab=0&mode=0.xml"},
    {"CallbackGuildChatInput", kMain, {kOpenClanChat}, [](N* n) { n->RequestGuildChatInput("hello"); }, "@guild.php/toptab=0&mode=1.xml"},
    {"CallbackGuildChatRefresh", kMain, {kOpenClanChat}, [](N* n) { n->RequestGuildChatRefresh(); }, "@guild.php/toptab=0&mode=0.xml"},
    {"CallbackGuildSupportMonster", kMain, {kOpenClanChat}, [](N* n) { n->RequestGuildSupportMonster(1); }, "@guild.php/toptab=0&mode=2.xml"},
    {"CallbackGuildSupportMonsterSend", kMain, {kOpenClanChat}, [](N* n) { n->RequestGuildSupportMonsterSend(5, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0); }, "@guild.php/toptab=0&mode=3.xml"},
    {"CallbackGuildJoin", kMain, {}, [](N* n) { n->RequestGuildJoin(); }, "@guild.php/toptab=4&mode=0.xml"},
    {"CallbackGuildSearch", kMain, {}, [](N* n) { n->RequestGuildSearch("owl", 0); }, "@guild.php/toptab=3&mode=0.xml"},
    {"CallbackGuildSearchDetail", kMain, {kOpenClanSearch}, [](N* n) { n->RequestGuildSearchDetail(1, 0); }, "@guild.php/toptab=3&mode=1.xml"},
    {"CallbackGuildSearchDetailJoin", kMain, {kOpenClanSearch, kOpenClanPage}, [](N* n) { n->RequestGuildSearchDetailJoin(1, 0); }, "@guild.php/toptab=3&mode=2.xml"},
    {"CallbackGuildCreate", kMain, {}, [](N* n) { n->RequestGuildCreate(); }, "@guild.php/toptab=5&mode=0.xml"},
    {"CallbackGuildCreateResult", kMain, {kOpenClanCreate}, [](N* n) { n->RequestGuildCreateResult(1000, 0, 0, "Owls", "Hi"); }, "@guild.php/toptab=5&mode=1.xml"},
    {"CallbackGuildRanking", kMain, {}, [](N* n) { n->RequestGuildRanking(); }, "@guild.php/toptab=2&mode=0.xml"},
    {"CallbackGuildMyGuild", kMain, {}, [](N* n) { n->RequestGuildMyGuild(); }, "@guild.php/toptab=1&mode=0.xml"},
    {"CallbackGuildMyGuildLeave", kMain, {kOpenMyClan}, [](N* n) { n->RequestGuildMyGuildLeave(); }, "@guild.php/toptab=1&mode=1.xml"},
    {"CallbackGuildMyGuildSettingSave", kMain, {kOpenMyClan}, [](N* n) { n->RequestGuildMyGuildSettingSave(1000, 0, 0, "Owls", "Hi"); }, "@guild.php/toptab=1&mode=3.xml"},
    {"CallbackGuildMyGuildNewUserConfirm", kMain, {kOpenMyClan}, [](N* n) { n->RequestGuildMyGuildNewUserConfirm(5, 1); }, "@guild.php/toptab=1&mode=4.xml"},
    {"CallbackGuildMyGuildKickOut", kMain, {kOpenMyClan}, [](N* n) { n->RequestGuildMyGuildKickOut(5); }, "@guild.php/toptab=1&mode=5.xml"},
    {"CallbackGuildMyGuildSetGrade", kMain, {kOpenMyClan}, [](N* n) { n->RequestGuildMyGuildSetGrade(5, 2); }, "@guild.php/toptab=1&mode=6.xml"},
    };
    // clang-format on
    return table;
}

// Turns a reply as written in the table into XML that is ready for the envelope. The empty case is
// tested first, which also makes reading the first character below valid.
std::string resolveReply(const std::string& reply)
{
    if (reply.empty()) {
        return ok("");
    }
    // An inline reply goes out as written; placeholders are filled only in replies read from
    // files.
    if (reply[0] != '@') {
        return reply;
    }
    // Drops the "@" and joins the rest to the sample folder, which the build must supply as a
    // string. Binary mode keeps the bytes as they are in the file.
    std::ifstream in(std::string(VC_FUZZ_WORLD) + "/" + reply.substr(1), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string xml = text.str();
    // The sample world's placeholders, as its server fills them.
    const std::pair<const char*, const char*> fills[] = {
        {"{{HOST}}", "127.0.0.1"}, {"{{PORT}}", "1"}, {"{{NOW}}", "1798372800"}};
    // The host and port match what the host class gives the module, and {{NOW}} equals its
    // kStartTime, so times in the sample replies are measured from the moment the virtual clock
    // starts.
    for (const auto& [name, value] : fills) {
        // Every occurrence is replaced, with the search resuming where the last value was put. In
        // port="{{PORT}}" the name is found at 6 and 8 characters shrink to 1, and the next search
        // starts at 6 again. This ends because no value contains a placeholder; a value that held
        // its own name would loop for ever.
        for (size_t at = xml.find(name); at != std::string::npos; at = xml.find(name, at)) {
            xml.replace(at, std::strlen(name), value);
        }
    }
    // A file that is empty or cannot be opened leaves no text and yields the empty successful
    // reply. A mistyped "@path" therefore shows up as a seed without payload and not as an error.
    return xml.empty() ? ok("") : xml;
}

} // namespace vcfuzz
