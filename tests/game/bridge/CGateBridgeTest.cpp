// The Gate functions against the stand-in activity in a real JVM.
#include "CBridgeJvm.h"

#include "app/CGateBridge.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string number(int value)
{
    return std::to_string(value);
}

// A Gate function that only acts, and the call line the activity must see.
struct SActionCase {
    const char* m_Name;
    std::function<void()> m_Run;
    // A function and not a ready list, because some lines hold the current uid and language. The
    // table is filled during static initialization, before any test runs, and values read that
    // early could differ from those the call sends.
    std::function<std::vector<std::string>()> m_Expected;
};

// GoogleTest finds this by the argument's namespace and prints the case name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const SActionCase& c, std::ostream* os)
{
    *os << c.m_Name;
}

// Wraps one text as a whole call log. Comparing whole logs means that a second, unexpected call
// fails the test just as a missing one does.
std::vector<std::string> line(const std::string& text)
{
    return {text};
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one CBridgeTest already has.
class CGateActionTest : public CBridgeTest, public ::testing::WithParamInterface<SActionCase> {};

TEST_P(CGateActionTest, CallsTheActivityMethodWithItsArguments)
{
    const SActionCase& c = GetParam();
    c.m_Run();
    EXPECT_EQ(takeCalls(), c.m_Expected());
    EXPECT_FALSE(isExceptionPending());
}

// Arguments are picked so that a mix-up shows in the line: 5400 and 256 would be seen swapped, -3
// must keep its sign, and the line break in the message must cross unchanged. GPGSSignIn expects
// an empty log, as it reaches no activity method at all.
const SActionCase kActionCases[] = {
    {"BackKeyPressedExit", [] { GateBackKeyPressedExit(); },
     [] { return line("BackKeyPressedExit " + number(GateCurrentLanguage())); }},
    {"MessageBox", [] { GateMessageBox("Saved.\nSee you"); }, [] { return line("AlertView Saved.\nSee you"); }},
    {"PlayVibrator", [] { GatePlayVibrator(); }, [] { return line("PlayVibrator"); }},
    {"OpenBrowser", [] { GateOpenBrowser("http://help.example.test/vellumcrest/help_global/index.php?lang=2"); },
     [] { return line("OpenBrowser http://help.example.test/vellumcrest/help_global/index.php?lang=2"); }},
    {"IABlaunchPurchaseFlow", [] { GateIABlaunchPurchaseFlow(70013); },
     [] { return line("IABlaunchPurchaseFlow 70013"); }},
    {"SetLocalNotification", [] { GateSetLocalNotification("HP is full!", 5400, 256); },
     [] { return line("setLocalNotification HP is full! 5400 256"); }},
    {"RemoveLocalNotification", [] { GateRemoveLocalNotification(274); },
     [] { return line("removeLocalNotification 274"); }},
    {"AlreadyPurchaseItems", [] { GateAlreadyPurchaseItems(); }, [] { return line("AlreadyPurchaseItems"); }},
    {"GPGSUnlockAchievement", [] { GateGPGSUnlockAchievement(19); }, [] { return line("setUnlockAchievement 19"); }},
    {"GPGSShowAchievement", [] { GateGPGSShowAchievement(); }, [] { return line("showAchievements"); }},
    {"GPGSSignIn", [] { GateGPGSSignIn(); }, [] { return std::vector<std::string>(); }},
    {"FuseShowAD", [] { GateFuseShowAD(10); }, [] { return line("showAD 10"); }},
    {"FuseShowNotification", [] { GateFuseShowNotification(); }, [] { return line("displayFuseNotification"); }},
    {"FuseRegisterLevel", [] { GateFuseRegisterLevel(42); }, [] { return line("registerFuseLevel 42"); }},
    {"FuseRegisterCurrency", [] { GateFuseRegisterCurrency(1500, -3); },
     [] { return line("registerFuseCurrency 1500 -3"); }},
    {"TapjoyCPIOfferwall", [] { GateTapjoyCPIOfferwallADShow(); },
     [] {
         // The uid comes before the language. Both are numbers, so the order in the line is what
         // tells a swapped pair apart; the two Tapjoy rows below follow the same order.
         return line("showTapjoyCPIOfferwallAD " + number(GateCurrentUid()) + " " + number(GateCurrentLanguage()));
     }},
    {"TapjoyGoldRewardOfferwall", [] { GateTapjoyGoldRewardOfferwallADShow(); },
     [] {
         return line("showTapjoyGoldRewardOfferwallAD " + number(GateCurrentUid()) + " " +
                     number(GateCurrentLanguage()));
     }},
    {"TapjoyPreloadPlacement", [] { GateTapjoyPreloadPlacement(); },
     [] {
         return line("preloadTapjoyReplacement " + number(GateCurrentUid()) + " " + number(GateCurrentLanguage()));
     }},
};

// The row name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Gate, CGateActionTest, ::testing::ValuesIn(kActionCases),
                         [](const auto& info) { return std::string(info.param.m_Name); });

