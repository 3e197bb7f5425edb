/*
 * Carries calls between the game and the Android activity through JNI. An outgoing Gate function
 * names a Java method and its signature; a CActivityCall looks both up, and the call is made only
 * if isReady() confirms it. A failed lookup or a Java exception ends as no action, a 0 or an empty
 * text, so callers need no error handling. Texts from the activity land in one static buffer per
 * value, which the next successful call of the same function overwrites. In the other direction,
 * exported functions convert the Java arguments and pass them to the game's callbacks.
 */
#include "app/CGateBridge.h"

#include "app/CGameApp.h"
#include "kit/CKitEnvironment.h"
#include "main/CGameMain.h"
#include "platform/base/CManagedString.h"
#include "net/CNetworkManager.h"

#include <cstdio>
#include <cstring>
#include <string>

// The class path in the slash form that JNI lookups take. The exported functions at the end spell
// the same package with underscores, so a change of package has to touch both.
const char* const kGateActivityClass = "com/tessellane/vellumcrestglobal/Vellumcrest";

namespace {

char s_DeviceID[kGateDeviceIDSize];
char s_DeviceModel[kGateDeviceModelSize];
char s_DeviceVersion[kGateDeviceVersionSize];
char s_NotificationID[kGateNotificationIDSize];
char s_PathDocument[kGatePathDocumentSize];

// One call of an activity method: the activity object from GetMainActivity
// and the instance method, both released when the call is done.
class CActivityCall {
public:
    // Fetches the activity first and the method second. m_Activity is set only when both worked,
    // so isReady() is the sign that m_Info is filled and a call may be made.
    CActivityCall(const char* methodName, const char* signature)
    {
        CJniMethodInfo getter;
        if (!CJniHelper::getStaticMethodInfo(getter, kGateActivityClass, "GetMainActivity",
                                             "()Ljava/lang/Object;")) {
            return;
        }
        JNIEnv* env = getter.env;
        jobject activity = env->CallStaticObjectMethod(getter.classID, getter.methodID);
        // JNI permits few calls while a Java exception is pending, so it is cleared before the
        // method info is released.
        const bool thrown = CJniHelper::clearException(env);
        CJniHelper::releaseMethodInfo(getter);
        if (thrown || !activity) {
            if (activity) {
                env->DeleteLocalRef(activity);
            }
            return;
        }
        if (!CJniHelper::getMethodInfo(m_Info, kGateActivityClass, methodName, signature)) {
            env->DeleteLocalRef(activity);
            return;
        }
        m_Activity = activity;
    }

    ~CActivityCall()
    {
        if (m_Activity) {
            m_Info.env->DeleteLocalRef(m_Activity);
        }
        CJniHelper::releaseMethodInfo(m_Info);
    }

    // A copy would delete the same local reference twice.
    CActivityCall(const CActivityCall&) = delete;
    CActivityCall& operator=(const CActivityCall&) = delete;

    bool isReady() const { return m_Activity != nullptr; }
    JNIEnv* getEnv() const { return m_Info.env; }

    // The arguments pass through C varargs, where nothing converts them to the Java types: the
    // caller has to hand over jint or jstring values that match the constructor's signature, and
    // may call only when isReady().
    template <typename... Args>
    void callVoid(Args... args)
    {
        m_Info.env->CallVoidMethod(m_Activity, m_Info.methodID, args...);
        CJniHelper::clearException(m_Info.env);
    }

    template <typename... Args>
    int callInt(Args... args)
    {
        const jint result = m_Info.env->CallIntMethod(m_Activity, m_Info.methodID, args...);
        // After an exception the returned number means nothing, so it becomes 0.
        return CJniHelper::clearException(m_Info.env) ? 0 : result;
    }

    // Calls a method returning a String into `buffer`; "" when it throws.
    void callText(char* buffer, size_t size)
    {
        jobject text = m_Info.env->CallObjectMethod(m_Activity, m_Info.methodID);
        if (CJniHelper::clearException(m_Info.env)) {
            buffer[0] = '\0';
        } else {
            JstringToChar(m_Info, static_cast<jstring>(text), buffer, size);
        }
        // Deleted by hand because a local reference otherwise lives until control returns to Java.
        if (text) {
            m_Info.env->DeleteLocalRef(text);
        }
    }

