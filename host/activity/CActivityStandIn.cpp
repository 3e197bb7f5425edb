#include "activity/CActivityStandIn.h"

#include "platform/jni/CJniHelper.h"

namespace {

// The stand-in class itself, whatever the lookups of the game are pointed at.
constexpr const char* kStandInClass = "com/tessellane/vellumcrestglobal/Vellumcrest";

// One static method of the stand-in class, released after the call.
class CStandInCall {
public:
    // Stops at the first step that fails and leaves m_Method null, so isReady() alone covers a
    // missing environment, class or method.
    CStandInCall(const char* methodName, const char* signature)
    {
        m_Env = CJniHelper::getInstance()->getEnv();
        if (!m_Env) {
            return;
        }
        m_Class = m_Env->FindClass(kStandInClass);
        // A failed FindClass leaves an exception pending, and most JNI calls are not allowed until
        // it is cleared. Clearing therefore comes first in the condition, before the null test can
        // end it.
        if (CJniHelper::clearException(m_Env) || !m_Class) {
            return;
        }
        m_Method = m_Env->GetStaticMethodID(m_Class, methodName, signature);
        if (CJniHelper::clearException(m_Env)) {
            m_Method = nullptr;
        }
    }
    ~CStandInCall()
    {
        // Native code that does not soon return to Java would otherwise pile up local references.
        // m_Class is set only when m_Env was found, so the environment needs no test of its own.
        if (m_Class) {
            m_Env->DeleteLocalRef(m_Class);
        }
    }
    CStandInCall(const CStandInCall&) = delete;
    CStandInCall& operator=(const CStandInCall&) = delete;

    bool isReady() const { return m_Method != nullptr; }
    JNIEnv* getEnv() const { return m_Env; }
    jclass getClass() const { return m_Class; }
    jmethodID getMethod() const { return m_Method; }

    // True when the call returned without an exception.
    template <typename... Args>
    bool callVoid(Args... args)
    {
        // The arguments pass through C varargs unchecked, so their types must match the signature
        // given to the constructor; that is why callers cast to jint first. Call this only when
        // isReady() is true.
        m_Env->CallStaticVoidMethod(m_Class, m_Method, args...);
        return !CJniHelper::clearException(m_Env);
    }

    // The caller owns the local reference that comes back and must delete it. Null stands both for
    // a Java null and for a call that threw.
    template <typename... Args>
    jobject callObject(Args... args)
    {
        jobject result = m_Env->CallStaticObjectMethod(m_Class, m_Method, args...);
        if (CJniHelper::clearException(m_Env)) {
            if (result) {
                m_Env->DeleteLocalRef(result);
            }
            return nullptr;
        }
        return result;
    }

private:
    JNIEnv* m_Env = nullptr;
    jclass m_Class = nullptr;
    jmethodID m_Method = nullptr;
};

// A Java string for the call, or Java null for a null text.
jstring makeText(JNIEnv* env, const char* text)
{
    return text ? CJniHelper::newStringUTF8(env, text) : nullptr;
}

// Accepts null, so callers can pair it with makeText() without checking whether there was a text.
void dropText(JNIEnv* env, jstring text)
{
    if (text) {
        env->DeleteLocalRef(text);
    }
}

} // namespace

CActivityStandIn* CActivityStandIn::getInstance()
{
    static CActivityStandIn s_Instance;
    return &s_Instance;
}

bool CActivityStandIn::isReady()
{
    // The method is looked up but not called: finding it shows that the environment, the class and
    // its methods can be reached.
    CStandInCall call("GetMainActivity", "()Ljava/lang/Object;");
    return call.isReady();
}

bool CActivityStandIn::configure(const char* key, const char* value)
{
    CStandInCall call("configure", "(Ljava/lang/String;Ljava/lang/String;)V");
    // A null key is refused, but a null value is passed on as Java null.
    if (!call.isReady() || !key) {
        return false;
    }
    JNIEnv* env = call.getEnv();
    jstring javaKey = makeText(env, key);
    jstring javaValue = makeText(env, value);
    const bool done = call.callVoid(javaKey, javaValue);
    dropText(env, javaValue);
    dropText(env, javaKey);
    return done;
}

