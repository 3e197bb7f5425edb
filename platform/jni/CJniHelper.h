#pragma once

#include <jni.h>

#include <cstddef>
#include <string>

// A resolved Java method: the environment of the calling thread, a local
// reference to its class and the method id. `CJniHelper::releaseMethodInfo`
// drops the class reference once the call is made.
struct CJniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

// The engine's small JNI lookup layer. It holds the process's JavaVM (handed
// over by whoever loads the module into Java: JNI_OnLoad, or the host that
// starts the JVM) and resolves classes and methods for the calling thread.
// Every lookup that fails leaves no Java exception pending.
class CJniHelper {
public:
    static CJniHelper* getInstance();

    void setJavaVM(JavaVM* vm);
    JavaVM* getJavaVM() const { return m_JavaVM; }

    // The environment of the calling thread, attaching it to the VM when it
    // is not yet; null while there is no VM.
    JNIEnv* getEnv();

    // Fill `info` with a static (or instance) method of `className`; false,
    // with `info` empty, when there is no VM, or the class or the method
    // cannot be found. Class names may be written with dots or slashes.
    static bool getStaticMethodInfo(CJniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature);
    static bool getMethodInfo(CJniMethodInfo& info, const char* className, const char* methodName,
                              const char* signature);
    // Drops the class reference of `info` and empties it.
    static void releaseMethodInfo(CJniMethodInfo& info);

    // A local reference to the class, or null (no exception left pending).
    // `className` goes through the redirect table first.
    jclass findClass(JNIEnv* env, const char* className);

    // Clears a pending Java exception; true when there was one.
    static bool clearException(JNIEnv* env);

    // A new Java string from UTF-8 bytes (null is taken as empty). Bytes that
    // are not UTF-8 become U+FFFD, so any text reaches Java intact in length.
    static jstring newStringUTF8(JNIEnv* env, const char* text);
    // Copies the UTF-8 form of `text` into `buffer` of `size` bytes, always
    // terminated; a text that does not fit is cut at a character boundary.
    // A null string gives an empty text. Returns the bytes written.
    static size_t copyStringUTF8(JNIEnv* env, jstring text, char* buffer, size_t size);
    // The whole UTF-8 form of `text`; empty for a null string.
    static std::string toStdString(JNIEnv* env, jstring text);

    // A test seam: lookups of class `from` resolve class `to` instead (both
    // with slashes or dots). One redirect at a time; an empty or null `to`
    // removes it.
    void setClassRedirect(const char* from, const char* to);
    void clearClassRedirects();

private:
    JavaVM* m_JavaVM = nullptr;
    std::string m_RedirectFrom;
    std::string m_RedirectTo;
};
