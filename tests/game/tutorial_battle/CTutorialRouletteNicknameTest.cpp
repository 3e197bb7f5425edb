// The main track's second and third steps as the player meets them: the
// unique-monster roulette that speech 2 opens (take, draw again, the last
// draw), and the nickname window that speech 3 opens (the name's checks in
// the window, the save sent, the server's refusal and the window again).
#include "game/tutorial/CTutorialFixture.h"

#include "kit/CInputLabelTTF.h"
#include "kit/CMonsterAnimation.h"
#include "kit/CMonsterTable.h"
#include "kit/CUtility.h"
#include "main/CRunPosition.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CTouchGroup.h"

namespace tutorialtest {
namespace {

// The roulette shows item1 as chance_txt, item3 as this_txt and item4 as again_txt. item2 is a
// format for the draws that remain, so 4 becomes "4 left" in chance_num.
const char* const kRouletteTexts = "<text item0=\"Roulette\" item1=\"Chances\" item2=\"%d left\" item3=\"Take\""
                                   " item4=\"Again\"/>";
// item5 fills both name1 and name2, item6 the question and item7 the confirm button. item8 and
// item9 are the refusals for an empty and a too long name, kept in the window and not shown until
// needed.
const char* const kNicknameTexts = "<text item0=\"\" item5=\"Your name\" item6=\"Choose a name\" item7=\"OK\""
                                   " item8=\"Type a name\" item9=\"At most ten characters\"/>";

// The first kind of the catalogue with `grade` stars, or 0.
int kindOfGrade(int grade)
{
    // Kinds count from 1, which leaves 0 free to mean that no kind has this grade. Callers assert
    // a result above 0 before they build an offer from it.
    for (int kind = 1; kind <= CMonsterTable::kKindCount; ++kind) {
        if (CMonsterTable::getKindGrade(kind) == grade) {
            return kind;
        }
    }
    return 0;
}

// Builds one offer as the server sends it. With skillType 0 the monster has no skill: the window
// then shows "Fierce Drake" and a blank skill line, although name_add_1 and the skill names are
// still in the reply.
std::string uniqueMonster(int dbIdx, int midx, int skillType = 0, int skillValue = 0)
{
    return "<unique_monster db_idx=\"" + std::to_string(dbIdx) + "\" midx=\"" + std::to_string(midx) +
           "\" attack=\"12345\" defense=\"6789\" skill_0=\"" + std::to_string(skillType) + "\" skill_1=\"" +
           std::to_string(skillValue) +
           "\" name=\"Drake\" comment=\"A young drake.\" name_add_0=\"Fierce\" name_add_1=\"Golden\""
           " skill_name_short=\"Blaze\" skill_name_long=\"Attack +%d%% (%.1f) for %d turns\"/>";
}

// Fixture for both windows. They are looked up by tag among the children of m_Main and their
// widgets by name, at each call, so a helper sees the window that is there now and not one kept
// from before a redraw.
class CRouletteNicknameTest : public CTutorialTest {
protected:
    // The step is written into the record before the game is entered, because the entry decides
    // from it which speech is opened. A null return means that the entry failed, so tests assert
    // on it first.
    CGameMain* enterAt(int missionIdx)
    {
        CUserInfo* info = newRecord();
        info->mission_idx = missionIdx;
        return enter(info);
    }

    // Dereferences m_Main and its user info without a check, so it may be called only after
    // enterAt has succeeded.
    CUserInfo& record() { return *m_Main->m_UserInfo; }

    // Null stands for a missing main screen, a missing child or a child of another type. Tests use
    // it to tell that a window has closed.
    CTouchGroup* window(int tag) const
    {
        return m_Main ? dynamic_cast<CTouchGroup*>(m_Main->getChildByTag(tag)) : nullptr;
    }

    std::string label(int windowTag, const char* name) const
    {
        CTouchGroup* group = window(windowTag);
        auto* text = group ? group->getWidgetByName<CTextLabel>(name) : nullptr;
        return text ? text->getStringValue() : std::string("<none>");
    }

