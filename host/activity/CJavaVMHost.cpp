#include "activity/CJavaVMHost.h"

#include "activity/CActivityStandIn.h"
#include "platform/jni/CJniHelper.h"

#include <dlfcn.h>

CJavaVMHost* CJavaVMHost::getInstance()
{
    static CJavaVMHost s_Instance;
    return &s_Instance;
}

bool CJavaVMHost::start()
{
    return start(CJavaVMSettings());
}

bool CJavaVMHost::start(const CJavaVMSettings& settings)
{
    if (!m_JavaVM && !createJavaVM(settings)) {
        return false;
    }
    if (!m_isModuleLoaded) {
        const std::string path = settings.m_ModulePath.empty() ? getModulePath() : settings.m_ModulePath;
        m_isModuleLoaded = !path.empty() && CActivityStandIn::getInstance()->loadModule(path.c_str());
    }
    return isStarted();
}

bool CJavaVMHost::createJavaVM(const CJavaVMSettings& settings)
{
    // A VM may already run here (the process was started from Java).
    JavaVM* existing = nullptr;
    jsize count = 0;
    if (JNI_GetCreatedJavaVMs(&existing, 1, &count) == JNI_OK && count > 0 && existing) {
        m_JavaVM = existing;
        CJniHelper::getInstance()->setJavaVM(existing);
        return true;
    }

    std::vector<std::string> texts;
    texts.push_back("-Djava.class.path=" + (settings.m_ClassPath.empty() ? std::string(VC_JAVA_CLASSES)
                                                                         : settings.m_ClassPath));
    // The process keeps its own signal handling (ctrl-c, test runners); the
    // VM stays small and quick to start, as only the activity runs in it.
    texts.push_back("-Xrs");
    texts.push_back("-Xmx64m");
    texts.push_back("-XX:+UseSerialGC");
    texts.push_back("-XX:TieredStopAtLevel=1");
    // A crash report of the VM goes to the build folder, never into the
    // folder the process was started from.
    texts.push_back(std::string("-XX:ErrorFile=") + VC_JVM_ERROR_FILE);
    for (const std::string& option : settings.m_Options) {
        texts.push_back(option);
    }
    std::vector<JavaVMOption> options(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        options[i].optionString = const_cast<char*>(texts[i].c_str());
        options[i].extraInfo = nullptr;
    }
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK || !vm) {
        return false;
    }
    m_JavaVM = vm;
    CJniHelper::getInstance()->setJavaVM(vm);
    return true;
}

std::string CJavaVMHost::getModulePath()
{
    Dl_info info;
    // The module is the shared library that holds the platform's JNI helper.
    if (dladdr(reinterpret_cast<void*>(&CJniHelper::getInstance), &info) == 0 || !info.dli_fname) {
        return std::string();
    }
    return info.dli_fname;
}