    const CJniMethodInfo& getInfo() const { return m_Info; }

private:
    CJniMethodInfo m_Info;
    jobject m_Activity = nullptr;
};

// A Java string argument made from UTF-8 bytes, dropped after the call.
class CJavaText {
public:
    CJavaText(JNIEnv* env, const char* text) : m_Env(env), m_Text(CJniHelper::newStringUTF8(env, text)) {}
    ~CJavaText()
    {
        if (m_Text) {
            m_Env->DeleteLocalRef(m_Text);
        }
    }
    CJavaText(const CJavaText&) = delete;
    CJavaText& operator=(const CJavaText&) = delete;
    jstring get() const { return m_Text; }

private:
    JNIEnv* m_Env;
    jstring m_Text;
};

void callVoid(const char* methodName)
{
    CActivityCall call(methodName, "()V");
    if (call.isReady()) {
        call.callVoid();
    }
}

void callVoidInt(const char* methodName, int value)
{
    CActivityCall call(methodName, "(I)V");
    if (call.isReady()) {
        call.callVoid(static_cast<jint>(value));
    }
}

void callVoidIntInt(const char* methodName, int a, int b)
{
    CActivityCall call(methodName, "(II)V");
    if (call.isReady()) {
        call.callVoid(static_cast<jint>(a), static_cast<jint>(b));
    }
}

void callVoidText(const char* methodName, const char* text)
{
    CActivityCall call(methodName, "(Ljava/lang/String;)V");
    if (call.isReady()) {
        // Needs the call's env, so it is made after isReady(); declared later than the call, it is
        // also dropped before it.
        CJavaText argument(call.getEnv(), text);
        call.callVoid(argument.get());
    }
}

// A text method into its buffer; an empty text when the method is missing.
// `clearFirst` empties the buffer before the call is even tried.
const char* callText(const char* methodName, char* buffer, size_t size, bool clearFirst)
{
    if (clearFirst) {
        memset(buffer, 0, size);
    }
    CActivityCall call(methodName, "()Ljava/lang/String;");
    if (!call.isReady()) {
        // Without clearFirst the buffer may still hold the text of an earlier call, so a literal
        // empty text is returned in its place and the buffer stays as it was.
        return clearFirst ? buffer : "";
    }
    call.callText(buffer, size);
    return buffer;
}

// The kit reaches the activity's documents folder and achievements through
// these, handed over as the module loads (the kit does not include the
// bridge).
const bool s_isKitServed = [] {
    // Runs while the module's static objects are set up. Only two function addresses are stored
    // and no Java method is called yet; the bool merely gives the lambda a reason to run.
    CKitEnvironment* kit = CKitEnvironment::getInstance();
    kit->m_DocumentFolder = GateGetPathDocument;
    kit->m_UnlockAchievement = GateGPGSUnlockAchievement;
    return true;
}();

} // namespace

void JstringToChar(const CJniMethodInfo& info, jstring text, char* buffer, size_t size)
{
    CJniHelper::copyStringUTF8(info.env, text, buffer, size);
}

void GateBackKeyPressedExit()
{
    callVoidInt("BackKeyPressedExit", GateCurrentLanguage());
}

void GateMessageBox(const char* text)
{
    callVoidText("AlertView", text);
}

const char* GateGetDeviceID()
{
    // sizeof yields the whole buffer because s_DeviceID is an array here; on a pointer it would
    // give the pointer's own size.
    return callText("GetDeviceUUID", s_DeviceID, sizeof(s_DeviceID), false);
}

const char* GateGetDeviceModel()
{
    return callText("GetDeviceModel", s_DeviceModel, sizeof(s_DeviceModel), false);
}

const char* GateGetDeviceOS()
{
    return CManagedString::makeText("Android");
}

const char* GateGetDeviceVersion()
{
    return callText("GetDeviceVersion", s_DeviceVersion, sizeof(s_DeviceVersion), true);
}

const char* GateGetNotificationID()
{
    return callText("GetNotificationID", s_NotificationID, sizeof(s_NotificationID), true);
}

void GatePlayVibrator()
{
    callVoid("PlayVibrator");
}

const char* GateGetPathDocument()
{
    return callText("GetPathDocument", s_PathDocument, sizeof(s_PathDocument), false);
}

// Either pointer may be null and is then skipped; one that is given needs room for
// kGateLocationSize bytes.
int GateLocation(char* latitude, char* longitude)
{
    // The game does not use the device's position: both are always "0.0".
    if (latitude) {
        snprintf(latitude, kGateLocationSize, "%s", "0.0");
    }
    if (longitude) {
        snprintf(longitude, kGateLocationSize, "%s", "0.0");
    }
    return 1;
}