    // A missing widget also counts as not visible, so a false answer does not prove that the
    // widget exists. Where that matters, the test looks the widget up by itself.
    bool visible(int windowTag, const char* name) const
    {
        CTouchGroup* group = window(windowTag);
        CWidget* widget = group ? group->getWidgetByName(name) : nullptr;
        return widget && widget->isVisible();
    }

    // Speech 2 read to its end with `offer` as the roulette's answer, the
    // window's opening run out.
    void openRoulette(const std::string& offer)
    {
        // The reply has to be in place before the speech is read, as reaching its end sends the
        // mode=2 request.
        m_Driver.server().setReply(kMissionPath, "mode=2", CLoopbackReply::ok(kRouletteTexts + offer));
        // A failed ASSERT leaves only this helper and the test body goes on, so tests check the
        // window again after the call.
        ASSERT_TRUE(readSpeech());
        m_Driver.settle();
        m_Driver.stepSeconds(0.3);
    }

    // Same path as openRoulette, for speech 3 and mode=4. The 0.3 seconds at the end are needed
    // here for more than looks: the input field is added only when the pop-in has ended.
    void openNickname(const std::string& texts = kNicknameTexts)
    {
        m_Driver.server().setReply(kMissionPath, "mode=4", CLoopbackReply::ok(texts));
        ASSERT_TRUE(readSpeech());
        m_Driver.settle();
        m_Driver.stepSeconds(0.3);
    }

    // The input is a child of the empty_button widget and not of the window itself. It is null
    // until the opening has run out, and null again once the window is gone.
    CInputLabelTTF* nicknameInput() const
    {
        CTouchGroup* group = window(CGameMain::kNicknameWindowTag);
        CWidget* holder = group ? group->getWidgetByName("empty_button") : nullptr;
        return holder ? dynamic_cast<CInputLabelTTF*>(holder->getChildByTag(CGameMain::kNicknameInputTag)) : nullptr;
    }

    // Types `name` and presses the confirm button; the closing runs out.
    void confirmName(const char* name)
    {
        CInputLabelTTF* input = nicknameInput();
        ASSERT_NE(input, nullptr);
        input->setString(name);
        ASSERT_TRUE(m_Driver.tap("button_cfm"));
        // Time runs first so that the window can close, then the requests that follow the
        // confirmation are settled. A name refused in the window sends nothing, so that test taps
        // by itself and compares the request count.
        m_Driver.stepSeconds(0.3);
        m_Driver.settle();
    }

