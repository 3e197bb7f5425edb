/*
 * Connects native code to the Java virtual machine: it gets the calling thread's environment,
 * looks up classes and methods, and converts strings between UTF-8 and Java's UTF-16. JNI_OnLoad
 * stores the machine in the single helper; until one is set, getEnv gives null and method look-ups
 * fail. A look-up runs through lookUpMethod and findClass, and on success leaves the caller a
 * local class reference to give back with releaseMethodInfo. Failed look-ups and string creation
 * clear the pending Java exception and come back as false or null, because most JNI calls are not
 * allowed while one is pending.
 */
#include "platform/jni/CJniHelper.h"

#include <cstdint>
#include <vector>

namespace {

// JNI writes class names with slashes; the game's sources may use dots.
std::string toJniClassName(const char* className)
{
    // A null name becomes an empty one; "java.lang.String" becomes "java/lang/String", and a name
    // already in slashes is unchanged.
    std::string name(className ? className : "");
    for (char& c : name) {
        if (c == '.') {
            c = '/';
        }
    }
    return name;
}

constexpr char16_t kReplacement = 0xFFFD;

// UTF-8 to UTF-16; every byte that does not start a well-formed sequence
// becomes one U+FFFD.
std::u16string decodeUTF8(const char* text)
{
    std::u16string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        const unsigned char lead = *p;
        uint32_t code = 0;
        int extra = 0;
        uint32_t minimum = 0;
        // The lead ranges leave out C0 and C1, which could only start overlong forms, and F5
        // upwards, which would lie beyond U+10FFFF.
        if (lead < 0x80) {
            out.push_back(lead);
            ++p;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            code = lead & 0x1F;
            extra = 1;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            code = lead & 0x0F;
            extra = 2;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            code = lead & 0x07;
            extra = 3;
            minimum = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++p;
            continue;
        }
        int i = 1;
        for (; i <= extra; ++i) {
            // The terminating zero fails this test too, so a sequence cut short by the end of the
            // text never reads past it.
            if ((p[i] & 0xC0) != 0x80) {
                break;
            }
            code = (code << 6) | (p[i] & 0x3F);
        }
        // The minimum catches overlong forms: E0 80 AF decodes to 0x2F, which is below 0x800.
        // Surrogate values are not characters in UTF-8 and are refused as well.
        if (i <= extra || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out.push_back(kReplacement);
            // Only the lead is skipped, so the bytes after it are looked at afresh: E2 82 41 gives
            // two U+FFFD and then "A".
            ++p;
            continue;
        }
        if (code >= 0x10000) {
            // Splits the code into a surrogate pair. U+1F600 leaves 0xF600, whose upper ten bits
            // give D83D and lower ten DE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        p += extra + 1;
    }
    return out;
}

// Appends the UTF-8 form of UTF-16 units to `out` while it stays within
// `limit` bytes, stopping before the first character that would not fit.
// An unpaired surrogate is written as U+FFFD.
void encodeUTF8(const jchar* units, size_t count, size_t limit, std::string& out)
{
    for (size_t i = 0; i < count; ++i) {
        uint32_t code = units[i];
        // A high surrogate counts only with a low one right after it, and the bound keeps the look
        // ahead inside the array. D83D DE00 joins to U+1F600, and the extra step of i uses up the
        // second unit.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = kReplacement;
        }
        char bytes[4];
        size_t length = 0;
        if (code < 0x80) {
            bytes[length++] = static_cast<char>(code);
        } else if (code < 0x800) {
            bytes[length++] = static_cast<char>(0xC0 | (code >> 6));
            bytes[length++] = static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            bytes[length++] = static_cast<char>(0xE0 | (code >> 12));
            bytes[length++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes[length++] = static_cast<char>(0x80 | (code & 0x3F));
        } else {
            bytes[length++] = static_cast<char>(0xF0 | (code >> 18));
            bytes[length++] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            bytes[length++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes[length++] = static_cast<char>(0x80 | (code & 0x3F));
        }
        // The whole character is measured before it is appended, so the limit never splits one.
        // With a limit of 3, "aéb" gives "aé". Writing stops here even if a later, shorter
        // character would fit.
        if (out.size() + length > limit) {
            return;
        }
        out.append(bytes, length);
    }
}

// The UTF-8 form of a Java string, at most `limit` bytes.
std::string readString(JNIEnv* env, jstring text, size_t limit)
{
    std::string out;
    if (!env || !text) {
        return out;
    }
    // The length is asked for separately because the array from GetStringChars need not end in a
    // zero.
    const jsize count = env->GetStringLength(text);
    const jchar* units = env->GetStringChars(text, nullptr);
    if (!units) {
        CJniHelper::clearException(env);
        return out;
    }
    encodeUTF8(units, static_cast<size_t>(count), limit, out);
    env->ReleaseStringChars(text, units);
    return out;
}

} // namespace

// The JVM calls this when Java loads the module (System.load), as the
// activity does on the phone.
extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/)
{
    CJniHelper::getInstance()->setJavaVM(vm);
    // Tells the JVM which JNI version the module needs; getEnv asks for the same one.
    return JNI_VERSION_1_6;
}

CJniHelper* CJniHelper::getInstance()
{
    static CJniHelper s_Instance;
    return &s_Instance;
}

void CJniHelper::setJavaVM(JavaVM* vm)
{
    m_JavaVM = vm;
}