// A Gate function answering a text from the activity, its fact and buffer.
struct STextCase {
    const char* m_Name;
    const char* (*m_Gate)();
    const char* m_Key;
    const char* m_Method;
    // Counts the terminating zero, so the longest text that fits is m_Size - 1 bytes.
    size_t m_Size;
};

void PrintTo(const STextCase& c, std::ostream* os)
{
    *os << c.m_Name;
}

class CGateTextTest : public CBridgeTest, public ::testing::WithParamInterface<STextCase> {
protected:
    // The Gate text for a fact the activity answers with `value`.
    std::string answerFor(const std::string& value)
    {
        // EXPECT and not ASSERT, since the ASSERT macros return without a value and do not compile
        // in a method that returns a string.
        EXPECT_TRUE(m_StandIn->configure(GetParam().m_Key, value.c_str()));
        const char* text = GetParam().m_Gate();
        EXPECT_NE(text, nullptr);
        // Strictly less, because the terminating zero needs a byte of the buffer too.
        EXPECT_LT(strlen(text), GetParam().m_Size);
        // Returned as a copy, so that a later Gate call which writes the same buffer cannot change
        // an answer already taken.
        return text;
    }
};

// Each row ties a Gate function to the fact that sets its answer, the activity method that must
// show up in the log, and the size of its buffer. The limits are tested from the size constants,
// so a changed buffer size needs no new test data.
const STextCase kTextCases[] = {
    {"DeviceID", GateGetDeviceID, CActivityStandIn::kDeviceID, "GetDeviceUUID", kGateDeviceIDSize},
    {"DeviceModel", GateGetDeviceModel, CActivityStandIn::kDeviceModel, "GetDeviceModel", kGateDeviceModelSize},
    {"DeviceVersion", GateGetDeviceVersion, CActivityStandIn::kDeviceVersion, "GetDeviceVersion",
     kGateDeviceVersionSize},
    {"NotificationID", GateGetNotificationID, CActivityStandIn::kNotificationID, "GetNotificationID",
     kGateNotificationIDSize},
    {"PathDocument", GateGetPathDocument, CActivityStandIn::kPathDocument, "GetPathDocument",
     kGatePathDocumentSize},
};

// The log is taken between the two answers, so it must hold the one line of the first call;
// setting the fact leaves no line of its own.
TEST_P(CGateTextTest, AnswersTheActivityTextAfterOneCall)
{
    EXPECT_EQ(answerFor("ab-12/cd.34"), "ab-12/cd.34");
    EXPECT_THAT(takeCalls(), ElementsAre(GetParam().m_Method));
    // Each call asks again: the buffer is not a cache.
    EXPECT_EQ(answerFor("second"), "second");
}

TEST_P(CGateTextTest, KeepsEveryCharacterOfAFittingText)
{
    // Two-, three- and four-byte characters survive the trip through Java's
    // UTF-16 both ways.
    const std::string text = "Gal\xC3\xA1xia \xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xF0\x9F\x98\x80";
    // The text is 23 bytes of UTF-8 and 14 units of UTF-16, the last character being a surrogate
    // pair. Each buffer in the table therefore needs at least 24 bytes for this test to hold.
    EXPECT_EQ(answerFor(text), text);
}

TEST_P(CGateTextTest, FillsTheBufferWithALongerTextAndNoMore)
{
    const size_t size = GetParam().m_Size;
    const std::string longer(size + 100, 'x');
    // With a buffer of 64 bytes, for example, a text of 164 characters comes back as its first 63.
    EXPECT_EQ(answerFor(longer), longer.substr(0, size - 1));
    // The longest text that still fits must come back uncut, which catches a limit that is one
    // byte too strict.
    const std::string exact(size - 1, 'y');
    EXPECT_EQ(answerFor(exact), exact);
}

TEST_P(CGateTextTest, CutsATooLongTextAtACharacterBoundary)
{
    const size_t size = GetParam().m_Size;
    // A character of each width straddling the last byte of the buffer is
    // dropped whole.
    for (const std::string character : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
        // The head leaves just the width of the character, so head and character fill the buffer
        // and the zero has no room. With 64 bytes and the three-byte character the head is 61
        // bytes; the answer must stay at 61, not grow to 63 with two stray bytes.
        const std::string head(size - character.size(), 'a');
        EXPECT_EQ(answerFor(head + character + "tail"), head) << character.size() << "-byte character";
    }
}