    // The newest message has the highest index. With no message at all the result is an empty
    // string, the same as for a message without text.
    std::string lastMessage() const
    {
        const int count = m_Main->getOneTimeMessageCount();
        return count > 0 ? std::string(m_Main->getOneTimeMessage(count - 1)) : std::string();
    }
};

// ---------------------------------------------------------------------------
// Roulette

TEST_F(CRouletteNicknameTest, TheOfferShowsAndTakingItSavesThatMonster)
{
    // Grade 4 makes the star check below meaningful, as some stars must be shown and some hidden.
    const int kind = kindOfGrade(4);
    ASSERT_GT(kind, 0);
    ASSERT_NE(enterAt(2), nullptr);
    openRoulette(uniqueMonster(9001, kind, 12, 100));
    const int tag = CGameMain::kRouletteWindowTag;
    ASSERT_NE(window(tag), nullptr);
    ASSERT_NE(m_Main->getChildByTag(CGameMain::kRouletteDimTag), nullptr);
    EXPECT_EQ(window(tag)->getLocalZOrder(), tag);
    EXPECT_FALSE(m_Main->isLoading());
    EXPECT_EQ(m_Main->m_RouletteMonster, 9001);
    EXPECT_EQ(m_Main->m_RouletteRetries, 4);

    EXPECT_FALSE(visible(tag, "button_wclose"));
    EXPECT_TRUE(visible(tag, "button_this"));
    EXPECT_TRUE(visible(tag, "button_again"));
    EXPECT_EQ(label(tag, "chance_txt"), "Chances");
    EXPECT_EQ(label(tag, "chance_num"), "4 left");
    EXPECT_EQ(label(tag, "this_txt"), "Take");
    EXPECT_EQ(label(tag, "again_txt"), "Again");
    EXPECT_EQ(label(tag, "name_01"), "Fierce Golden Drake");
    EXPECT_EQ(label(tag, "name_02"), "Fierce Golden Drake");
    // The bracketed figure depends on grade, skill type and skill value. It is worked out with the
    // same function and the values of the offer, so the test follows the table if that changes.
    const double point = CUtility::getMonsterSkillPoint(4, 12, 100);
    char detail[128];
    // The offer's format takes the value 100, the point with one decimal and the turns. The result
    // reads "[Blaze] Attack +100% (point) for 50 turns": the doubled percent sign becomes one, and
    // the 50 does not come from the offer.
    std::snprintf(detail, sizeof(detail), "[Blaze] Attack +100%% (%.1f) for 50 turns", point);
    EXPECT_EQ(label(tag, "skill_txt"), detail);
    EXPECT_EQ(label(tag, "att_num"), "12,345");
    EXPECT_EQ(label(tag, "def_num"), "6,789");
    EXPECT_EQ(label(tag, "rank_num"), "Rank " + std::to_string(kind));
    // One star fewer than the grade is shown: grade 4 shows star_1 to star_3 and hides star_4 and
    // star_5.
    for (int star = 1; star <= 5; ++star) {
        EXPECT_EQ(visible(tag, ("star_" + std::to_string(star)).c_str()), star < 4) << star;
    }
    // The order of the names matters: attribute 1 is light, 2 fire, 3 dark, 4 tree and 5 water, so
    // index i stands for attribute i + 1 and the other four icons must be hidden.
    const char* icons[] = {"ic_light", "ic_fire", "ic_dark", "ic_tree", "ic_water"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(visible(tag, icons[i]), CMonsterTable::getAttribute(kind) == i + 1) << icons[i];
    }
    CWidget* holder = window(tag)->getWidgetByName("info_mon_mix");
    ASSERT_NE(holder, nullptr);
    // The holder itself is transparent and only marks the place; the monster is an animation added
    // to it as a child.
    EXPECT_EQ(holder->getOpacity(), 0);
    bool animated = false;
    for (CNode* child : holder->getChildren()) {
        if (auto* monster = dynamic_cast<CMonsterAnimation*>(child)) {
            animated = true;
            EXPECT_EQ(monster->getPosition(), CPoint(-10, 10));
        }
    }
    EXPECT_TRUE(animated);

    // The back key finds nothing to press while the roulette is open.
    const size_t before = missionQueries().size();
    m_Driver.back();
    m_Driver.stepSeconds(0.3);
    m_Driver.settle();
    EXPECT_NE(window(tag), nullptr);
    EXPECT_EQ(missionQueries().size(), before);

    // Take it: the window closes and the monster shown is saved.
    ASSERT_TRUE(m_Driver.tap("button_this"));
    // The sound is counted right after the tap, before any time has passed.
    EXPECT_EQ(audioCalls("playEffect sounds/EFF/button.mp3 once"), 1u);
    m_Driver.stepSeconds(0.3);
    m_Driver.settle();
    EXPECT_EQ(window(tag), nullptr);
    EXPECT_EQ(m_Main->getChildByTag(CGameMain::kRouletteDimTag), nullptr);
    const std::vector<std::string> queries = missionQueries();
    // The indexes below count back from the end, and an unsigned size below 4 would wrap round, so
    // a short list must stop the test here.
    ASSERT_GE(queries.size(), 4u);
    // One tap leads to three requests in a fixed order after the draw: mode=3 with the id of the
    // monster shown, then mode=1 and mode=0, both with the next step, 3.
    EXPECT_EQ(queries[queries.size() - 4], "mode=2");
    EXPECT_EQ(queries[queries.size() - 3], "mode=3&didx=9001");
    EXPECT_EQ(queries[queries.size() - 2], "mode=1&tidx=3");
    EXPECT_EQ(queries[queries.size() - 1], "mode=0&tidx=3");
    EXPECT_EQ(record().mission_idx, 3);
    EXPECT_EQ(m_Main->m_RouletteRetries, 4);
}

// Every draw offers the same kind under a new id, 100 for the first and 101 to 104 for the others.
// An offer left over from an earlier draw would therefore show up in m_RouletteMonster or in the
// id saved at the end.
TEST_F(CRouletteNicknameTest, FourMoreDrawsAtMostAndTheLastOfferIsTaken)
{
    const int kind = kindOfGrade(1);
    ASSERT_GT(kind, 0);
    ASSERT_NE(enterAt(2), nullptr);
    openRoulette(uniqueMonster(100, kind));
    const int tag = CGameMain::kRouletteWindowTag;
    // Without a skill the name has two parts and the skill line is blank;
    // grade 1 shows no star.
    EXPECT_EQ(label(tag, "name_01"), "Fierce Drake");
    EXPECT_EQ(label(tag, "skill_txt"), " ");
    for (int star = 1; star <= 5; ++star) {
        EXPECT_FALSE(visible(tag, ("star_" + std::to_string(star)).c_str())) << star;
    }

    // Each draw costs one retry: after draw 1 there are 3 left and monster 101 is shown, after
    // draw 4 there are 0 left and monster 104 is shown.
    for (int draw = 1; draw <= 4; ++draw) {
        SCOPED_TRACE(draw);
        m_Driver.server().setReply(kMissionPath, "mode=2",
                                   CLoopbackReply::ok(kRouletteTexts + uniqueMonster(100 + draw, kind)));
        ASSERT_TRUE(m_Driver.tap("button_again"));
        // Time has to pass on both sides of the settle, first for what the tap starts and then for
        // what the new offer opens.
        m_Driver.stepSeconds(0.3);
        m_Driver.settle();
        m_Driver.stepSeconds(0.3);
        EXPECT_EQ(m_Main->m_RouletteRetries, 4 - draw);
        EXPECT_EQ(lastMissionQuery(), "mode=2");
        ASSERT_NE(window(tag), nullptr);
        EXPECT_EQ(m_Main->m_RouletteMonster, 100 + draw);
        EXPECT_EQ(label(tag, "chance_num"), std::to_string(4 - draw) + " left");
    }
    // No draw left: "again" is gone and pressing where it was does nothing.
    EXPECT_FALSE(visible(tag, "button_again"));
    CWidget* again = window(tag)->getWidgetByName("button_again");
    ASSERT_NE(again, nullptr);
    // The handler is called directly with the hidden button, so the limit must hold in the handler
    // as well and not only through the button's visibility. The count must stay at 0 and not go
    // negative.
    m_Main->touchMissionUniqueRoulette(again, CTouchEventType::ENDED);
    m_Driver.stepSeconds(0.3);
    EXPECT_NE(window(tag), nullptr);
    EXPECT_EQ(m_Main->m_RouletteRetries, 0);

    ASSERT_TRUE(m_Driver.tap("button_this"));
    m_Driver.stepSeconds(0.3);
    m_Driver.settle();
    EXPECT_EQ(window(tag), nullptr);
    const std::vector<std::string> queries = missionQueries();
    // Five requests are the first offer and the four further draws. The press at 0 has added none.
    EXPECT_EQ(std::count(queries.begin(), queries.end(), "mode=2"), 5);
    EXPECT_NE(std::find(queries.begin(), queries.end(), "mode=3&didx=104"), queries.end());
    EXPECT_EQ(record().mission_idx, 3);
}

TEST_F(CRouletteNicknameTest, RouletteRepliesThatAreMalformedOrRefusedNeverCrash)
{
    ASSERT_NE(enterAt(2), nullptr);
    // Three outcomes are told apart. A good reply without a monster opens nothing and reports
    // nothing, a monster element opens the window however poor its attributes are, and an error or
    // unreadable reply brings the error box. The odd values include a kind far outside the table,
    // a number too large for 32 bits and a skill text full of conversions that have no matching
    // arguments.
    const struct {
        const char* m_Name;
        CLoopbackReply m_Reply;
        bool m_isWindow;
        bool m_isErrorBox;
    } cases[] = {
        {"no monster", CLoopbackReply::ok(kRouletteTexts), false, false},
        {"bare monster", CLoopbackReply::ok("<unique_monster/>"), true, false},
        {"unknown kind", CLoopbackReply::ok("<text/>" + uniqueMonster(1, 99999, 77, -5)), true, false},
        {"words for numbers",
         CLoopbackReply::ok("<unique_monster db_idx=\"x\" midx=\"-3\" attack=\"9999999999999\" skill_0=\"3\""
                            " skill_name_long=\"%s%n%x\"/>"),
         true, false},
        {"refused", CLoopbackReply::error(0x1234, "No roulette today"), false, true},
        {"not xml", CLoopbackReply::raw("<<<"), false, true},
    };
    // The first offer comes through the speech.
    m_Driver.server().setReply(kMissionPath, "mode=2", CLoopbackReply::ok(kRouletteTexts));
    ASSERT_TRUE(readSpeech());
    m_Driver.settle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Name);
        m_Driver.server().setReply(kMissionPath, "mode=2", c.m_Reply);
        // The request is made directly, because the speech has been read and would not ask a
        // second time.
        m_Manager->RequestMissionGetUniqueRoulette();
        m_Driver.settle();
        m_Driver.stepSeconds(0.3);
        EXPECT_FALSE(m_Main->isLoading());
        EXPECT_EQ(window(CGameMain::kRouletteWindowTag) != nullptr, c.m_isWindow);
        EXPECT_EQ(m_Main->isErrorMessageOpen(), c.m_isErrorBox);
        // Asking in this way costs no draw, whatever the reply was; only the "again" button counts
        // down.
        EXPECT_EQ(m_Main->m_RouletteRetries, 4);
        // What a round opened is removed by hand, or the next round would find the old window or
        // box and take it for its own. The dimming layer is a separate child of m_Main and does
        // not go with the window.
        m_Main->closeErrorMessage();
        if (CTouchGroup* open = window(CGameMain::kRouletteWindowTag)) {
            open->removeFromParent();
            m_Main->removeChildByTag(CGameMain::kRouletteDimTag);
        }
    }
    // No monster was taken in any round, so the step has not moved on.
    EXPECT_EQ(record().mission_idx, 2);
}