void GateOpenBrowser(const char* address)
{
    callVoidText("OpenBrowser", address);
}

void GateIABlaunchPurchaseFlow(int itemNumber)
{
    // The loading layer stays up until the store's outcome comes back.
    if (CGameApp::getInstance() && CGameApp::getInstance()->m_GameScene == CGameApp::kSceneMain &&
        CGameMain::getInstance()) {
        // Shown before the activity is called, so it is up before an outcome can arrive. In
        // another scene the purchase starts without it.
        CGameMain::getInstance()->setLoading(true);
    }
    callVoidInt("IABlaunchPurchaseFlow", itemNumber);
}

void GateSetLocalNotification(const char* text, int seconds, int id)
{
    CActivityCall call("setLocalNotification", "(Ljava/lang/String;II)V");
    if (call.isReady()) {
        CJavaText argument(call.getEnv(), text);
        // seconds and id are both ints, so the signature cannot catch a swap: the order here must
        // be that of the Java method.
        call.callVoid(argument.get(), static_cast<jint>(seconds), static_cast<jint>(id));
    }
}

void GateRemoveLocalNotification(int id)
{
    callVoidInt("removeLocalNotification", id);
}

void GateAlreadyPurchaseItems()
{
    callVoid("AlreadyPurchaseItems");
}

void GateGPGSUnlockAchievement(int number)
{
    callVoidInt("setUnlockAchievement", number);
}

void GateGPGSShowAchievement()
{
    callVoid("showAchievements");
}

void GateGPGSSignIn()
{
    // Signing in to the games service is left to the activity.
}

int GateFuseCheckAD(int zone)
{
    CActivityCall call("isAdAvailable", "(I)I");
    // 0 is also the answer when the activity or the method cannot be had or the call throws.
    return call.isReady() ? call.callInt(static_cast<jint>(zone)) : 0;
}

void GateFuseShowAD(int zone)
{
    callVoidInt("showAD", zone);
}

int GateisShowAD()
{
    return 0;
}

int GateFuseInterstitialAdFrequencyMinute()
{
    CActivityCall call("getFuseInterstitialAdFrequencyMinute", "()I");
    return call.isReady() ? call.callInt() : 0;
}

void GateFuseShowNotification()
{
    callVoid("displayFuseNotification");
}

void GateFuseRegisterLevel(int level)
{
    callVoidInt("registerFuseLevel", level);
}

void GateFuseRegisterCurrency(int a, int b)
{
    callVoidIntInt("registerFuseCurrency", a, b);
}

void GateTapjoyCPIOfferwallADShow()
{
    callVoidIntInt("showTapjoyCPIOfferwallAD", GateCurrentUid(), GateCurrentLanguage());
}

void GateTapjoyGoldRewardOfferwallADShow()
{
    callVoidIntInt("showTapjoyGoldRewardOfferwallAD", GateCurrentUid(), GateCurrentLanguage());
}

void GateTapjoyPreloadPlacement()
{
    callVoidIntInt("preloadTapjoyReplacement", GateCurrentUid(), GateCurrentLanguage());
}

// 0 when there is no app or no network manager, so the offerwall calls carry the uid 0 in that
// state.
int GateCurrentUid()
{
    CGameApp* app = CGameApp::getInstance();
    return (app && app->m_NetworkManager) ? app->m_NetworkManager->m_Uid : 0;
}

int GateCurrentLanguage()
{
    return CNetworkManager::currentLanguage();
}

// The activity's native entry points. Java calls them on the engine's main
// thread; the texts live for the call only.
extern "C" JNIEXPORT void JNICALL Java_com_tessellane_vellumcrestglobal_Vellumcrest_IABCallbackBridge(
    JNIEnv* env, jobject /*activity*/, jint status, jstring signedData, jstring signature)
{
    const std::string data = CJniHelper::toStdString(env, signedData);
    const std::string sign = CJniHelper::toStdString(env, signature);
    GateIABCallback(static_cast<int>(status), data.c_str(), sign.c_str());
}

// extern "C" keeps the name unmangled, and the name spells package, class and method. The Java
// runtime finds the function by it, so a rename on one side alone breaks the call at run time.
extern "C" JNIEXPORT void JNICALL Java_com_tessellane_vellumcrestglobal_Vellumcrest_ADCallbackBridge(
    JNIEnv* /*env*/, jobject /*activity*/, jint status)
{
    GateADCallback(static_cast<int>(status));
}