JNIEnv* CJniHelper::getEnv()
{
    if (!m_JavaVM) {
        return nullptr;
    }
    // An environment belongs to one thread, so it is fetched on each call and not kept in the
    // helper.
    void* env = nullptr;
    const jint state = m_JavaVM->GetEnv(&env, JNI_VERSION_1_6);
    if (state == JNI_OK) {
        return static_cast<JNIEnv*>(env);
    }
    // A thread that Java did not start is attached on its first call; while it stays attached,
    // later calls take the JNI_OK way above.
    if (state == JNI_EDETACHED && m_JavaVM->AttachCurrentThread(&env, nullptr) == JNI_OK) {
        return static_cast<JNIEnv*>(env);
    }
    return nullptr;
}

bool CJniHelper::clearException(JNIEnv* env)
{
    if (env && env->ExceptionCheck()) {
        env->ExceptionClear();
        return true;
    }
    return false;
}

jclass CJniHelper::findClass(JNIEnv* env, const char* className)
{
    if (!env || !className || !*className) {
        return nullptr;
    }
    std::string name = toJniClassName(className);
    // Compared after the dots are turned to slashes, so either spelling matches. The whole name
    // must be equal; classes nested in the redirected one are not affected.
    if (!m_RedirectFrom.empty() && name == m_RedirectFrom) {
        name = m_RedirectTo;
    }
    jclass found = env->FindClass(name.c_str());
    // A class that is not found leaves an exception pending, which must be cleared before the
    // caller goes on to other JNI calls.
    if (clearException(env)) {
        if (found) {
            env->DeleteLocalRef(found);
        }
        return nullptr;
    }
    return found;
}

static bool lookUpMethod(CJniMethodInfo& info, const char* className, const char* methodName,
                         const char* signature, bool isStatic)
{
    // Emptied first, so that a failed look-up leaves nothing to release. A caller that reuses a
    // filled info must release it before, as its class reference is overwritten here.
    info = CJniMethodInfo();
    if (!methodName || !signature) {
        return false;
    }
    CJniHelper* helper = CJniHelper::getInstance();
    JNIEnv* env = helper->getEnv();
    if (!env) {
        return false;
    }
    jclass found = helper->findClass(env, className);
    if (!found) {
        return false;
    }
    jmethodID method = isStatic ? env->GetStaticMethodID(found, methodName, signature)
                                : env->GetMethodID(found, methodName, signature);
    // The exception is cleared first, then the class reference is dropped, since on failure the
    // caller receives nothing to release.
    if (CJniHelper::clearException(env) || !method) {
        env->DeleteLocalRef(found);
        return false;
    }
    // The class reference now belongs to the caller. The method ID is not a reference and needs no
    // release.
    info.env = env;
    info.classID = found;
    info.methodID = method;
    return true;
}

bool CJniHelper::getStaticMethodInfo(CJniMethodInfo& info, const char* className, const char* methodName,
                                     const char* signature)
{
    return lookUpMethod(info, className, methodName, signature, true);
}

bool CJniHelper::getMethodInfo(CJniMethodInfo& info, const char* className, const char* methodName,
                               const char* signature)
{
    return lookUpMethod(info, className, methodName, signature, false);
}

void CJniHelper::releaseMethodInfo(CJniMethodInfo& info)
{
    // Local references are valid only in the thread that made them, so the release belongs on the
    // thread of the look-up. Emptying info makes a second release do nothing.
    if (info.env && info.classID) {
        info.env->DeleteLocalRef(info.classID);
    }
    info = CJniMethodInfo();
}

jstring CJniHelper::newStringUTF8(JNIEnv* env, const char* text)
{
    if (!env) {
        return nullptr;
    }
    // Goes through UTF-16 because NewStringUTF expects Java's modified UTF-8, in which characters
    // beyond U+FFFF are written differently. A null text gives an empty string.
    const std::u16string units = decodeUTF8(text ? text : "");
    static_assert(sizeof(jchar) == sizeof(char16_t));
    jstring made = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (clearException(env)) {
        if (made) {
            env->DeleteLocalRef(made);
        }
        return nullptr;
    }
    return made;
}

size_t CJniHelper::copyStringUTF8(JNIEnv* env, jstring text, char* buffer, size_t size)
{
    if (!buffer || size == 0) {
        return 0;
    }
    // One byte is kept back for the terminating zero, which string copy does not write. A size of
    // 1 therefore gives an empty string, and the returned length leaves the zero out.
    const std::string bytes = readString(env, text, size - 1);
    bytes.copy(buffer, bytes.size());
    buffer[bytes.size()] = '\0';
    return bytes.size();
}

std::string CJniHelper::toStdString(JNIEnv* env, jstring text)
{
    return readString(env, text, SIZE_MAX);
}

void CJniHelper::setClassRedirect(const char* from, const char* to)
{
    // A null or empty name on either side switches the redirect off, so half a pair is never
    // stored.
    if (!from || !*from || !to || !*to) {
        m_RedirectFrom.clear();
        m_RedirectTo.clear();
        return;
    }
    // Kept in slash form, as findClass compares it. There is one pair, so a new redirect replaces
    // the one before.
    m_RedirectFrom = toJniClassName(from);
    m_RedirectTo = toJniClassName(to);
}

void CJniHelper::clearClassRedirects()
{
    m_RedirectFrom.clear();
    m_RedirectTo.clear();
}