// ---------------------------------------------------------------------------
// Nickname

TEST_F(CRouletteNicknameTest, TheWindowShowsTheServerTextsAndAnInputAfterItsOpening)
{
    ASSERT_NE(enterAt(3), nullptr);
    // The steps of openNickname are written out here, without its final 0.3 seconds, so that the
    // window can be looked at while it is still opening.
    m_Driver.server().setReply(kMissionPath, "mode=4", CLoopbackReply::ok(kNicknameTexts));
    ASSERT_TRUE(readSpeech());
    m_Driver.settle();
    const int tag = CGameMain::kNicknameWindowTag;
    ASSERT_NE(window(tag), nullptr);
    ASSERT_NE(m_Main->getChildByTag(CGameMain::kNicknameDimTag), nullptr);
    EXPECT_FALSE(m_Main->isLoading());
    // The input comes when the pop-in has ended.
    EXPECT_EQ(nicknameInput(), nullptr);
    m_Driver.stepSeconds(0.3);
    CInputLabelTTF* input = nicknameInput();
    ASSERT_NE(input, nullptr);
    EXPECT_STREQ(input->getString(), "");
    // The input covers the button exactly: its anchor is the lower left corner and its size is
    // that of empty_button.
    EXPECT_EQ(input->getLocalZOrder(), CGameMain::kNicknameInputTag);
    EXPECT_EQ(input->getAnchorPoint(), CPoint(0, 0));
    EXPECT_EQ(input->getContentSize(), window(tag)->getWidgetByName("empty_button")->getSize());

    EXPECT_EQ(label(tag, "name1"), "Your name");
    EXPECT_EQ(label(tag, "name2"), "Your name");
    EXPECT_EQ(label(tag, "confm_txt"), "Choose a name");
    EXPECT_EQ(label(tag, "cfm_txt"), "OK");
    // With the close button hidden and the back key without effect, confirming a name is the only
    // way on from this window.
    EXPECT_FALSE(visible(tag, "close_button"));
    EXPECT_TRUE(visible(tag, "button_cfm"));
    // Both refusals lie in the window as labels with opacity 0, each under its own tag. The label
    // keeps the server's text for the moment a name is refused.
    const int refusals[] = {CGameMain::kNicknameEmptyTextTag, CGameMain::kNicknameLongTextTag};
    const char* texts[] = {"Type a name", "At most ten characters"};
    for (int i = 0; i < 2; ++i) {
        auto* kept = dynamic_cast<CLabelTTF*>(window(tag)->getChildByTag(refusals[i]));
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->getString(), texts[i]);
        EXPECT_EQ(kept->getOpacity(), 0);
    }

    // The back key presses nothing while the window is open.
    const size_t before = missionQueries().size();
    m_Driver.back();
    m_Driver.stepSeconds(0.3);
    m_Driver.settle();
    EXPECT_NE(window(tag), nullptr);
    EXPECT_EQ(missionQueries().size(), before);
}