TEST_P(CGateTextTest, GivesAnEmptyTextWhenTheActivityAnswersNull)
{
    // Puts a text in the buffer first, so that an answer left over from an earlier call would be
    // noticed below.
    answerFor("something");
    EXPECT_EQ(answerFor(std::string()), "");
    // A null fact makes the activity return a Java null, unlike the empty text before it. It
    // cannot go through answerFor, because a std::string cannot hold null.
    ASSERT_TRUE(m_StandIn->configure(GetParam().m_Key, nullptr));
    EXPECT_STREQ(GetParam().m_Gate(), "");
    EXPECT_FALSE(isExceptionPending());
}

INSTANTIATE_TEST_SUITE_P(Gate, CGateTextTest, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.m_Name); });

TEST_F(CBridgeTest, DeviceOSIsAndroidWithoutAskingJava)
{
    EXPECT_STREQ(GateGetDeviceOS(), "Android");
    // Not even a broken activity changes it.
    ASSERT_TRUE(m_StandIn->configure(CActivityStandIn::kActivity, "none"));
    EXPECT_STREQ(GateGetDeviceOS(), "Android");
    // Read once at the end, so it covers both calls above, with and without an activity object.
    EXPECT_THAT(takeCalls(), IsEmpty());
}

TEST_F(CBridgeTest, LocationIsZeroWhateverTheBuffersHeld)
{
    char latitude[kGateLocationSize];
    char longitude[kGateLocationSize];
    // Filled without a terminating zero, so the comparisons below hold only if GateLocation writes
    // both the text and its end.
    memset(latitude, '7', sizeof(latitude));
    memset(longitude, '7', sizeof(longitude));
    EXPECT_EQ(GateLocation(latitude, longitude), 1);
    EXPECT_STREQ(latitude, "0.0");
    EXPECT_STREQ(longitude, "0.0");
    EXPECT_THAT(takeCalls(), IsEmpty());
}

TEST_F(CBridgeTest, DocumentsFolderIsTheActivityFolderAsGiven)
{
    char folder[] = "/tmp/vc-bridge-docs-XXXXXX";
    // mkdtemp writes the final name over the X characters, so the path has to be a writable array
    // and not a pointer to a literal.
    ASSERT_NE(mkdtemp(folder), nullptr);
    ASSERT_TRUE(m_StandIn->setDocumentsPath(folder));
    EXPECT_STREQ(GateGetPathDocument(), folder);
    // Nothing is added or taken away: a closing slash stays the activity's.
    const std::string slashed = std::string(folder) + "/";
    ASSERT_TRUE(m_StandIn->setDocumentsPath(slashed));
    // One side is a std::string here, so EXPECT_EQ compares the characters. Two plain pointers
    // would be compared as addresses, which is why the check before uses EXPECT_STREQ.
    EXPECT_EQ(GateGetPathDocument(), slashed);
    rmdir(folder);
}

TEST_F(CBridgeTest, DefaultDocumentsFolderIsWritable)
{
    const std::string folder = GateGetPathDocument();
    ASSERT_FALSE(folder.empty());
    // The process id keeps two runs at the same time from writing and removing each other's probe
    // file.
    const std::string file = folder + "/probe-" + std::to_string(getpid()) + ".tmp";
    FILE* out = fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr) << folder;
    fclose(out);
    remove(file.c_str());
}

TEST_F(CBridgeTest, AdvertisementAvailabilityIsAskedPerZone)
{
    ASSERT_TRUE(m_StandIn->setAdAvailable(10, 1));
    ASSERT_TRUE(m_StandIn->setAdAvailable(2, 1));
    EXPECT_EQ(GateFuseCheckAD(10), 1);
    // Zone 0 was never set and is asked between two available zones, so an answer carried over
    // from zone 10 would show as 1.
    EXPECT_EQ(GateFuseCheckAD(0), 0);
    EXPECT_EQ(GateFuseCheckAD(2), 1);
    EXPECT_THAT(takeCalls(), ElementsAre("isAdAvailable 10", "isAdAvailable 0", "isAdAvailable 2"));
}