bool CActivityStandIn::setAdAvailable(int zone, int answer)
{
    CStandInCall call("setAdAvailable", "(II)V");
    return call.isReady() && call.callVoid(static_cast<jint>(zone), static_cast<jint>(answer));
}

bool CActivityStandIn::reset()
{
    CStandInCall call("reset", "()V");
    return call.isReady() && call.callVoid();
}

std::vector<std::string> CActivityStandIn::takeCalls()
{
    std::vector<std::string> calls;
    CStandInCall call("takeCalls", "()[Ljava/lang/String;");
    if (!call.isReady()) {
        return calls;
    }
    JNIEnv* env = call.getEnv();
    auto array = static_cast<jobjectArray>(call.callObject());
    // The empty list covers a failed call as well as one with nothing to report, so callers cannot
    // tell the two apart.
    if (!array) {
        return calls;
    }
    const jsize count = env->GetArrayLength(array);
    for (jsize i = 0; i < count; ++i) {
        auto line = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        calls.push_back(CJniHelper::toStdString(env, line));
        // Dropped inside the loop, so a long list holds one line's reference at a time rather than
        // one for every element.
        dropText(env, line);
    }
    env->DeleteLocalRef(array);
    return calls;
}

bool CActivityStandIn::clearCalls()
{
    CStandInCall call("clearCalls", "()V");
    return call.isReady() && call.callVoid();
}

bool CActivityStandIn::fireIAB(int status, const char* signedData, const char* signature)
{
    CStandInCall call("fireIAB", "(ILjava/lang/String;Ljava/lang/String;)V");
    if (!call.isReady()) {
        return false;
    }
    JNIEnv* env = call.getEnv();
    // Either text may be null and then reaches Java as null, which is not the same as an empty
    // string.
    jstring data = makeText(env, signedData);
    jstring sign = makeText(env, signature);
    const bool done = call.callVoid(static_cast<jint>(status), data, sign);
    dropText(env, sign);
    dropText(env, data);
    return done;
}

bool CActivityStandIn::scriptPurchase(int status, const char* signedData, const char* signature)
{
    // Takes the same arguments as fireIAB() but goes to a different Java method; the signature
    // here must change together with the Java side, or the lookup fails and the result is false.
    CStandInCall call("scriptPurchase", "(ILjava/lang/String;Ljava/lang/String;)V");
    if (!call.isReady()) {
        return false;
    }
    JNIEnv* env = call.getEnv();
    jstring data = makeText(env, signedData);
    jstring sign = makeText(env, signature);
    const bool done = call.callVoid(static_cast<jint>(status), data, sign);
    dropText(env, sign);
    dropText(env, data);
    return done;
}

bool CActivityStandIn::answerPurchase()
{
    CStandInCall call("answerPurchase", "()Z");
    if (!call.isReady()) {
        return false;
    }
    const jboolean answered = call.getEnv()->CallStaticBooleanMethod(call.getClass(), call.getMethod());
    // The exception is checked before the answer is used, because the value returned by a call
    // that threw means nothing. False therefore stands for a Java false as well as for a failure.
    return !CJniHelper::clearException(call.getEnv()) && answered == JNI_TRUE;
}

int CActivityStandIn::getUnconsumedPurchases()
{
    CStandInCall call("unconsumedPurchases", "()I");
    if (!call.isReady()) {
        return -1;
    }
    const jint count = call.getEnv()->CallStaticIntMethod(call.getClass(), call.getMethod());
    // -1 marks a failure, which keeps it apart from a true count of 0.
    return CJniHelper::clearException(call.getEnv()) ? -1 : static_cast<int>(count);
}

bool CActivityStandIn::fireAD(int status)
{
    CStandInCall call("fireAD", "(I)V");
    return call.isReady() && call.callVoid(static_cast<jint>(status));
}

bool CActivityStandIn::loadModule(const char* path)
{
    CStandInCall call("loadModule", "(Ljava/lang/String;)V");
    // A null path is refused here, before makeText() could turn it into a Java null.
    if (!call.isReady() || !path) {
        return false;
    }
    JNIEnv* env = call.getEnv();
    jstring javaPath = makeText(env, path);
    const bool done = call.callVoid(javaPath);
    dropText(env, javaPath);
    return done;
}