// A refusal leaves the window open, so it is opened once and all the names are tried in it one
// after another.
TEST_F(CRouletteNicknameTest, NamesAreCheckedInTheWindowBeforeAnyIsSent)
{
    ASSERT_NE(enterAt(3), nullptr);
    openNickname();
    // Outer spaces and the characters < > ' and " are dropped before the length is judged, so "
    // <'>  " counts as empty. The limit is in characters and not in bytes: both long names have
    // eleven, although the Korean one takes 33 bytes.
    const struct {
        const char* m_Typed;
        const char* m_Refusal;
    } refused[] = {
        {"", "Type a name"},
        {"     ", "Type a name"},
        {"<>'\"", "Type a name"},
        {"  <'>  ", "Type a name"},
        {"Abcdefghijk", "At most ten characters"},
        {"\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80"
         "\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80",
         "At most ten characters"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.m_Typed);
        // All requests are counted, not only those to the mission path, so nothing at all may
        // leave the client for a refused name.
        const size_t requests = m_Driver.server().getRequestCount();
        const size_t errors = audioCalls("playEffect sounds/EFF/error.mp3 once");
        CInputLabelTTF* input = nicknameInput();
        ASSERT_NE(input, nullptr);
        input->setString(c.m_Typed);
        ASSERT_TRUE(m_Driver.tap("button_cfm"));
        m_Driver.stepSeconds(0.3);
        EXPECT_EQ(m_Driver.server().getRequestCount(), requests);
        EXPECT_EQ(audioCalls("playEffect sounds/EFF/error.mp3 once"), errors + 1);
        EXPECT_EQ(lastMessage(), c.m_Refusal);
        EXPECT_NE(window(CGameMain::kNicknameWindowTag), nullptr);
        // The flag must stay false after a refusal, as the same window has to accept the confirm
        // button again in the next round.
        EXPECT_FALSE(m_Main->m_isPopupConfirmed);
    }
}