TEST_F(CBridgeTest, NumbersComeBackFromTheActivity)
{
    ASSERT_TRUE(m_StandIn->configure(CActivityStandIn::kInterstitialMinutes, "15"));
    EXPECT_EQ(GateFuseInterstitialAdFrequencyMinute(), 15);
    // This one answers 0 without asking Java: the log below holds only the line of the call before
    // it.
    EXPECT_EQ(GateisShowAD(), 0);
    EXPECT_THAT(takeCalls(), ElementsAre("getFuseInterstitialAdFrequencyMinute"));
}

TEST_F(CBridgeTest, TextArgumentsReachJavaWhateverTheirBytes)
{
    // Server texts go straight to the activity: characters of every width
    // arrive whole, and bytes that are not UTF-8 arrive as replacement marks
    // instead of breaking the call.
    GateSetLocalNotification("\xEC\x97\x90\xEB\x84\x88\xEC\xA7\x80 \xF0\x9F\x92\x8E", 60, 257);
    // 0xFF can never start a character, and 0xC3 wants a continuation byte but meets a space. Each
    // of the two becomes one mark, and the space after them is kept.
    GateMessageBox("bad \xFF\xC3 end");
    // A null text crosses as an empty one, which is why the expected line ends in a space after
    // the method name.
    GateOpenBrowser(nullptr);
    EXPECT_THAT(takeCalls(), ElementsAre("setLocalNotification \xEC\x97\x90\xEB\x84\x88\xEC\xA7\x80 "
                                         "\xF0\x9F\x92\x8E 60 257",
                                         "AlertView bad \xEF\xBF\xBD\xEF\xBF\xBD end", "OpenBrowser "));
    EXPECT_FALSE(isExceptionPending());
}

// Every Gate function that reaches Java, with what it answers.
struct SAnyGate {
    const char* m_Name;
    std::function<std::string()> m_Run;
};

// PlayVibrator is kept out and called on its own, because the lacking activity does have that
// method and its line would appear in a log that should show none from this table.
const SAnyGate kEveryGate[] = {
    {"BackKeyPressedExit", [] { GateBackKeyPressedExit(); return std::string(); }},
    {"MessageBox", [] { GateMessageBox("x"); return std::string(); }},
    {"DeviceID", [] { return std::string(GateGetDeviceID()); }},
    {"DeviceModel", [] { return std::string(GateGetDeviceModel()); }},
    {"DeviceVersion", [] { return std::string(GateGetDeviceVersion()); }},
    {"NotificationID", [] { return std::string(GateGetNotificationID()); }},
    {"PathDocument", [] { return std::string(GateGetPathDocument()); }},
    {"OpenBrowser", [] { GateOpenBrowser("http://x.test/"); return std::string(); }},
    {"IABlaunchPurchaseFlow", [] { GateIABlaunchPurchaseFlow(1); return std::string(); }},
    {"SetLocalNotification", [] { GateSetLocalNotification("t", 1, 256); return std::string(); }},
    {"RemoveLocalNotification", [] { GateRemoveLocalNotification(256); return std::string(); }},
    {"AlreadyPurchaseItems", [] { GateAlreadyPurchaseItems(); return std::string(); }},
    {"GPGSUnlockAchievement", [] { GateGPGSUnlockAchievement(1); return std::string(); }},
    {"GPGSShowAchievement", [] { GateGPGSShowAchievement(); return std::string(); }},
    {"FuseCheckAD", [] { return std::to_string(GateFuseCheckAD(10)); }},
    {"FuseShowAD", [] { GateFuseShowAD(10); return std::string(); }},
    {"FuseInterstitialAdFrequencyMinute", [] { return std::to_string(GateFuseInterstitialAdFrequencyMinute()); }},
    {"FuseShowNotification", [] { GateFuseShowNotification(); return std::string(); }},
    {"FuseRegisterLevel", [] { GateFuseRegisterLevel(1); return std::string(); }},
    {"FuseRegisterCurrency", [] { GateFuseRegisterCurrency(1, 2); return std::string(); }},
    {"TapjoyCPIOfferwall", [] { GateTapjoyCPIOfferwallADShow(); return std::string(); }},
    {"TapjoyGoldRewardOfferwall", [] { GateTapjoyGoldRewardOfferwallADShow(); return std::string(); }},
    {"TapjoyPreloadPlacement", [] { GateTapjoyPreloadPlacement(); return std::string(); }},
};

// What each Gate function answered with the activity in that state; a
// number answers as its digits, an action as "".
std::vector<std::string> runEveryGate()
{
    std::vector<std::string> answers;
    // Runs in table order and copies each text out at once, so answers from different functions
    // can be compared side by side.
    for (const SAnyGate& gate : kEveryGate) {
        answers.push_back(gate.m_Run());
    }
    return answers;
}

