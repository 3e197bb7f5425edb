// The engine's JNI lookups.
#include "CBridgeJvm.h"

#include "app/CGateBridge.h"

#include <string>

namespace {

// Checks the helper's two jobs: finding a Java method by class, name and signature, and carrying
// texts between UTF-8 and Java's UTF-16. The lookups run from a table through the static or the
// instance variant, and a failed one must leave neither an exception nor a half-filled result.
// Text tests create Java strings as local references and delete them by hand, since the native
// main thread never returns to Java to have them freed.
struct SLookupCase {
    const char* m_Name;
    bool m_isStatic;
    const char* m_Class;
    const char* m_Method;
    const char* m_Signature;
    bool m_isFound;
};

void PrintTo(const SLookupCase& c, std::ostream* os)
{
    *os << c.m_Name;
}

class CJniLookupTest : public CBridgeTest, public ::testing::WithParamInterface<SLookupCase> {};

TEST_P(CJniLookupTest, FindsWhatExistsAndLeavesNoExceptionOtherwise)
{
    const SLookupCase& c = GetParam();
    CJniMethodInfo info;
    const bool found = c.m_isStatic ? CJniHelper::getStaticMethodInfo(info, c.m_Class, c.m_Method, c.m_Signature)
                                    : CJniHelper::getMethodInfo(info, c.m_Class, c.m_Method, c.m_Signature);
    EXPECT_EQ(found, c.m_isFound);
    EXPECT_FALSE(isExceptionPending());
    if (found) {
        EXPECT_NE(info.env, nullptr);
        EXPECT_NE(info.classID, nullptr);
        EXPECT_NE(info.methodID, nullptr);
    } else {
        EXPECT_EQ(info.classID, nullptr);
        EXPECT_EQ(info.methodID, nullptr);
    }
    // Also called after a failed lookup, so releasing must accept a result whose class and method
    // are null.
    CJniHelper::releaseMethodInfo(info);
    EXPECT_EQ(info.classID, nullptr);
}

// Class names work with slashes or dots. JNI keeps static and instance methods apart, so asking
// for a real method as the wrong kind fails just like asking for a missing one. Null and empty
// names have to be turned down without a crash.
const SLookupCase kLookupCases[] = {
    {"StaticGetter", true, kGateActivityClass, "GetMainActivity", "()Ljava/lang/Object;", true},
    {"DottedClassName", true, "com.tessellane.vellumcrestglobal.Vellumcrest", "GetMainActivity",
     "()Ljava/lang/Object;", true},
    {"InstanceMethod", false, kGateActivityClass, "setLocalNotification", "(Ljava/lang/String;II)V", true},
    {"MissingClass", true, "com/tessellane/vellumcrestglobal/Nowhere", "GetMainActivity", "()Ljava/lang/Object;",
     false},
    {"MissingMethod", false, kGateActivityClass, "GetBatteryLevel", "()I", false},
    {"OtherSignature", false, kGateActivityClass, "isAdAvailable", "(J)I", false},
    {"InstanceAsStatic", true, kGateActivityClass, "PlayVibrator", "()V", false},
    {"StaticAsInstance", false, kGateActivityClass, "GetMainActivity", "()Ljava/lang/Object;", false},
    {"MalformedSignature", false, kGateActivityClass, "PlayVibrator", "(", false},
    {"EmptyClassName", true, "", "GetMainActivity", "()Ljava/lang/Object;", false},
    {"NullClassName", true, nullptr, "GetMainActivity", "()Ljava/lang/Object;", false},
    {"NullMethodName", false, kGateActivityClass, nullptr, "()V", false},
};

INSTANTIATE_TEST_SUITE_P(Lookup, CJniLookupTest, ::testing::ValuesIn(kLookupCases),
                         [](const auto& info) { return std::string(info.param.m_Name); });

TEST_F(CBridgeTest, RedirectPointsLookupsAtAnotherClassUntilCleared)
{
    CJniHelper* helper = CJniHelper::getInstance();
    CJniMethodInfo info;
    helper->setClassRedirect("com.tessellane.vellumcrestglobal.Vellumcrest",
                             "com/tessellane/vellumcrestglobal/VellumcrestLacking");
    // The redirect was set under the dotted name and is looked up under kGateActivityClass, so
    // both spellings must lead to one entry.
    EXPECT_FALSE(CJniHelper::getMethodInfo(info, kGateActivityClass, "AlreadyPurchaseItems", "()V"));
    // The same result is reused without a release in between, which is fine because a failed
    // lookup holds no class reference.
    EXPECT_TRUE(CJniHelper::getMethodInfo(info, kGateActivityClass, "PlayVibrator", "()V"));
    CJniHelper::releaseMethodInfo(info);
    // A null target removes the redirect of this one class and leaves others alone, unlike
    // clearClassRedirects.
    helper->setClassRedirect(kGateActivityClass, nullptr);
    EXPECT_TRUE(CJniHelper::getMethodInfo(info, kGateActivityClass, "AlreadyPurchaseItems", "()V"));
    CJniHelper::releaseMethodInfo(info);
}

TEST_F(CBridgeTest, CopiesJavaTextsBoundedAndWhole)
{
    JNIEnv* env = CJniHelper::getInstance()->getEnv();
    ASSERT_NE(env, nullptr);
    // "é€😀" is 2 + 3 + 4 bytes of UTF-8.
    jstring text = CJniHelper::newStringUTF8(env, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    ASSERT_NE(text, nullptr);
    // Length in UTF-16 units: one each for the first two characters and a surrogate pair for the
    // third.
    EXPECT_EQ(env->GetStringLength(text), 4);
    struct SBound {
        size_t m_Size;
        const char* m_Expected;
    };
    // One byte always goes to the terminating zero. Size 5 leaves 4 bytes: the first character
    // takes 2, and the next needs 3 where 2 remain, so it is dropped. Size 9 leaves 8, of which 5
    // are used and 3 are too few for the last character; size 10 is the first to hold all 9.
    for (const SBound& bound : {SBound{1, ""}, SBound{2, ""}, SBound{3, "\xC3\xA9"}, SBound{5, "\xC3\xA9"},
                                SBound{6, "\xC3\xA9\xE2\x82\xAC"}, SBound{9, "\xC3\xA9\xE2\x82\xAC"},
                                SBound{10, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"}}) {
        char buffer[16];
        memset(buffer, '#', sizeof(buffer));
        const size_t written = CJniHelper::copyStringUTF8(env, text, buffer, bound.m_Size);
        EXPECT_STREQ(buffer, bound.m_Expected) << "size " << bound.m_Size;
        // The returned count leaves out the terminating zero.
        EXPECT_EQ(written, strlen(bound.m_Expected));
        // Nothing past the given size is touched.
        for (size_t i = bound.m_Size; i < sizeof(buffer); ++i) {
            EXPECT_EQ(buffer[i], '#') << "size " << bound.m_Size << " byte " << i;
        }
    }
    env->DeleteLocalRef(text);

    // A lone surrogate from Java becomes U+FFFD, not a broken sequence.
    const jchar lone[] = {'a', 0xD800, 'b'};
    jstring odd = env->NewString(lone, 3);
    // The literal is split before the b because a hex escape takes every hex digit that follows,
    // and b is one.
    EXPECT_EQ(CJniHelper::toStdString(env, odd), "a\xEF\xBF\xBD" "b");
    env->DeleteLocalRef(odd);
    // A null Java string gives an empty text, so callers need no check of their own.
    EXPECT_EQ(CJniHelper::toStdString(env, nullptr), "");
}

TEST_F(CBridgeTest, MalformedUTF8BecomesReplacementMarks)
{
    JNIEnv* env = CJniHelper::getInstance()->getEnv();
    ASSERT_NE(env, nullptr);
    struct SCase {
        const char* m_Bytes;
        const char* m_Expected;
    };
    const char* const r = "\xEF\xBF\xBD";
    // Each bad byte gets its own mark, not each bad sequence: the two bytes cut short at the end
    // give two marks and the four above the range give four. The x after the surrogate shows that
    // reading picks up again at the next good byte.
    for (const SCase& c : {
             SCase{"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},         // overlong
             SCase{"\xED\xA0\x80x", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx"}, // encoded surrogate
             SCase{"a\xE2\x82", "a\xEF\xBF\xBD\xEF\xBF\xBD"},         // cut short at the end
             SCase{"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // above U+10FFFF
         }) {
        jstring text = CJniHelper::newStringUTF8(env, c.m_Bytes);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(CJniHelper::toStdString(env, text), c.m_Expected) << r;
        env->DeleteLocalRef(text);
    }
}

} // namespace