TEST_F(CRouletteNicknameTest, AnAcceptedNameIsSentPercentEncodedAndBecomesThePlayersName)
{
    // Each row gives the text typed, the name kept and the query sent. Spaces are cut at the ends
    // but kept inside, and < > ' and " are removed. In the query a space becomes %20 and & becomes
    // %26, since a bare & would begin another parameter, while the characters . - _ @ stay as they
    // are. Each Korean character is sent as its three bytes, ea b0 80, in lower-case hex.
    const struct {
        const char* m_Typed;
        const char* m_Kept;
        const char* m_Query;
    } accepted[] = {
        {"  Rowan  ", "Rowan", "mode=5&nick=Rowan"},
        {"A<b>c'd\"e", "Abcde", "mode=5&nick=Abcde"},
        {"Jo Ann&Co", "Jo Ann&Co", "mode=5&nick=Jo%20Ann%26Co"},
        {"Abcdefghij", "Abcdefghij", "mode=5&nick=Abcdefghij"},
        // Ten Korean characters, thirty bytes.
        {"\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80"
         "\xea\xb0\x80\xea\xb0\x80",
         "\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80"
         "\xea\xb0\x80\xea\xb0\x80",
         "mode=5&nick=%ea%b0%80%ea%b0%80%ea%b0%80%ea%b0%80%ea%b0%80%ea%b0%80%ea%b0%80%ea%b0%80%ea%b0%80%ea%b0%80"},
        {"a.b-c_d@e", "a.b-c_d@e", "mode=5&nick=a.b-c_d@e"},
    };
    ASSERT_NE(enterAt(3), nullptr);
    for (const auto& c : accepted) {
        SCOPED_TRACE(c.m_Kept);
        // The round before has moved the record on to step 4, so it is set back before speech 3 is
        // read again.
        record().mission_idx = 3;
        openNickname();
        ASSERT_NE(window(CGameMain::kNicknameWindowTag), nullptr);
        confirmName(c.m_Typed);
        EXPECT_EQ(window(CGameMain::kNicknameWindowTag), nullptr);
        EXPECT_EQ(m_Main->getChildByTag(CGameMain::kNicknameDimTag), nullptr);
        EXPECT_STREQ(m_Main->m_Nickname, c.m_Kept);
        const std::vector<std::string> queries = missionQueries();
        ASSERT_GE(queries.size(), 3u);
        // The name goes out first, and the step is saved and the next speech asked for only after
        // it, both with tidx 4.
        EXPECT_EQ(queries[queries.size() - 3], c.m_Query);
        EXPECT_EQ(queries[queries.size() - 2], "mode=1&tidx=4");
        EXPECT_EQ(queries[queries.size() - 1], "mode=0&tidx=4");
        EXPECT_STREQ(record().name, c.m_Kept);
        EXPECT_EQ(record().mission_idx, 4);
        // Speech 4 is open now; the next round starts from speech 3 again.
        if (CNode* speech = speechLayer()) {
            speech->removeFromParent();
        }
        // Speech 3 is put back on the server before it is requested, so that openNickname has a
        // speech to read in the next round.
        m_Mission.setSpeech(3, CMissionServer::defaultSpeech(3));
        m_Manager->RequestMissionSetSpeech(3);
        m_Driver.settle();
    }
}