std::vector<std::string> nothingAnswered()
{
    std::vector<std::string> answers;
    for (const SAnyGate& gate : kEveryGate) {
        const std::string name = gate.m_Name;
        // The two functions that answer a number give 0 when nothing can be asked. They are
        // recognized by name, so a new number row in the table needs its name added here.
        answers.push_back(name == "FuseCheckAD" || name == "FuseInterstitialAdFrequencyMinute" ? "0" : "");
    }
    return answers;
}

TEST_F(CBridgeTest, MethodsTheActivityLacksAreNotCalled)
{
    // An activity whose methods are missing, static or of another signature;
    // only its PlayVibrator is the one the module calls.
    ASSERT_TRUE(m_StandIn->setAdAvailable(10, 1));
    // Together with the available zone above, this makes both numbers nonzero on the working
    // activity, so a 0 later can only come from the failed lookup.
    ASSERT_TRUE(m_StandIn->configure(CActivityStandIn::kInterstitialMinutes, "9"));
    // Fill the text buffers first: a lacking method must not hand back an
    // earlier answer either.
    runEveryGate();
    // Throws away the lines of the filling run, so that the log checked at the end belongs to the
    // lacking activity alone.
    takeCalls();
    CJniHelper::getInstance()->setClassRedirect(kGateActivityClass,
                                                "com.tessellane.vellumcrestglobal.VellumcrestLacking");
    EXPECT_EQ(runEveryGate(), nothingAnswered());
    EXPECT_FALSE(isExceptionPending());
    // Proves that the redirect leads to a real class and that calls through it still work;
    // otherwise blank answers could simply mean that the class was not found.
    GatePlayVibrator();
    EXPECT_THAT(takeCalls(), ElementsAre("PlayVibrator"));
}

TEST_F(CBridgeTest, NothingIsCalledWithoutAnActivityObject)
{
    // Fills the text buffers while the activity still answers, so that stale text would show up as
    // a wrong answer below.
    runEveryGate();
    ASSERT_TRUE(m_StandIn->configure(CActivityStandIn::kActivity, "none"));
    takeCalls();
    EXPECT_EQ(runEveryGate(), nothingAnswered());
    // Called separately because the table does not hold it; without an activity object it must
    // stay silent too.
    GatePlayVibrator();
    EXPECT_THAT(takeCalls(), IsEmpty());
    EXPECT_FALSE(isExceptionPending());
}

TEST_F(CBridgeTest, NothingIsCalledWithoutTheActivityClass)
{
    // A failed class lookup raises a Java exception, so the bridge has to clear it each time or
    // the next JNI call would run with it pending.
    CJniHelper::getInstance()->setClassRedirect(kGateActivityClass, "com/tessellane/vellumcrestglobal/Missing");
    EXPECT_EQ(runEveryGate(), nothingAnswered());
    EXPECT_THAT(takeCalls(), IsEmpty());
    EXPECT_FALSE(isExceptionPending());
}

TEST_F(CBridgeTest, RepeatedCallsLeaveNoReferenceOrExceptionBehind)
{
    // The main thread never returns to Java, so a local reference the bridge
    // forgets stays for the whole run, and a pending exception poisons the
    // next call. The JVM's own checks (on in this program) report both on
    // its standard output; every state of the activity is driven many times
    // while that output is captured.
    CStdoutCapture capture;
    // The table has 23 entries, so each state makes 4600 calls. Even one forgotten reference a
    // round adds up to 200, enough for the JVM to complain about.
    for (int i = 0; i < 200; ++i) {
        runEveryGate();
    }
    CJniHelper::getInstance()->setClassRedirect(kGateActivityClass,
                                                "com.tessellane.vellumcrestglobal.VellumcrestLacking");
    for (int i = 0; i < 200; ++i) {
        runEveryGate();
    }
    // The redirect has to go before the last state; otherwise the missing object would be tried on
    // the lacking class and the path of the real class would not be driven.
    CJniHelper::getInstance()->clearClassRedirects();
    ASSERT_TRUE(m_StandIn->configure(CActivityStandIn::kActivity, "none"));
    for (int i = 0; i < 200; ++i) {
        runEveryGate();
    }
    // Ends the capture before the checks, because GoogleTest prints its failures to standard
    // output as well and they would land in the file.
    const std::string output = capture.finish();
    EXPECT_EQ(output.find("WARNING"), std::string::npos) << output.substr(0, 2000);
    EXPECT_FALSE(isExceptionPending());
}

} // namespace