TEST_F(CRouletteNicknameTest, ARefusedNameBringsTheWindowBackThroughTheErrorBox)
{
    ASSERT_NE(enterAt(3), nullptr);
    openNickname();
    // The code of the error matters here, not its text: with MessageCodeNicknameRetry the OK of
    // the error box leads back to the nickname window.
    m_Driver.server().setReply(kMissionPath, "mode=5",
                               CLoopbackReply::error(CGameMain::MessageCodeNicknameRetry, "That name is taken"));
    confirmName("Rowan");
    EXPECT_EQ(lastMissionQuery(), "mode=5&nick=Rowan");
    ASSERT_TRUE(m_Main->isErrorMessageOpen());
    EXPECT_EQ(m_Main->getErrorMessageText(), "That name is taken");
    EXPECT_EQ(m_Main->getErrorMessageCode(), CGameMain::MessageCodeNicknameRetry);
    // A refused name must not reach the record, which keeps the name it was created with, and the
    // step stays at 3.
    EXPECT_STREQ(record().name, "Tamer");
    EXPECT_EQ(record().mission_idx, 3);

    // Its OK (the back key presses it) asks for the window again.
    m_Driver.back();
    ASSERT_TRUE(m_Driver.stepUntil([this] { return !m_Main->isErrorMessageOpen(); }, 60));
    m_Driver.settle();
    m_Driver.stepSeconds(0.3);
    EXPECT_EQ(lastMissionQuery(), "mode=4");
    ASSERT_NE(window(CGameMain::kNicknameWindowTag), nullptr);
    ASSERT_NE(nicknameInput(), nullptr);
    // The window is a new one with an empty input; the refused name is not carried over.
    EXPECT_STREQ(nicknameInput()->getString(), "");

    // The error reply has to be replaced first, or the second name would be refused as well. It
    // differs from the first name so that the record shows which of the two was saved.
    m_Driver.server().setReply(kMissionPath, "mode=5", CLoopbackReply::ok());
    confirmName("Rowan2");
    EXPECT_STREQ(record().name, "Rowan2");
    EXPECT_EQ(record().mission_idx, 4);
}

TEST_F(CRouletteNicknameTest, NicknameRepliesThatAreMalformedOrRefusedNeverCrash)
{
    ASSERT_NE(enterAt(3), nullptr);
    openNickname();
    // The window opened through the speech is removed, so that a window found in the loop can only
    // come from that round's reply.
    m_Main->removeChildByTag(CGameMain::kNicknameWindowTag);
    m_Main->removeChildByTag(CGameMain::kNicknameDimTag);
    // A good reply without any texts still opens the window, with blank labels. In the second row
    // the texts hold conversions such as %s and %n, which must be shown letter for letter and
    // never used as a format.
    const struct {
        const char* m_Name;
        CLoopbackReply m_Reply;
        bool m_isWindow;
    } cases[] = {
        {"no texts", CLoopbackReply::ok(), true},
        {"format texts", CLoopbackReply::ok("<text item5=\"%s%n\" item8=\"%x%s\"/>"), true},
        {"refused", CLoopbackReply::error(0x1234, "Later"), false},
        {"not xml", CLoopbackReply::raw("\x01\x02"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Name);
        m_Driver.server().setReply(kMissionPath, "mode=4", c.m_Reply);
        m_Manager->RequestMissionNickname();
        m_Driver.settle();
        m_Driver.stepSeconds(0.3);
        EXPECT_FALSE(m_Main->isLoading());
        EXPECT_EQ(window(CGameMain::kNicknameWindowTag) != nullptr, c.m_isWindow);
        if (c.m_isWindow) {
            // The expected text is read off the reply itself: "%s%n" if it has item5, otherwise an
            // empty label.
            EXPECT_EQ(label(CGameMain::kNicknameWindowTag, "name1"), c.m_Reply.m_Xml.find("item5") != std::string::npos
                                                                         ? "%s%n"
                                                                         : "");
            // A refusal with the server's text as it stands.
            nicknameInput()->setString("");
            // An empty name brings up the item8 refusal, so the message must be "%x%s" unchanged,
            // or empty when the reply had no item8.
            ASSERT_TRUE(m_Driver.tap("button_cfm"));
            EXPECT_EQ(lastMessage(), c.m_Reply.m_Xml.find("item8") != std::string::npos ? "%x%s" : "");
        }
        m_Main->closeErrorMessage();
        m_Main->removeChildByTag(CGameMain::kNicknameWindowTag);
        m_Main->removeChildByTag(CGameMain::kNicknameDimTag);
    }
    EXPECT_EQ(record().mission_idx, 3);
}

} // namespace
} // namespace tutorialtest
